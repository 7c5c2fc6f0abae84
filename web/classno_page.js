// The page around the program: a terminal (xterm.js) that keeps a console's
// line discipline, one Web Worker a run that holds the program, and the
// table of results beside it.
import {Terminal} from './xterm/xterm.mjs';

import {createLineDiscipline, shownLine, startRead, takeTypedText} from './line_discipline.js';
import {keepForOffline} from './offline.js';
import {startProgram} from './program_run.js';
import {setUpTable} from './results_table.js';
import {createSpokenDialogue} from './spoken_dialogue.js';
import {syncScrollOncePerFrame} from './scroll_sync.js';
import {describeStatus, endLine} from './run_status.js';
import {styleElementsAsSheets} from './style_sheets.js';
import {measureCell, terminalSizeForWindow} from './terminal_room.js';
import {joinRows} from './terminal_text.js';

const statusText = document.getElementById('status');
const noticeText = document.getElementById('notice');
const copyNote = document.getElementById('copy-note');
const restartButton = document.getElementById('restart');
const screenReaderBox = document.getElementById('screen-reader');
const terminalBox = document.getElementById('terminal');
const spoken = createSpokenDialogue({
  transcript: document.getElementById('transcript'),
  result: document.getElementById('result'),
  alert: noticeText,
});

// The screen-reader mode as the user last chose it (where storage is allowed).
const modeKey = 'classno.screenReaderMode';
function storedMode() {
  try {
    return localStorage.getItem(modeKey) === 'on';
  } catch {
    return false;
  }
}
function storeMode(on) {
  try {
    localStorage.setItem(modeKey, on ? 'on' : 'off');
  } catch {
    // Not kept: the page works the same.
  }
}
screenReaderBox.checked = storedMode();

// A phone or tablet without keys of its own: the status names the buttons.
const touchOnly = matchMedia('(hover: none) and (pointer: coarse)').matches;

styleElementsAsSheets(document);
const fontFamily = getComputedStyle(document.documentElement).getPropertyValue('--terminal-font').trim();
const keysRow = document.querySelector('.keys');
// Opened at the size it will have, so that nothing moves when it opens.
const firstSize = terminalSizeForWindow({terminalBox, keys: keysRow, cell: measureCell(document, fontFamily)});
const terminal = new Terminal({
  cols: firstSize.columns,
  rows: firstSize.rows,
  fontFamily,
  fontSize: firstSize.fontSize,
  cursorBlink: true,
  scrollback: 10000,  // a pasted batch of 1,000 D writes about 9,000 lines
  screenReaderMode: screenReaderBox.checked,
});
terminal.open(terminalBox);
syncScrollOncePerFrame(terminal);
// The numeric keyboard on a phone, where the browser offers one.
terminal.textarea?.setAttribute('inputmode', 'numeric');
terminal.textarea?.setAttribute('aria-label', 'The dialogue: type D here');

// One run: the program, the state of the typed line.
let run = null;

// Everything the terminal shows goes to the transcript too.
function show(text, callback) {
  spoken.write(text);
  terminal.write(text, callback);
}

function showStatus(text) {
  statusText.textContent = text;
}

function runningWords() {
  if (touchOnly) return 'Running: type D and tap Enter; the buttons under the terminal interrupt or end the input.';
  return 'Running: type D and Enter; Ctrl-C interrupts (or copies a selection); Ctrl-Z and Enter, ' +
      'or Ctrl-D at a line start, ends the input.';
}

function startRun() {
  terminal.reset();
  spoken.reset();
  // Reverse wraparound: BS at the start of a wrapped row goes back to the end
  // of the row above, so the echo's erasing crosses the edge.
  show('\x1b[?45h');
  noticeText.textContent = '';
  restartButton.hidden = true;
  const discipline = createLineDiscipline();
  const thisRun = {discipline, ended: false};
  thisRun.program = startProgram({
    output(text) { show(text); },
    read(received) { carryOut(startRead(discipline, received)); },
    end(status, reason) { endRun(thisRun, status, reason ?? describeStatus(status)); },
  });
  run = thisRun;
  showStatus(runningWords());
  terminal.focus();
  showTerminal();
}

