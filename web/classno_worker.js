// The program's own thread: loads classno.js and classno.wasm, keeps the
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

importScripts('classno.js');
