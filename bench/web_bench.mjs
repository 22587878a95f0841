// Measures the web build (not a test: figures only). After scripts/web build:
//   node bench/web_bench.mjs [--runs N]
// Prints: download sizes raw and gzipped; time to the first title frame beside an empty WebGL page
// in the same browser (median of N loads each); the longest main-thread task after the first
// frame; refresh intervals and the game's own work per refresh during a run at 360×640.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { serve } from "../tests/web/serve.mjs";
import { findChromium, launch, waitForState } from "../tests/web/browser.mjs";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const SITE = path.join(ROOT, "build/web");
const runsArg = process.argv.indexOf("--runs");
const RUNS = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 5;
const VIEWPORT = { width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor((xs.length * p) / 100))];

function sizes() {
  let raw = 0, gz = 0;
  const rows = [];
  for (const name of fs.readdirSync(SITE).sort()) {
    const data = fs.readFileSync(path.join(SITE, name));
    const zipped = zlib.gzipSync(data, { level: 9 }).length;
    raw += data.length;
    gz += zipped;
    rows.push(`  ${name.padEnd(26)} ${(data.length / 1024).toFixed(1).padStart(8)} KB  ${(zipped / 1024).toFixed(1).padStart(7)} KB gz`);
  }
  console.log("download:");
  console.log(rows.join("\n"));
  console.log(`  ${"all".padEnd(26)} ${(raw / 1024).toFixed(1).padStart(8)} KB  ${(gz / 1024).toFixed(1).padStart(7)} KB gz`);
}

// An empty WebGL page: one context, one clear, the time of its first frame.
const EMPTY = `<!doctype html><canvas id=c style="width:100vw;height:100vh"></canvas><script>
const gl = document.getElementById("c").getContext("webgl");
requestAnimationFrame(() => { gl.clearColor(0,0,0,1); gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(() => { window.firstFrame = performance.now(); }); });
</script>`;

// Times every animation-frame callback the page runs, and every main-thread task over 50 ms.
const PROBE = () => {
  window.__frames = [];
  window.__longTasks = [];
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    raf((time) => {
      const start = performance.now();
      callback(time);
      window.__frames.push([start, performance.now() - start]);
    });
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__longTasks.push([e.startTime, e.duration]);
  }).observe({ type: "longtask", buffered: true });
};

async function main() {
  sizes();
  const chromium = findChromium();
  if (!chromium) throw new Error("no chromium on PATH");
  const emptyDir = fs.mkdtempSync(path.join(os.tmpdir(), "loopway-empty-"));
  fs.writeFileSync(path.join(emptyDir, "index.html"), EMPTY);
  const site = await serve(SITE, 0), empty = await serve(emptyDir, 0);
  const browser = await launch(chromium);
  try {
    const game = [], blank = [], longest = [];
    for (let i = 0; i < RUNS; ++i) {
      const page = await browser.newPage();
      await page.setViewport(VIEWPORT);
      await page.setCacheEnabled(false);
      await page.goto(`http://127.0.0.1:${empty.address().port}/`);
      await page.waitForFunction(() => window.firstFrame !== undefined);
      blank.push(await page.evaluate(() => window.firstFrame));
      await page.evaluateOnNewDocument(PROBE);
      await page.goto(`http://127.0.0.1:${site.address().port}/`);
      await waitForState(page, (s) => s.ready && s.state === "Title", 60000, "the title");
      const timing = await page.evaluate(() => window.loopwayTest.timing());
      game.push(timing.firstFrame);
      // The sounds arrive from the worker meanwhile; wait for them, then look for long tasks.
      await waitForState(page, (s) => s.sound, 60000, "the sounds");
      await sleep(1000);
      const tasks = await page.evaluate((first) => window.__longTasks.filter(([t]) => t > first), timing.firstFrame);
      const frames = await page.evaluate((first) => window.__frames.filter(([t]) => t > first), timing.firstFrame);
      longest.push(Math.max(0, ...tasks.map(([, d]) => d), ...frames.map(([, d]) => d)));
      await page.close();
    }
    console.log(`first title frame: ${median(game).toFixed(0)} ms after navigation (median of ${RUNS}); ` +
      `empty WebGL page ${median(blank).toFixed(0)} ms; ratio ${(median(game) / median(blank)).toFixed(2)}`);
    console.log(`longest main-thread task after the first frame: ${Math.max(...longest).toFixed(1)} ms ` +
      `(per load: ${longest.map((d) => d.toFixed(0)).join(", ")})`);

    // A run: tap to start, then a tap every 0.4 s for six seconds; refresh intervals and work.
    const page = await browser.newPage();
    await page.setViewport(VIEWPORT);
    await page.evaluateOnNewDocument(PROBE);
    await page.goto(`http://127.0.0.1:${site.address().port}/`);
    await waitForState(page, (s) => s.ready && s.state === "Title" && s.sound, 60000, "the title");
    await page.touchscreen.tap(180, 320);
    await waitForState(page, (s) => s.state === "InGame", 15000, "the run");
    const from = await page.evaluate(() => performance.now());
    for (let i = 0; i < 15; ++i) {
      await page.touchscreen.tap(180, 320);
      await sleep(400);
    }
    const frames = await page.evaluate((t) => window.__frames.filter(([s]) => s > t), from);
    const intervals = frames.slice(1).map(([s], i) => s - frames[i][0]);
    const work = frames.map(([, d]) => d);
    console.log(`run at 360x640: ${frames.length} refreshes; interval p50 ${percentile(intervals, 50).toFixed(1)} ms, ` +
      `p99 ${percentile(intervals, 99).toFixed(1)} ms; game work per refresh p50 ${percentile(work, 50).toFixed(2)} ms, ` +
      `p99 ${percentile(work, 99).toFixed(2)} ms`);
    await page.close();
  } finally {
    await browser.close();
    site.close();
    empty.close();
    fs.rmSync(emptyDir, { recursive: true, force: true });
  }
}

await main();
