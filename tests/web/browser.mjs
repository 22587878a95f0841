// Starting Debian's Chromium for the page: headless, software WebGL, no network of its own.
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import puppeteer from "puppeteer-core";

/// The browser to drive: $LOOPWAY_CHROMIUM, else chromium on PATH; null when there is none.
export function findChromium() {
  if (process.env.LOOPWAY_CHROMIUM) return process.env.LOOPWAY_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      const found = execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
      if (found) return found;
    } catch {
      // not this one
    }
  }
  return null;
}

export async function launch(executablePath) {
  const userDataDir = fs.mkdtempSync(path.join(process.env.TMPDIR || "/tmp", "loopway-chromium-"));
  const args = [
    "--headless=new",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--autoplay-policy=no-user-gesture-required",
  ];
  // Chromium refuses to start as root with its sandbox; only then is it turned off.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath, headless: true, args, userDataDir });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

/// A phone held upright: 360×640 CSS pixels at twice the density, with touch.
export const PHONE = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

export async function waitForState(page, predicate, timeout = 30000, what = "the game") {
  const start = Date.now();
  let last = null;
  while (Date.now() - start < timeout) {
    last = await page.evaluate(() => window.loopwayTest && window.loopwayTest.state());
    if (last && predicate(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(last)}`);
}

/// The colour of screenshot pixels (device pixels), decoded by the page itself.
export async function pixelsOf(page, png, points) {
  return page.evaluate(
    async (base64, points) => {
      const image = new Image();
      image.src = "data:image/png;base64," + base64;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return points.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
    },
    Buffer.from(png).toString("base64"),
    points,
  );
}
