// Synthesises the game's sounds off the page's thread and sends them back as one buffer.
"use strict";
var Module = {
  onRuntimeInitialized() {
    const sizePointer = Module._malloc(4);
    const pointer = Module._loopway_synthesize(sizePointer);
    const size = Module.HEAP32[sizePointer >> 2];
    const bytes = Module.HEAPU8.slice(pointer, pointer + size);
    postMessage(bytes.buffer, [bytes.buffer]);
  },
};
importScripts("loopway-audio.js");
