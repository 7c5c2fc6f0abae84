// The program's own thread: loads classno.js and classno.wasm (or their
// SIMD build, classno_simd.js and classno_simd.wasm), keeps the
// lines that the page sends until the program reads them, and reports the
// exit status. The imports it serves are in platform/web_system.cpp.
'use strict';

const typedLines = [];  // Uint8Arrays not yet read, oldest first
let inputEnded = false;
let waitingRead = null;  // the program's read, while nothing is typed

// One read takes from one line at most, as a console delivers a line a
// request; a line longer than the request is taken in parts.
function takeTypedBytes(size) {
  if (typedLines.length === 0) return new Uint8Array(0);  // input has ended
  const line = typedLines[0];
  if (line.length <= size) return typedLines.shift();
  typedLines[0] = line.subarray(size);
  return line.subarray(0, size);
}

self.classnoTakeInput = function(size) {
  if (typedLines.length > 0 || inputEnded) return Promise.resolve(takeTypedBytes(size));
  return new Promise((resolve) => { waitingRead = {size, resolve}; });
};

self.onmessage = (event) => {
  const message = event.data;
  if (message.kind === 'input') typedLines.push(message.bytes);
  if (message.kind === 'end-input') inputEnded = true;
  if (waitingRead !== null && (typedLines.length > 0 || inputEnded)) {
    const read = waitingRead;
    waitingRead = null;
    read.resolve(takeTypedBytes(read.size));
  }
};

function reportFailure(reason) {
  self.postMessage({kind: 'failed', reason: String(reason)});
}

var Module = {
  // The program writes only through its imports: these are the runtime's
  // own notes, for the browser's console.
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onAbort: reportFailure,
  onRuntimeInitialized() {
    // Under ASYNCIFY the exit status comes from the promise of main, not from
    // onExit.
    Promise.resolve(Module.ccall('main', 'number', [], [], {async: true}))
        .then((status) => self.postMessage({kind: 'exit', status}), reportFailure);
  },
};

// The module with WebAssembly SIMD where the browser validates a function
// that returns a vector (i32.const 0, i8x16.splat), the plain one elsewhere.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
  10, 8, 1, 6, 0, 65, 0, 253, 15, 11]);
importScripts(WebAssembly.validate(SIMD_PROBE) ? 'classno_simd.js' : 'classno.js');
