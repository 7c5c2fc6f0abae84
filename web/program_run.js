// One run of the program in a Web Worker of its own (classno_worker.js), for
// the terminal and for the table of results alike: its output decoded to
// text, its requests for a line, its end. The program is compiled once a
// page, and every run instantiates that one WebAssembly.Module.
import {createOutputDecoders, decodeOutput, finishOutput} from './output_decoder.js';

// The program itself, the one place that names its files: the module with
// WebAssembly SIMD where the browser validates a function that returns a
// vector (i32.const 0, i8x16.splat), the plain one elsewhere.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
  10, 8, 1, 6, 0, 65, 0, 253, 15, 11]);
const programFiles = WebAssembly.validate(SIMD_PROBE) ?
  {script: 'classno_simd.js', wasm: 'classno_simd.wasm'} : {script: 'classno.js', wasm: 'classno.wasm'};

let compiled = null;

// Compiled while it downloads where the server gives the type
// application/wasm, from its bytes where it does not.
async function compileFrom(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  if (typeof WebAssembly.compileStreaming === 'function' &&
      response.headers.get('Content-Type')?.startsWith('application/wasm')) {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

// The page's one compiled module (started at the first call).
export function compileProgram() {
  compiled ??= compileFrom(programFiles.wasm);
  return compiled;
}

// The module goes to the worker first; lines sent meanwhile follow it in
// order, and once it has gone they go at once.
function startInWorker(worker, run, outputIsFile, end) {
  compileProgram().then((module) => {
    if (run.ended) return;
    worker.postMessage({start: {module, script: programFiles.script, outputIsTerminal: !outputIsFile}});
    for (const items of run.pending.splice(0)) worker.postMessage({items});
    run.started = true;
  }, (error) => end(-1, `the program could not start (${error.message})`));
}

// handlers: output(text) for each batch of output, in order; read(received)
// when the program waits for a line (after that batch's output), having been
// sent `received` lines and ends of input; end(status) once, status -1 if the
// program failed (with the reason as a second argument). With outputIsFile
// the program's standard output is a file, not the terminal: written in
// blocks of 1,024 bytes.
export function startProgram(handlers, {outputIsFile = false} = {}) {
  const worker = new Worker('classno_worker.js');
  const decoders = createOutputDecoders();
  const run = {interruptStatus: 1, ended: false, started: false, pending: []};

  function end(status, reason) {
    if (run.ended) return;
    run.ended = true;
    worker.terminate();
    const rest = finishOutput(decoders);
    if (rest !== '') handlers.output(rest);
    handlers.end(status, reason);
  }

  startInWorker(worker, run, outputIsFile, end);

  worker.onmessage = (event) => {
    // Nothing that a terminated worker posted before its end is taken: after
    // Ctrl-C nothing more of the program is written.
    if (run.ended) return;
    const message = event.data;
    if (message.kind === 'output') {
      let text = '';
      for (const piece of message.pieces) text += decodeOutput(decoders, piece.handle, piece.bytes);
      if (text !== '') handlers.output(text);
      if (message.reading) handlers.read(message.received);
    } else if (message.kind === 'interrupt-status') {
      run.interruptStatus = message.status;
    } else if (message.kind === 'exit') {
      end(message.status);
    } else if (message.kind === 'failed') {
      end(-1, `the program failed (${message.reason})`);
    }
  };
  worker.onerror = (event) => end(-1, `the program could not start (${event.message})`);

  return {
    // Lines {bytes, echo} and the end of input {end: true, echo}, in one
    // message; each echo is written when the program reads its line.
    send(items) {
      if (run.ended || items.length === 0) return;
      if (run.started) worker.postMessage({items});
      else run.pending.push(items);
    },
    // Ends the run at once with the status the program gave its interrupt.
    interrupt() { end(run.interruptStatus); },
    get ended() { return run.ended; },
  };
}
