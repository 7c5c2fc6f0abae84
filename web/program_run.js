// One run of the program in a Web Worker of its own (classno_worker.js), for
// the terminal and for the table of results alike: its output decoded to
// text, its requests for a line, its end.
import {createOutputDecoders, decodeOutput, finishOutput} from './output_decoder.js';

// handlers: output(text) for each batch of output, in order; read(received)
// when the program waits for a line (after that batch's output), having been
// sent `received` lines and ends of input; end(status) once, status -1 if the
// program failed (with the reason as a second argument).
export function startProgram(handlers) {
  const worker = new Worker('classno_worker.js');
  const decoders = createOutputDecoders();
  const run = {interruptStatus: 1, ended: false};

  function end(status, reason) {
    if (run.ended) return;
    run.ended = true;
    worker.terminate();
    const rest = finishOutput(decoders);
    if (rest !== '') handlers.output(rest);
    handlers.end(status, reason);
  }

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
    send(items) { if (!run.ended && items.length > 0) worker.postMessage({items}); },
    // Ends the run at once with the status the program gave its interrupt.
    interrupt() { end(run.interruptStatus); },
    get ended() { return run.ended; },
  };
}
