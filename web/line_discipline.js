// The terminal's line discipline, as a console keeps it: typed text is
// edited in a line of its own, and only Enter hands the line to the program.
// While the program waits for a line the typing is echoed as it comes; a line
// typed ahead, while the program is busy, goes to it at once with its echo,
// which the program's thread writes when the program reads the line, so that
// each answer stands under its line. It works on plain values and returns
// what the page is to do, so that it runs the same under node's test runner.
//
// Actions, in the order they are to be carried out:
//   {kind: 'echo', text}          write text to the terminal now
//   {kind: 'send', bytes, echo}   deliver bytes (a Uint8Array) to the program,
//                                 with the echo to write when it reads them
//   {kind: 'end-input', echo}     the input ends there: that read gets 0
//   {kind: 'interrupt'}           Ctrl-C: end the run at once
//   {kind: 'refuse', text}        characters that cannot be typed (not ASCII)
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
  // line: what has been typed since the last Enter; reading: the program
  // waits for a line and has all that was sent (the typing is echoed);
  // sent: the lines (and end of input) sent so far; inputEnded: after Ctrl-D
  // nothing more is delivered; afterReturn: a LF right after a CR is the same
  // line end (pasted CR LF text).
  return {line: '', reading: false, sent: 0, inputEnded: false, afterReturn: false};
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

// How the line stands on the screen.
function shown(text) {
  let screen = '';
  for (const character of text) screen += shownAsCaret.get(character) ?? character;
  return screen;
}

// Takes one chunk of typed or pasted text (xterm's onData), character by
// character, as if each had been typed in turn.
export function takeTypedText(state, text) {
  const actions = [];
  const refused = [];
  const echo = (text) => { if (state.reading) actions.push({kind: 'echo', text}); };
  let index = 0;
  while (index < text.length) {
    const character = String.fromCodePoint(text.codePointAt(index));
    const afterReturn = state.afterReturn;
    state.afterReturn = false;
    index += character.length;

    if (character === ctrl_c) {
      actions.push({kind: 'echo', text: '^C'}, {kind: 'interrupt'});
      return actions;  // nothing typed after it reaches anyone
    }
    if (character === escape) {
      index += escapeSequenceLength(text, index - 1) - 1;
      continue;
    }
    if (character.codePointAt(0) > 0x7f) {
      refused.push(character);
      continue;
    }
    if (state.inputEnded) continue;  // the program reads no more
    if (character === '\r' || character === '\n') {
      if (character === '\n' && afterReturn) continue;
      state.afterReturn = character === '\r';
      const lineEcho = state.reading ? '' : shown(state.line) + '\r\n';
      echo('\r\n');
      actions.push({kind: 'send', bytes: asciiBytes(state.line + '\r\n'), echo: lineEcho});
      state.line = '';
      state.reading = false;  // the program is busy with the line
      state.sent++;
    } else if (character === '\x7f' || character === '\b') {
      if (state.line.length > 0) {
        const width = shown(state.line[state.line.length - 1]).length;
        state.line = state.line.slice(0, -1);
        echo('\b'.repeat(width) + ' '.repeat(width) + '\b'.repeat(width));
      }
    } else if (character === ctrl_z) {
      // As on a Windows console: it stays in the line, and the line goes to
      // the program at Enter, whose reader ends the input at this byte.
      state.line += ctrl_z;
      echo(shown(ctrl_z));
    } else if (character === ctrl_d && state.line === '') {
      // As on a POSIX terminal: at a line start the input ends at once.
      actions.push({kind: 'end-input', echo: state.reading ? '' : '^D\r\n'});
      echo('^D\r\n');
      state.inputEnded = true;
      state.reading = false;
      state.sent++;
    } else if (character === '\t') {
      state.line += ' ';  // white space to the reader either way, and one column
      echo(' ');
    } else if (isPrintableAscii(character)) {
      state.line += character;
      echo(character);
    }
    // Other control characters (and Ctrl-D within a line) do nothing.
  }
  if (refused.length > 0) actions.push({kind: 'refuse', text: refused.join('')});
  return actions;
}

// The line as it stands on the screen while it is echoed, '' while it is
// typed ahead unseen.
export function shownLine(state) {
  return state.reading ? shown(state.line) : '';
}

// The program waits for a line and has taken `received` of the lines sent.
// Once it has them all, the line typed ahead so far is shown and the typing
// is echoed from now on; otherwise a line is still on its way to it.
export function startRead(state, received) {
  if (received < state.sent || state.inputEnded || state.reading) return [];
  state.reading = true;
  return state.line === '' ? [] : [{kind: 'echo', text: shown(state.line)}];
}
