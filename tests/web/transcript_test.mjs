// The dialogue as a screen reader is given it, without a browser: the lines
// the page's writes to the terminal leave, and what is said of each.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {createTranscript, feedTranscript, spokenLine, transcriptLines} from '../../web/transcript.js';

function transcriptOf(writes) {
  const state = createTranscript();
  const ended = writes.flatMap((text) => feedTranscript(state, text));
  return {ended, lines: state.lines};
}

test('the writes the page makes leave the lines the screen shows', () => {
  const cases = [
    {writes: ['\x1b[?45h', 'input D = '], lines: ['input D = ']},
    // The echo, a Backspace (BS, space, BS), the line end from the program.
    {writes: ['input D = ', '2', '4', '\b \b', '3', '\r\n'], lines: ['input D = 23', '']},
    // BS at the line's first column stays there, as on a terminal (the
    // blank after it is the space written there).
    {writes: ['ab', '\b \b', '\b \b', '\b \b', 'c'], lines: ['c ']},
    // A change of width: the typed line off, the rest cleared, the line again.
    {writes: ['input D = 1234', '\b\b\b\b\x1b[J', '1234'], lines: ['input D = 1234']},
    {writes: ['input D = 1234', '\b\b\x1b[J'], lines: ['input D = 12']},
    // An escape sequence split between two writes changes nothing.
    {writes: ['a\x1b[', '?45hb\r\n'], lines: ['ab', '']},
    // A CR alone goes back to the line's start, where the next text overwrites.
    {writes: ['abc\rX'], lines: ['Xbc']},
    // Blanks at the end of an ended line go.
    {writes: ['ab   \r\n\r\n'], lines: ['ab', '', '']},
    {writes: ['^C', '\r\n[ended with status 1: interrupted]\r\n'], lines: ['^C', '[ended with status 1: interrupted]', '']},
  ];
  for (const {writes, lines} of cases) {
    assert.deepEqual(transcriptOf(writes).lines, lines, JSON.stringify(writes));
  }
  assert.deepEqual(transcriptOf(['x\r\n', 'input D = 23\r\n', '類数 = 3\r\n', 'tail']).ended,
      ['x', 'input D = 23', '類数 = 3']);
});

test('a write in one piece leaves the lines that its characters one at a time leave', () => {
  const texts = [
    'abcdef\rXY', 'abc\b\bXYZW', 'ab\rabcdefg\r\n', 'input D = 1234\b\b\x1b[J56\r\n類数 = 3\r\n',
    'a\x1b[?45hbc\x1b[Jd\r\n\r\ne', 'x\b\b\b\byz', '12345\r\x1b[J9\r\n', '類数\b\bab = 1\r\n',
  ];
  for (const text of texts) {
    assert.deepEqual(transcriptOf([text]), transcriptOf([...text]), JSON.stringify(text));
  }
  assert.deepEqual(transcriptOf(['abcdef\rXY']).lines, ['XYcdef']);
  assert.deepEqual(transcriptOf(['abc\b\bXYZW']).lines, ['aXYZW']);
});

test('the transcript keeps as many lines as the terminal, the newest', () => {
  const state = createTranscript();
  for (let line = 1; line <= transcriptLines + 5; line++) feedTranscript(state, `${line}\r\n`);
  assert.equal(state.lines.length, transcriptLines);
  assert.equal(state.lines[0], '7');
  assert.equal(state.lines[transcriptLines - 2], String(transcriptLines + 5));
});

test('a count is said in the program\'s words and plain ones; an error as it stands; the rest not', () => {
  assert.deepEqual(spokenLine('類数 = 3'), {kind: 'result', japanese: '類数 = 3', plain: 'class number 3'});
  assert.deepEqual(spokenLine('類数 = 1234567'), {kind: 'result', japanese: '類数 = 1234567',
    plain: 'class number 1234567'});
  assert.deepEqual(spokenLine('sqrt: DOMAIN error'), {kind: 'error', text: 'sqrt: DOMAIN error'});
  for (const line of ['', 'input D = 23', '虚二次体の類数計算 V6.66 ( by T.Brovil )', 'Sat Jan 02 14:45:35 2027',
    'input D = 類数 = 3', '[ended with status 0: finished]']) {
    assert.equal(spokenLine(line), null, line);
  }
});
