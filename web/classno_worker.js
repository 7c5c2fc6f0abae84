// The program's own thread: starts the program from the page's compiled
// module and its script (classno.js or classno_simd.js, named by
// program_run.js), keeps the lines that the page sends until the program
// reads them, posts the program's output in batches and reports the exit
// status. The imports it serves are in platform/web_system.cpp.
'use strict';

// What the page has sent and the program has not read yet, oldest first:
// lines {bytes, echo} and at most one end of input {end: true, echo}. The
// echo of a line typed ahead is written when the program comes to read it.
const typed = [];
let received = 0;  // items sent by the page so far
let inputEnded = false;
let waitingRead = null;  // the program's read, while nothing is typed

// The output not yet posted: runs of one handle's bytes, in the order written.
// A batch goes out when the program waits for input, when it ends, and
// otherwise at the first line end (or 4 KiB) a frame after the last batch, so
// that a long stretch of output still shows as it comes and a line after a
// pause (the first stamp of a long count) shows at once. The program writes a
// terminal unbuffered, a byte at a time: each is copied into the run, not
// into an array of its own, and the clock is read at line ends only.
const frameMilliseconds = 16;
const batchBytes = 4096;
let unposted = 0;  // bytes since the last post
let outputRuns = [];  // [{handle, bytes: Uint8Array, length}]
let lastPost = -Infinity;

function appendTo(run, heap, at, size) {
  if (run.length + size > run.bytes.length) {
    const grown = new Uint8Array(Math.max(2 * run.bytes.length, run.length + size));
    grown.set(run.bytes.subarray(0, run.length));
    run.bytes = grown;
  }
  if (size === 1) run.bytes[run.length] = heap[at];
  else run.bytes.set(heap.subarray(at, at + size), run.length);
  run.length += size;
}

// Posts the output kept so far; `reading` tells the page that the program
// now waits for a line, having read all of the `received` items it was sent.
function postOutput(reading) {
  const pieces = outputRuns.map((run) => ({handle: run.handle, bytes: run.bytes.slice(0, run.length)}));
  outputRuns = [];
  lastPost = performance.now();
  unposted = 0;
  if (pieces.length === 0 && !reading) return;
  self.postMessage({kind: 'output', pieces, reading, received}, pieces.map((piece) => piece.bytes.buffer));
}

// `size` bytes at `at` in `heap` (the program's memory, or an echo's bytes).
// A global function, called by name: a property of `self` would be looked up
// through the browser's bindings at every byte.
function classnoWrite(handle, heap, at, size) {
  let last = outputRuns[outputRuns.length - 1];
  if (last === undefined || last.handle !== handle) {
    last = {handle, bytes: new Uint8Array(Math.max(256, size)), length: 0};
    outputRuns.push(last);
  }
  appendTo(last, heap, at, size);
  unposted += size;
  const lineEnd = size === 1 ? heap[at] === 0x0a : heap.subarray(at, at + size).includes(0x0a);
  if ((lineEnd || unposted >= batchBytes) && performance.now() - lastPost >= frameMilliseconds) postOutput(false);
}

function asciiBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// One read takes from one line at most, as a console delivers a line a
// request; a line longer than the request is taken in parts.
function takeTypedBytes(size) {
  const item = typed[0];
  if (item === undefined) return new Uint8Array(0);  // input has ended
  if (item.echo) {
    const echo = asciiBytes(item.echo);
    classnoWrite(1, echo, 0, echo.length);
    item.echo = '';
  }
  if (item.end) {
    typed.shift();
    inputEnded = true;
    return new Uint8Array(0);
  }
  if (item.bytes.length <= size) return typed.shift().bytes;
  const part = item.bytes.subarray(0, size);
  item.bytes = item.bytes.subarray(size);
  return part;
}

function classnoTakeInput(size) {
  if (typed.length > 0 || inputEnded) return Promise.resolve(takeTypedBytes(size));
  postOutput(true);
  return new Promise((resolve) => { waitingRead = {size, resolve}; });
}

// What the page sends: first the program to start, then batches of lines
// (a batch of lines typed ahead comes in one message).
self.onmessage = (event) => {
  if (event.data.start !== undefined) {
    startProgram(event.data.start);
    return;
  }
  for (const item of event.data.items) {
    typed.push(item.end ? {end: true, echo: item.echo} : {bytes: item.bytes, echo: item.echo});
    received++;
  }
  if (waitingRead !== null && typed.length > 0) {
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

// Whether standard output is the terminal (else a file), read by the
// program when it first writes there.
var classnoOutputIsTerminal = true;

// The page's compiled module, instantiated here: nothing is fetched or
// compiled again.
function startProgram({module, script, outputIsTerminal}) {
  classnoOutputIsTerminal = outputIsTerminal;
  Module.instantiateWasm = (imports, receiveInstance) => {
    WebAssembly.instantiate(module, imports).then((instance) => receiveInstance(instance, module), reportFailure);
    return {};
  };
  importScripts(script);
}
