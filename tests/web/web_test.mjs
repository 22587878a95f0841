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
let won = false; // the lesson's level was won (then the reload must show "BEST 2")
let titleShaderBuilds = 0; // programs built by the time the title shows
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
  // The renderer's two programs and the game's own are built in one batch before the first frame.
  titleShaderBuilds = state.shaderBuilds;
  assert.ok(titleShaderBuilds > 2, `programs built for the title: ${titleShaderBuilds}`);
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

  // The lesson stops the runner before each obstacle and asks for a tap, later for a held touch;
  // its prompts (read through the hook) are answered as a player would, with the real touch screen.
  const LESSON = { WaitForTap: 2, WaitForLongTap: 6, WaitForHighJumpCompletion: 7, InterruptedHighJump: 8,
    WaitForLargeObstacleToDisappear: 9, WaitForTouchRelease: 10, WaitForTapAfterObstacleDisappearance: 11 };
  let lessonFinished = false;
  let shot = null, held = false, heldSince = 0, answered = { tap: 0, hold: 0 };
  const start = Date.now();
  const trace = [];
  while (Date.now() - start < 90000) {
    state = await page.evaluate(() => window.loopwayTest.state());
    trace.push(`${state.ticks} L${state.lesson} ${state.runner ? state.runner.ahead.toFixed(2) + (state.runner.grounded ? "g" : "a") : "-"}${held ? " H" : ""}`);
    if (state.state !== "InGame") break;
    const lesson = state.lesson;
    if (lesson === 12) lessonFinished = true;
    if (lesson === LESSON.WaitForTap || lesson === LESSON.WaitForTapAfterObstacleDisappearance) {
      if (held) { await page.touchscreen.touchEnd(); held = false; }
      await tap(cx, cy);
      ++answered.tap;
      await sleep(250);
    } else if (lesson === LESSON.WaitForLongTap || lesson === LESSON.InterruptedHighJump) {
      if (!held) {
        await page.touchscreen.touchStart(cx, cy);
        held = true;
        heldSince = Date.now();
        ++answered.hold;
      }
    } else if (held && (lesson === LESSON.WaitForTouchRelease ||
               (lesson === LESSON.WaitForLargeObstacleToDisappear && Date.now() - heldSince > 600) ||
               (lesson !== LESSON.WaitForHighJumpCompletion && lesson !== LESSON.WaitForLargeObstacleToDisappear))) {
      await page.touchscreen.touchEnd();
      held = false;
    } else if ((lesson === -1 || lesson === 12) && !held && state.runner && state.runner.grounded &&
               state.runner.ahead > 0.05 && state.runner.ahead < 0.25) {
      // The lesson is over, its triangle comes back (a sign blinks where): jump it as the lesson
      // taught, which asked for the tap about 0.19 rad before a triangle.
      await tap(cx, cy);
    }
    if (!shot && state.painted > 0.2) {
      const png = await page.screenshot({ path: path.join(SHOTS, "run.png") });
      shot = { png, state };
    }
    await sleep(15);
  }
  if (held) await page.touchscreen.touchEnd();
  assert.ok(answered.tap >= 1 && answered.hold >= 1, `the lesson asked for taps and holds: ${JSON.stringify(answered)}`);
  assert.ok(shot, `the run painted a fifth of the circle (painted ${state.painted}, state ${state.state})`);
  // The lesson itself is always passed this way; what follows it is plain play, which this simple
  // player may or may not survive.
  assert.ok(lessonFinished, `the lesson ran to its end under real touches; trace: ${trace.join(", ")}`);
  assert.ok(["LevelSuccessful", "LevelFailed"].includes(state.state), `the run ended: ${state.state}`);
  won = state.state === "LevelSuccessful";
  if (won) assert.equal(state.best, 2);
  assert.ok(state.sound, "the sounds made in the worker reached the game");
  assert.equal(state.shaderBuilds, titleShaderBuilds, "the level and the lesson built no program of their own");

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
  const storedBefore = await page.evaluate(() => localStorage.getItem("loopway.prefs"));
  await page.reload({ waitUntil: "load" });
  const after = await waitForState(page, (s) => s.ready && s.state === "Title", 60000, "the title after reload");
  assert.equal(after.level, before.level);
  assert.equal(after.best, before.best);
  if (won) assert.equal(after.best, 2, "the won lesson is still won");
  assert.ok(after.durableStore, "the browser's storage holds the progress");
  const stored = await page.evaluate(() => localStorage.getItem("loopway.prefs"));
  assert.ok(stored && JSON.parse(stored).loopwayPreferences === 1, "progress is kept in localStorage");
  // The run's outcome (statistics, attempts, level) was written through before the reload.
  const values = (text) => JSON.parse(text).values;
  assert.ok(Object.keys(values(storedBefore)).length > 3, `the run left its progress: ${storedBefore}`);
  // Everything but the clock's stamps (a start notes when it was played) is as it was.
  const withoutStamps = (value) => {
    try {
      const record = JSON.parse(value.s);
      if (record && typeof record === "object")
        for (const field of Object.keys(record)) if (/date|time/i.test(field)) delete record[field];
      return record;
    } catch {
      return value;
    }
  };
  for (const [key, value] of Object.entries(values(storedBefore)))
    if (!/date|time/i.test(key)) assert.deepEqual(withoutStamps(values(stored)[key]), withoutStamps(value), key);
  assert.deepEqual(pageErrors, [], "no errors on the page");
});

test("the browser's Back is the back button, and a hidden page pauses the run until the player is back", async () => {
  await waitForState(page, (s) => s.ready && s.state === "Title" && s.popup === null, 30000, "the title");
  await page.evaluate(() => history.back());
  let state = await waitForState(page, (s) => s.popup === "ExitConfirmation", 10000, "the exit question");
  await page.evaluate(() => history.back()); // the page keeps its own entry: Back works again
  state = await waitForState(page, (s) => s.popup === null, 10000, "the exit question to close");
  assert.equal(state.state, "Title");

  await tap(PHONE.width / 2, PHONE.height / 2);
  await waitForState(page, (s) => s.state === "InGame", 15000, "a run");
  const setHidden = (hidden) =>
    page.evaluate((hidden) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
  await setHidden(true);
  state = await page.evaluate(() => window.loopwayTest.state());
  assert.equal(state.paused, true, "a hidden page runs no ticks");
  const ticks = state.ticks;
  await sleep(300);
  assert.equal((await page.evaluate(() => window.loopwayTest.state())).ticks, ticks);
  await setHidden(false);
  state = await waitForState(page, (s) => !s.paused, 5000, "the page to come back");
  assert.equal(state.runPaused, true, "the run waits for the player");
  assert.equal(await page.$eval("#paused", (e) => getComputedStyle(e).display), "flex");
  await tap(PHONE.width / 2, PHONE.height / 2); // on the pause notice
  state = await waitForState(page, (s) => !s.runPaused, 5000, "the run to go on");
  assert.equal(await page.$eval("#paused", (e) => getComputedStyle(e).display), "none");
  assert.equal(state.state, "InGame");
});
