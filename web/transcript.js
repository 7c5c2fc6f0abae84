// The dialogue as lines of text, for a screen reader: what the terminal
// shows, taken from what the page writes to it, with no rows and no
// wrapping. The page writes the program's output (CR LF line ends), the echo
// of typing (characters, and BS, space, BS to take one back), and, when the
// width changes under a typed line, BS over the line, ESC [ J, and the line
// again; any other escape sequence changes no text.

export const transcriptLines = 10000;  // as many as the terminal keeps

// lines: every line so far, the last one still being written; column: where
// the next character goes in it.
export function createTranscript() {
  return {lines: [''], column: 0, afterEscape: ''};
}

// The length of the escape sequence at the start of `text` ('' if it is
// still incomplete), as a terminal reads CSI and two-character sequences.
function escapeLength(text) {
  if (text.length < 2) return 0;
  if (text[1] !== '[') return 2;
  for (let end = 2; end < text.length; end++) {
    const code = text.charCodeAt(end);
    if (code >= 0x40 && code <= 0x7e) return end + 1;
  }
  return 0;
}

// Writes a run of printable characters at the column, over what was there.
function writeCharacters(state, characters) {
  const last = state.lines.length - 1;
  const line = state.lines[last];
  const before = line.slice(0, state.column).padEnd(state.column, ' ');
  state.lines[last] = before + characters + line.slice(state.column + characters.length);
  state.column += characters.length;
}

// Where the run of printable characters from `start` ends: a line of output
// is written in one piece, not a character at a time.
function printableEnd(text, start) {
  let end = start;
  while (end < text.length && text[end] >= ' ') end++;
  return end;
}

function carryOutEscape(state, sequence) {
  // ESC [ J (or 0 J): the rest of the line goes.
  if (sequence === '\x1b[J' || sequence === '\x1b[0J') {
    const last = state.lines.length - 1;
    state.lines[last] = state.lines[last].slice(0, state.column);
  }
}

// Takes one write to the terminal. Returns the lines it ended, in order, as
// they read (blanks at the end left out).
export function feedTranscript(state, text) {
  const ended = [];
  const rest = state.afterEscape + text;
  state.afterEscape = '';
  for (let index = 0; index < rest.length; index++) {
    const character = rest[index];
    if (character === '\x1b') {
      const length = escapeLength(rest.slice(index));
      if (length === 0) {
        state.afterEscape = rest.slice(index);  // its end comes with the next write
        break;
      }
      carryOutEscape(state, rest.slice(index, index + length));
      index += length - 1;
    } else if (character === '\n') {
      const line = state.lines[state.lines.length - 1].trimEnd();
      state.lines[state.lines.length - 1] = line;
      ended.push(line);
      state.lines.push('');
      state.column = 0;
      if (state.lines.length > transcriptLines) state.lines.shift();
    } else if (character === '\r') {
      state.column = 0;
    } else if (character === '\b') {
      state.column = Math.max(0, state.column - 1);
    } else if (character >= ' ') {
      const end = printableEnd(rest, index);
      writeCharacters(state, rest.slice(index, end));
      index = end - 1;
    }
  }
  return ended;
}

// What a screen reader is told of an ended line: a count, in the program's
// words and in plain ones, or an error; nothing for the rest.
export function spokenLine(line) {
  const count = /^類数 = (\d+)$/.exec(line);
  if (count !== null) return {kind: 'result', japanese: line, plain: `class number ${count[1]}`};
  if (/error/i.test(line)) return {kind: 'error', text: line};
  return null;
}