// The whole terminal on the screen with the keys under it (on a phone on its
// side, the heading scrolled away), so that the prompt is not below the
// bottom edge.
let placement = firstSize;
function showTerminal() {
  if (!placement.underHeading) terminalBox.scrollIntoView({block: 'start'});
  keysRow.scrollIntoView({block: 'nearest'});
}
// The terminal takes the keyboard in its input alone: Firefox would stop
// Tab at its scrolling area on the way.
terminalBox.querySelector('.xterm-viewport')?.setAttribute('tabindex', '-1');
terminalBox.addEventListener('focusin', (event) => {
  if (event.target !== terminal.textarea) terminal.focus();
  showTerminal();
});

function endRun(endedRun, status, words) {
  if (endedRun.ended) return;
  endedRun.ended = true;
  terminal.write('', () => {
    // Once the output is in place: the end line starts on a line of its own,
    // wherever the program stopped (unless a restart came first).
    if (run !== endedRun) return;
    const lineStart = terminal.buffer.active.cursorX === 0 ? '' : '\r\n';
    show(lineStart + endLine(status) + '\r\n');
  });
  const again = touchOnly ? 'Tap "Run again" or Enter' : 'Press Enter or "Run again"';
  showStatus(`Ended with status ${status}: ${words}. ${again} to start again.`);
  if (status < 0) noticeText.textContent = `The program stopped: ${words}.`;
  restartButton.hidden = false;
}

function carryOut(actions) {
  // The echo of a paste goes to the terminal in one write, not a character
  // at a time.
  let echo = '';
  for (const action of actions) {
    if (action.kind === 'echo') echo += action.text;
  }
  if (echo !== '') show(echo);
  const lines = [];
  for (const action of actions) {
    if (action.kind === 'send') lines.push({bytes: action.bytes, echo: action.echo});
    if (action.kind === 'end-input') lines.push({end: true, echo: action.echo});
  }
  run.program.send(lines);
  for (const action of actions) {
    if (action.kind === 'send') noticeText.textContent = '';  // a refusal holds until a line is accepted
    if (action.kind === 'interrupt') {
      run.program.interrupt();
      return;
    }
    if (action.kind === 'refuse') {
      noticeText.textContent = `Refused: "${action.text}". Only ASCII can be typed here ` +
          '(digits, signs and blanks make a number).';
    }
  }
}

function typeText(data) {
  if (heldTyping !== null) {
    heldTyping.push(data);
    return;
  }
  if (run.ended) {
    if (data === '\r') startRun();  // Enter; text pasted after the end is dropped
    return;
  }
  carryOut(takeTypedText(run.discipline, data));
}

terminal.onData(typeText);

// Text that comes with no key pressed (dictation, an input method, a
// tool): xterm.js takes it itself, except in screen-reader mode, where it
// drops it; there the page takes it as typed. A line break so inserted is
// Enter in either mode.
let keyDown = false;
terminal.textarea?.addEventListener('keydown', () => { keyDown = true; });
terminal.textarea?.addEventListener('keyup', () => { keyDown = false; });
// The insertion as typed text, if the page is to take it (in beforeinput,
// where it can be held back; Firefox fires input alone for some).
function takeInserted(event) {
  if (keyDown || event.isComposing) return false;
  const lineBreak = event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph';
  const text = lineBreak ? '\r' : event.inputType === 'insertText' ? event.data : null;
  if (!text) return false;
  // xterm.js drops a line end in inserted text, in either mode.
  if (!terminal.options.screenReaderMode && !/[\r\n]/.test(text)) return false;
  typeText(text);
  return true;
}
terminal.textarea?.addEventListener('beforeinput', (event) => {
  if (takeInserted(event)) event.preventDefault();
});
terminal.textarea?.addEventListener('input', (event) => {
  // Outside screen-reader mode xterm.js has taken what it can here.
  if (terminal.options.screenReaderMode && takeInserted(event)) event.target.value = '';
});

// Copying as in Windows Terminal, and the keys that belong to the page.
async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    copyNote.textContent = `Copied ${text.split('\n').length} line(s).`;
  } catch (error) {
    copyNote.textContent = `Could not copy (${error.message}).`;
  }
}

function copySelection() {
  const text = terminal.getSelection();
  terminal.clearSelection();
  copyText(text);
}

