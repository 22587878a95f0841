// The page around the game: loading indicator, sound (synthesised in a worker, unlocked by the first
// touch), the browser's Back, the pause notice, safe-area insets, and a small hook for tests.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const pausedNotice = document.getElementById("paused");
  const fatal = document.getElementById("fatal");
  const timing = { navigationStart: performance.timeOrigin, runtimeReady: null, firstFrame: null, clipsArrived: null };

  // Sounds: made in a worker from the first moment, so the page never waits for them.
  let clips = null;
  const worker = new Worker("loopway-audio-worker.js");
  worker.onmessage = (event) => {
    clips = new Uint8Array(event.data);
    worker.terminate();
    handOverClips();
  };

  // Some 40 MB of samples: copied in slices and decoded a clip at a time, each in its own task, so
  // the page never stops answering while the sounds move in.
  const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));
  async function handOverClips() {
    if (!clips || !runtimeReady) return;
    const bytes = clips;
    clips = null;
    const started = performance.now();
    timing.clipsBytes = bytes.length;
    const SLICE = 1 << 20;
    let longest = 0;
    const timed = (work) => {
      const from = performance.now();
      const result = work();
      longest = Math.max(longest, performance.now() - from);
      return result;
    };
    const pointer = timed(() => Module._loopway_clips_buffer(bytes.length));
    for (let at = 0; at < bytes.length; at += SLICE) {
      timed(() => Module.HEAPU8.set(bytes.subarray(at, Math.min(bytes.length, at + SLICE)), pointer + at));
      await nextTask();
    }
    while (timed(() => Module._loopway_clips_step()) === 1) await nextTask();
    timing.clipsLongestSliceMs = longest;
    timing.clipsArrived = performance.now();
    timing.clipsHandOverMs = timing.clipsArrived - started;
  }

  // Audio starts inside the first touch, click or key: browsers allow sound only from a gesture.
  let audio = null;
  function unlockAudio() {
    if (!runtimeReady) return;
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio = new Context({ sampleRate: 48000, latencyHint: "interactive" });
      const node = audio.createScriptProcessor(2048, 0, 2);
      node.onaudioprocess = (event) => {
        const frames = event.outputBuffer.length;
        const left = event.outputBuffer.getChannelData(0);
        const right = event.outputBuffer.getChannelData(1);
        const pointer = Module._loopway_mix_audio(frames);
        if (!pointer) { left.fill(0); right.fill(0); return; }
        const mixed = Module.HEAPF32.subarray(pointer >> 2, (pointer >> 2) + frames * 2);
        for (let i = 0; i < frames; ++i) {
          left[i] = mixed[2 * i];
          right[i] = mixed[2 * i + 1];
        }
      };
      node.connect(audio.destination);
    }
    if (audio.state === "suspended" && !document.hidden) audio.resume();
  }
  for (const type of ["touchstart", "touchend", "mousedown", "keydown"])
    window.addEventListener(type, unlockAudio, { capture: true, passive: true });

  // The browser's Back is the game's back button; the game keeps one history entry of its own.
  window.addEventListener("popstate", () => {
    if (runtimeReady) Module._loopway_browser_back();
  });

  // A page never scrolls, zooms or selects under the player's thumb.
  for (const type of ["gesturestart", "dblclick", "selectstart"])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });

  function sendSafeArea() {
    if (!runtimeReady) return;
    const safe = document.getElementById("safe").getBoundingClientRect();
    Module._loopway_safe_area(safe.top, window.innerWidth - safe.right, window.innerHeight - safe.bottom, safe.left);
  }
  window.addEventListener("resize", sendSafeArea);

  pausedNotice.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    pausedNotice.style.display = "none";
    Module._loopway_resume_run();
  });
  document.addEventListener("visibilitychange", () => {
    if (!audio) return;
    if (document.hidden) audio.suspend();
    else audio.resume();
  });

  let runtimeReady = false;
  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized() {
      runtimeReady = true;
      timing.runtimeReady = performance.now();
      sendSafeArea();
      handOverClips();
    },
    onFirstFrame() {
      timing.firstFrame = performance.now();
      loading.style.display = "none";
    },
    onRunPaused() { pausedNotice.style.display = "flex"; },
    onPaused() {},
    onFatal(message) {
      loading.style.display = "none";
      fatal.textContent = message;
      fatal.style.display = "flex";
    },
  };

  // For tests and measurements: the game's state as it sees it, and the page's timings.
  window.loopwayTest = {
    state: () => (runtimeReady ? JSON.parse(Module.UTF8ToString(Module._loopway_test_state())) : { ready: false }),
    timing: () => Object.assign({}, timing),
  };
})();
