// The web build in a real headless browser, as a phone player meets it: the title, a tap that
// starts the lesson, the lesson played by taps and holds, and the progress still there after a
// reload. Run by scripts/test when Chromium is installed: node --test tests/web/web_test.mjs
// (after scripts/web build). Screenshots go to build/web-test/.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "./serve.mjs";
import { findChromium, launch, PHONE, waitForState, pixelsOf } from "./browser.mjs";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const SITE = path.join(ROOT, "build/web");
const SHOTS = path.join(ROOT, "build/web-test");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let server, browser, page, address;
const pageErrors = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, "index.html")), "build the page first: scripts/web build");
  const chromium = findChromium();
  assert.ok(chromium, "no chromium on PATH (scripts/setup installs it)");
  fs.mkdirSync(SHOTS, { recursive: true });
  server = await serve(SITE, 0);
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await launch(chromium);
  page = await browser.newPage();
  await page.setViewport(PHONE);
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") pageErrors.push(message.text());
  });
  await page.goto(address, { waitUntil: "load" });
});

after(async () => {
  await browser?.close();
  server?.close();
});

function near(actual, expected, tolerance = 24) {
  return actual.every((v, i) => Math.abs(v - expected[i]) <= tolerance);
}

// Device pixels of a point on the track circle at `angle` (radians from the right, anticlockwise).
function onTrack(state, angle, radiusShare = 1) {
  const r = state.track.radius * radiusShare;
  return [Math.round(state.track.x + Math.cos(angle) * r), Math.round(state.track.y - Math.sin(angle) * r)];
}

test("the title appears at the phone's resolution with the level's track in the middle", async () => {
  const state = await waitForState(page, (s) => s.ready && s.state === "Title" && s.ticks > 30, 60000, "the title");
  const timing = await page.evaluate(() => window.loopwayTest.timing());
  assert.ok(timing.firstFrame !== null, "the first frame is reported to the page");
  assert.deepEqual(state.screen, [PHONE.width * PHONE.deviceScaleFactor, PHONE.height * PHONE.deviceScaleFactor]);
  const loadingShown = await page.$eval("#loading", (e) => getComputedStyle(e).display !== "none");
  assert.equal(loadingShown, false, "the loading indicator goes with the first frame");
  // No page scroll or zoom under a thumb.
  const touchAction = await page.$eval("#canvas", (e) => getComputedStyle(e).touchAction);
  assert.equal(touchAction, "none");

  const png = await page.screenshot({ path: path.join(SHOTS, "title.png") });
  const [centre] = await pixelsOf(page, png, [[Math.round(state.track.x), Math.round(state.track.y)]]);
  const { color1, color2 } = state.colors;
  assert.ok(near(centre, color1, 40) || near(centre, color2, 40) || near(centre, mix(color1, color2), 40),
    `the centre of the track ${centre} has the level's colours ${color1} / ${color2}`);
});

function mix(a, b) {
  return a.map((v, i) => Math.round((v + b[i]) / 2));
}

async function tap(x, y, holdMs = 60) {
  await page.touchscreen.touchStart(x, y);
  await sleep(holdMs);
  await page.touchscreen.touchEnd();
}

test("a tap starts level 1, and the lesson is played by taps and holds", async () => {
  const cx = PHONE.width / 2, cy = PHONE.height / 2;
  await tap(cx, cy);
  let state = await waitForState(page, (s) => s.state === "InGame", 15000, "the run to start");
  assert.equal(state.level, 1);

  // The lesson asks for a tap, then for a held touch: give it both, over and over, until the
  // circle is painted or the run ends.
  let shot = null;
  const start = Date.now();
  for (let i = 0; Date.now() - start < 60000; ++i) {
    await tap(cx, cy, i % 3 === 2 ? 450 : 60);
    await sleep(350);
    state = await page.evaluate(() => window.loopwayTest.state());
    if (!shot && state.state === "InGame" && state.painted > 0.2) {
      const png = await page.screenshot({ path: path.join(SHOTS, "run.png") });
      shot = { png, state };
    }
    if (state.state !== "InGame" && state.state !== "Title") break;
  }
  assert.ok(shot, `the run painted a fifth of the circle (painted ${state.painted}, state ${state.state})`);
  assert.equal(state.state, "LevelSuccessful", `the lesson is won by its taps and holds (${JSON.stringify(state)})`);
  assert.equal(state.best, 2);
  assert.ok(state.sound, "the sounds made in the worker reached the game");

  // The painted arcs are the white ground along the rim: about as much of the rim as the game
  // says is painted, and no more.
  const ANGLES = 180, RADII = [0.97, 0.98, 0.99, 1.0, 1.01, 1.02, 1.03];
  const points = [];
  for (let k = 0; k < ANGLES; ++k)
    for (const r of RADII) points.push(onTrack(shot.state, (k / ANGLES) * 2 * Math.PI, r));
  const ring = await pixelsOf(page, shot.png, points);
  let white = 0;
  for (let k = 0; k < ANGLES; ++k)
    if (ring.slice(k * RADII.length, (k + 1) * RADII.length).some((p) => p.every((v) => v >= 225))) ++white;
  const share = white / ANGLES;
  assert.ok(Math.abs(share - shot.state.painted) < 0.12,
    `painted rim ${share.toFixed(2)} of the circle, the game says ${shot.state.painted.toFixed(2)}`);
});

test("a reload keeps the progress", async () => {
  const before = await page.evaluate(() => window.loopwayTest.state());
  await page.reload({ waitUntil: "load" });
  const after = await waitForState(page, (s) => s.ready && s.state === "Title", 60000, "the title after reload");
  assert.equal(after.level, before.level);
  assert.equal(after.best, 2, "the won lesson is still won");
  assert.ok(after.durableStore, "the browser's storage holds the progress");
  const stored = await page.evaluate(() => localStorage.getItem("loopway.prefs"));
  assert.ok(stored && JSON.parse(stored).loopwayPreferences === 1, "progress is kept in localStorage");
  assert.deepEqual(pageErrors, [], "no errors on the page");
});
