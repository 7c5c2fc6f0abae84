// The terminal's line discipline, as a console driver keeps it: typed text is
// echoed and edited in a line of its own, and only Enter hands the line to the
// program. It works on plain values and returns what the page is to do, so
// that it runs the same under node's test runner.
//
// Actions, in the order they are to be carried out:
//   {kind: 'echo', text}      write text to the terminal
//   {kind: 'send', bytes}     deliver bytes (a Uint8Array) to the program
//   {kind: 'end-input'}       the input has ended: the program's next read gets 0
//   {kind: 'interrupt'}       Ctrl-C: end the run at once
//   {kind: 'refuse', text}    characters that cannot be typed (not ASCII)

const ctrl_c = '\x03';
const ctrl_d = '\x04';
const ctrl_z = '\x1a';
const escape = '\x1b';

export function createLineDiscipline() {
  // line: what has been typed since the last Enter; inputEnded: after Ctrl-Z
  // or Ctrl-D nothing more is delivered; afterReturn: a LF right after a CR is
  // the same line end (pasted CR LF text).
  return {line: '', inputEnded: false, afterReturn: false};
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

// Takes one chunk of typed or pasted text (xterm's onData), character by
// character, as if each had been typed in turn.
export function takeTypedText(state, text) {
  const actions = [];
  const refused = [];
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
    if (state.inputEnded) continue;  // the program reads no more
    if (character === '\r' || character === '\n') {
      if (character === '\n' && afterReturn) continue;
      state.afterReturn = character === '\r';
      actions.push({kind: 'echo', text: '\r\n'}, {kind: 'send', bytes: asciiBytes(state.line + '\r\n')});
      state.line = '';
    } else if (character === '\x7f' || character === '\b') {
      if (state.line.length > 0) {
        state.line = state.line.slice(0, -1);
        actions.push({kind: 'echo', text: '\b \b'});
      }
    } else if ((character === ctrl_z || character === ctrl_d) && state.line === '') {
      // Ctrl-Z goes to the program, whose reader ends the input at it, as on
      // a DOS console; Ctrl-D ends the input here, as on a POSIX terminal.
      state.inputEnded = true;
      actions.push({kind: 'echo', text: character === ctrl_z ? '^Z\r\n' : '^D\r\n'});
      actions.push(character === ctrl_z ? {kind: 'send', bytes: asciiBytes(ctrl_z)} : {kind: 'end-input'});
    } else if (character === '\t') {
      state.line += ' ';  // white space to the reader either way, and one column
      actions.push({kind: 'echo', text: ' '});
    } else if (isPrintableAscii(character)) {
      state.line += character;
      actions.push({kind: 'echo', text: character});
    } else if (character.codePointAt(0) > 0x7f) {
      refused.push(character);
    }
    // Other control characters (and Ctrl-Z or Ctrl-D within a line) do nothing.
  }
  if (refused.length > 0) actions.push({kind: 'refuse', text: refused.join('')});
  return actions;
}
