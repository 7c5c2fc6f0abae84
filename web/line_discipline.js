// The terminal's line discipline, as a console keeps it: typed text waits
// until the program reads, and is then echoed and edited in a line of its
// own; only Enter hands the line to the program. Text typed ahead is echoed
// when the program comes to read it, so each answer stands under its line.
// It works on plain values and returns what the page is to do, so that it
// runs the same under node's test runner.
//
// Actions, in the order they are to be carried out:
//   {kind: 'echo', text}      write text to the terminal
//   {kind: 'send', bytes}     deliver bytes (a Uint8Array) to the program
//   {kind: 'end-input'}       the input has ended: the program's next read gets 0
//   {kind: 'interrupt'}       Ctrl-C: end the run at once
//   {kind: 'refuse', text}    characters that cannot be typed (not ASCII)
//
// The echo erases with BS, space, BS; the page puts the terminal in reverse
// wraparound mode, so that this also crosses the edge of a wrapped line.

const ctrl_c = '\x03';
const ctrl_d = '\x04';
const ctrl_z = '\x1a';
const escape = '\x1b';

// The control characters that stand in the line as a caret and a letter.
const shownAsCaret = new Map([[ctrl_z, '^Z']]);

export function createLineDiscipline() {
  // line: what has been typed since the last Enter; pending: typed text that
  // the program has not come to read yet; reading: the program waits for a
  // line; inputEnded: after Ctrl-D nothing more is delivered; afterReturn: a
  // LF right after a CR is the same line end (pasted CR LF text).
  return {line: '', pending: '', reading: false, inputEnded: false, afterReturn: false};
}

function asciiBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// The length of the escape sequence (a cursor or function key) at `start`.
function escapeSequenceLength(text, start) {
  const next = text[start + 1];
  if (next === '[') {
    let end = start + 2;
    while (end < text.length && !(text.charCodeAt(end) >= 0x40 && text.charCodeAt(end) <= 0x7e)) end++;
    return Math.min(end + 1, text.length) - start;
  }
  if (next === 'O') return Math.min(3, text.length - start);
  return next === undefined ? 1 : 2;  // Alt with a key
}

function isPrintableAscii(character) {
  const code = character.charCodeAt(0);
  return code >= 0x20 && code <= 0x7e;
}

// How a character of the line stands on the screen.
function shown(character) {
  return shownAsCaret.get(character) ?? character;
}

// Edits the line with the pending text, echoing it, until a line is complete
// or the pending text runs out. A complete line ends the read.
function editPending(state, actions) {
  let index = 0;
  const text = state.pending;
  while (state.reading && index < text.length) {
    const character = text[index];
    const afterReturn = state.afterReturn;
    state.afterReturn = false;
    index++;
    if (character === escape) {
      index += escapeSequenceLength(text, index - 1) - 1;
    } else if (character === '\r' || character === '\n') {
      if (character === '\n' && afterReturn) continue;
      state.afterReturn = character === '\r';
      actions.push({kind: 'echo', text: '\r\n'}, {kind: 'send', bytes: asciiBytes(state.line + '\r\n')});
      state.line = '';
      state.reading = false;
    } else if (character === '\x7f' || character === '\b') {
      if (state.line.length > 0) {
        const width = shown(state.line[state.line.length - 1]).length;
        state.line = state.line.slice(0, -1);
        actions.push({kind: 'echo', text: '\b'.repeat(width) + ' '.repeat(width) + '\b'.repeat(width)});
      }
    } else if (character === ctrl_z) {
      // As on a Windows console: it stays in the line, and the line goes to
      // the program at Enter, whose reader ends the input at this byte.
      state.line += ctrl_z;
      actions.push({kind: 'echo', text: shown(ctrl_z)});
    } else if (character === ctrl_d && state.line === '') {
      // As on a POSIX terminal: at a line start the input ends at once.
      state.inputEnded = true;
      state.reading = false;
      actions.push({kind: 'echo', text: '^D\r\n'}, {kind: 'end-input'});
    } else if (character === '\t') {
      state.line += ' ';  // white space to the reader either way, and one column
      actions.push({kind: 'echo', text: ' '});
    } else if (isPrintableAscii(character)) {
      state.line += character;
      actions.push({kind: 'echo', text: character});
    }
    // Other control characters (and Ctrl-D within a line) do nothing.
  }
  state.pending = state.inputEnded ? '' : text.slice(index);
}

// Takes one chunk of typed or pasted text (xterm's onData). Ctrl-C acts at
// once, even on text typed ahead, and characters that are not ASCII are
// refused at once; the rest waits for the program's read.
export function takeTypedText(state, text) {
  const actions = [];
  const refused = [];
  let kept = '';
  for (const character of text) {  // whole code points
    if (character === ctrl_c) {
      state.pending += kept;
      editPending(state, actions);
      state.pending = '';
      actions.push({kind: 'echo', text: '^C'}, {kind: 'interrupt'});
      return actions;  // nothing typed after it reaches anyone
    }
    if (character.codePointAt(0) > 0x7f) refused.push(character);
    else if (!state.inputEnded) kept += character;
  }
  state.pending += kept;
  editPending(state, actions);
  if (refused.length > 0) actions.push({kind: 'refuse', text: refused.join('')});
  return actions;
}

// The program asks for a line: the text typed ahead is echoed and edited
// now, as far as its first line end.
export function startRead(state) {
  state.reading = !state.inputEnded;
  const actions = [];
  editPending(state, actions);
  return actions;
}
