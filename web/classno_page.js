// The page around the program: a terminal (xterm.js) that keeps a console's
// line discipline, and one Web Worker a run that holds the program.
import {Terminal} from './xterm/xterm.mjs';

import {createLineDiscipline, takeTypedText} from './line_discipline.js';
import {createOutputDecoders, decodeOutput, finishOutput} from './output_decoder.js';
import {keepForOffline} from './offline.js';
import {describeStatus, endLine} from './run_status.js';
import {styleElementsAsSheets} from './style_sheets.js';

const statusText = document.getElementById('status');
const noticeText = document.getElementById('notice');
const restartButton = document.getElementById('restart');
const screenReaderBox = document.getElementById('screen-reader');

styleElementsAsSheets(document);
const fontFamily = getComputedStyle(document.documentElement).getPropertyValue('--terminal-font').trim();
const terminal = new Terminal({
  cols: 80,
  rows: 30,
  fontFamily,
  fontSize: 16,
  cursorBlink: true,
  scrollback: 5000,
  screenReaderMode: screenReaderBox.checked,
});
terminal.open(document.getElementById('terminal'));

// One run: its worker, the state of the typed line, the output decoders.
let run = null;

function showStatus(text) {
  statusText.textContent = text;
}

function startRun() {
  terminal.reset();
  noticeText.textContent = '';
  restartButton.hidden = true;
  const worker = new Worker('classno_worker.js');
  run = {
    worker,
    discipline: createLineDiscipline(),
    decoders: createOutputDecoders(),
    interruptStatus: 1,
    ended: false,
  };
  worker.onmessage = (event) => takeWorkerMessage(worker, event.data);
  worker.onerror = (event) => endRun(-1, `the program could not start (${event.message})`);
  showStatus('Running: type D and Enter; Ctrl-C interrupts, Ctrl-Z or Ctrl-D at a line start ends the input.');
  terminal.focus();
}

function takeWorkerMessage(worker, message) {
  // A message that a terminated worker posted before its end is ignored: after
  // Ctrl-C nothing more of the program is written.
  if (run === null || run.worker !== worker || run.ended) return;
  if (message.kind === 'output') {
    terminal.write(decodeOutput(run.decoders, message.handle, message.bytes));
  } else if (message.kind === 'interrupt-status') {
    run.interruptStatus = message.status;
  } else if (message.kind === 'exit') {
    endRun(message.status, describeStatus(message.status));
  } else if (message.kind === 'failed') {
    endRun(-1, `the program failed (${message.reason})`);
  }
}

function endRun(status, words) {
  if (run === null || run.ended) return;
  run.ended = true;
  run.worker.terminate();
  const endedRun = run;
  terminal.write(finishOutput(run.decoders), () => {
    // Once the output is in place: the end line starts on a line of its own,
    // wherever the program stopped (unless a restart came first).
    if (run !== endedRun) return;
    const lineStart = terminal.buffer.active.cursorX === 0 ? '' : '\r\n';
    terminal.write(lineStart + endLine(status) + '\r\n');
  });
  showStatus(`Ended with status ${status}: ${words}. Press Enter or "Run again" to start again.`);
  restartButton.hidden = false;
}

function carryOut(actions) {
  // The echo of a paste goes to the terminal in one write, not a character
  // at a time.
  let echo = '';
  for (const action of actions) {
    if (action.kind === 'echo') echo += action.text;
  }
  if (echo !== '') terminal.write(echo);
  for (const action of actions) {
    if (action.kind === 'send') {
      noticeText.textContent = '';  // a refusal holds until a line is accepted
      run.worker.postMessage({kind: 'input', bytes: action.bytes});
    }
    if (action.kind === 'end-input') run.worker.postMessage({kind: 'end-input'});
    if (action.kind === 'interrupt') {
      endRun(run.interruptStatus, describeStatus(run.interruptStatus));
      return;
    }
    if (action.kind === 'refuse') {
      noticeText.textContent = `Refused: "${action.text}". Only ASCII can be typed here ` +
          '(digits, signs and blanks make a number).';
    }
  }
}

terminal.onData((data) => {
  if (run.ended) {
    if (data === '\r') startRun();  // Enter; text pasted after the end is dropped
    return;
  }
  carryOut(takeTypedText(run.discipline, data));
});

restartButton.addEventListener('click', startRun);
screenReaderBox.addEventListener('change', () => {
  terminal.options.screenReaderMode = screenReaderBox.checked;
  terminal.focus();
});

// From file:// no worker can start; served_check.js has said why.
if (location.protocol !== 'file:') {
  keepForOffline();
  startRun();
}
