// The program's own thread: loads classno.js and classno.wasm, keeps the
// lines that the page sends until the program reads them, posts the
// program's output in batches and reports the exit status. The imports it
// serves are in platform/web_system.cpp.
'use strict';

const typedLines = [];  // Uint8Arrays not yet read, oldest first
let inputEnded = false;
let waitingRead = null;  // the program's read, while nothing is typed

// The output not yet posted: runs of one handle's bytes, in the order written.
// A batch goes out when the program waits for input, when it ends, and
// otherwise at the first write a frame after the last batch, so that a long
// stretch of output still shows as it comes and a write after a pause (the
// first stamp of a long count) shows at once.
const frameMilliseconds = 16;
let outputRuns = [];  // [{handle, chunks: [Uint8Array]}]
let lastPost = -Infinity;

function joinChunks(chunks) {
  if (chunks.length === 1) return chunks[0];
  let size = 0;
  for (const chunk of chunks) size += chunk.length;
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

// Posts the output kept so far; `reading` tells the page that the program
// now waits for a line.
function postOutput(reading) {
  const pieces = outputRuns.map((run) => ({handle: run.handle, bytes: joinChunks(run.chunks)}));
  outputRuns = [];
  lastPost = performance.now();
  if (pieces.length === 0 && !reading) return;
  self.postMessage({kind: 'output', pieces, reading}, pieces.map((piece) => piece.bytes.buffer));
}

// `bytes` is the program's own copy.
self.classnoWrite = function(handle, bytes) {
  const last = outputRuns[outputRuns.length - 1];
  if (last !== undefined && last.handle === handle) last.chunks.push(bytes);
  else outputRuns.push({handle, chunks: [bytes]});
  if (performance.now() - lastPost >= frameMilliseconds) postOutput(false);
};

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
  postOutput(true);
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
  postOutput(false);
  self.postMessage({kind: 'failed', reason: String(reason)});
}

function reportExit(status) {
  postOutput(false);
  self.postMessage({kind: 'exit', status});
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
    Promise.resolve(Module.ccall('main', 'number', [], [], {async: true})).then(reportExit, reportFailure);
  },
};

// The program itself: the one place that loads it.
importScripts('classno.js');