terminal.attachCustomKeyEventHandler((event) => {
  // Tab and Shift-Tab move the focus on, as anywhere on the page.
  if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) return false;
  const ctrlC = event.ctrlKey && !event.altKey && (event.key === 'c' || event.key === 'C');
  const ctrlInsert = event.ctrlKey && event.key === 'Insert';
  const metaC = event.metaKey && !event.ctrlKey && (event.key === 'c' || event.key === 'C');
  if (!ctrlC && !ctrlInsert && !metaC) return true;
  if (event.type !== 'keydown') return false;
  if (terminal.hasSelection()) {
    event.preventDefault();
    copySelection();
    return false;
  }
  // Without a selection only Ctrl-C itself, while the program runs, goes on
  // to the terminal, as the interrupt.
  if (ctrlC && !event.shiftKey && !run.ended) return true;
  event.preventDefault();
  return false;
});

document.getElementById('copy-all').addEventListener('click', () => {
  const buffer = terminal.buffer.active;
  const rows = [];
  for (let index = 0; index < buffer.length; index++) {
    const line = buffer.getLine(index);
    rows.push({text: line.translateToString(false), isWrapped: line.isWrapped});
  }
  copyText(joinRows(rows));
});

// The on-screen keys: a pointer on them leaves the focus in the terminal.
for (const [id, data] of [['key-enter', '\r'], ['key-interrupt', '\x03'], ['key-end', '\x1a']]) {
  const button = document.getElementById(id);
  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('click', () => typeText(data));
}

restartButton.addEventListener('click', startRun);
// In screen-reader mode the terminal's own rows are read, not the transcript.
function applyMode() {
  terminal.options.screenReaderMode = screenReaderBox.checked;
  document.getElementById('transcript').setAttribute('aria-hidden', String(screenReaderBox.checked));
}
applyMode();
screenReaderBox.addEventListener('change', () => {
  applyMode();
  storeMode(screenReaderBox.checked);
  terminal.focus();
});

// The terminal sized to the window. The cell's height is the one the
// terminal draws once it is open (its font's line may be taller than the
// page's measure of it).
let rowHeight = null;
function fitToWindow() {
  const cell = {...measureCell(document, fontFamily)};
  if (rowHeight !== null) cell.height = rowHeight;
  const size = terminalSizeForWindow({terminalBox, keys: keysRow, cell});
  if (terminal.options.fontSize !== size.fontSize) terminal.options.fontSize = size.fontSize;
  if (terminal.cols !== size.columns || terminal.rows !== size.rows) resizeTerminal(size.columns, size.rows);
  return size;
}

// A change of width with a line being typed: the line is taken off the
// screen first (Backspace crosses the edges of its rows, as the echo does),
// the terminal reflows the rest, and the line is written again after its
// prompt, so that the screen shows exactly the line that Enter will send.
// Typing meanwhile waits.
let heldTyping = null;
function resizeTerminal(columns, rows) {
  const text = run === null || run.ended ? '' : shownLine(run.discipline);
  if (text === '' || heldTyping !== null) {
    terminal.resize(columns, rows);
    return;
  }
  heldTyping = [];
  show('\b'.repeat(text.length) + '\x1b[J', () => {
    terminal.resize(columns, rows);
    show(text);
    const held = heldTyping;
    heldTyping = null;
    for (const data of held) typeText(data);
  });
}

// A turned phone, a resized window, an on-screen keyboard that comes or goes.
let fitPending = false;
function refit() {
  if (fitPending) return;
  fitPending = true;
  requestAnimationFrame(() => {
    fitPending = false;
    placement = fitToWindow();
    if (terminalBox.contains(document.activeElement)) showTerminal();
  });
}
window.addEventListener('resize', refit);
window.visualViewport?.addEventListener('resize', refit);
// The row's height as drawn, at a font size of 1.
rowHeight = terminalBox.querySelector('.xterm-screen').getBoundingClientRect().height / terminal.rows /
    terminal.options.fontSize;
placement = fitToWindow();

window.classnoTable = setUpTable({
  input: document.getElementById('table-input'),
  countButton: document.getElementById('table-count'),
  stopButton: document.getElementById('table-stop'),
  downloadButton: document.getElementById('table-download'),
  progress: document.getElementById('table-progress'),
  status: document.getElementById('table-status'),
  body: document.querySelector('#table-results tbody'),
});

// The page shown once the terminal has its size: nothing moves as it opens.
document.querySelector('.workspace').classList.remove('loading');
document.querySelector('.loading-note').remove();

// From file:// no worker can start; served_check.js has said why.
if (location.protocol !== 'file:') {
  keepForOffline();
  startRun();
  window.classnoTable.prepare();
}
