// The page's logic without a browser: the line discipline, the decoding of
// the program's Shift-JIS bytes, and the words for an exit status.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {createLineDiscipline, takeTypedText} from '../../web/line_discipline.js';
import {createOutputDecoders, decodeOutput, finishOutput} from '../../web/output_decoder.js';
import {describeStatus, endLine} from '../../web/run_status.js';

// What the program receives and what the terminal shows for typed chunks.
function typeChunks(chunks, state = createLineDiscipline()) {
  let sent = '';
  let echoed = '';
  const other = [];
  for (const chunk of chunks) {
    for (const action of takeTypedText(state, chunk)) {
      if (action.kind === 'send') sent += String.fromCharCode(...action.bytes);
      else if (action.kind === 'echo') echoed += action.text;
      else other.push(action);
    }
  }
  return {sent, echoed, other, state};
}

describe('line discipline', () => {
  const cases = [
    // [name, typed chunks, delivered to the program, shown in the terminal]
    ['a line goes out only at Enter', ['2', '3'], '', '23'],
    ['Enter sends the line with its line end', ['23', '\r'], '23\r\n', '23\r\n'],
    ['an empty line is still a line', ['\r'], '\r\n', '\r\n'],
    ['Backspace takes back one character', ['291', '\x7f', '\x7f', '3\r'], '23\r\n', '291\b \b\b \b3\r\n'],
    ['Ctrl-H is Backspace too', ['24\b3\r'], '23\r\n', '24\b \b3\r\n'],
    ['Backspace on an empty line does nothing', ['\x7f', '7\r'], '7\r\n', '7\r\n'],
    ['Backspace does not reach a line already sent', ['5\r', '\x7f'], '5\r\n', '5\r\n'],
    ['pasted lines are lines typed in turn', ['23\r163\r0\r'], '23\r\n163\r\n0\r\n', '23\r\n163\r\n0\r\n'],
    ['CR LF in a paste is one line end', ['1\r\n2\r\n'], '1\r\n2\r\n', '1\r\n2\r\n'],
    ['CR LF split between chunks is one line end', ['1\r', '\n2\r'], '1\r\n2\r\n', '1\r\n2\r\n'],
    ['a lone LF is a line end', ['1\n\n'], '1\r\n\r\n', '1\r\n\r\n'],
    ['a tab is taken as a blank', ['1\t2\r'], '1 2\r\n', '1 2\r\n'],
    ['cursor and function keys are ignored', ['1\x1b[D\x1b[3~\x1bOP2\r'], '12\r\n', '12\r\n'],
    ['other control characters are ignored', ['1\x01\x07\x002\r'], '12\r\n', '12\r\n'],
    ['Ctrl-Z at a line start is delivered, then nothing more', ['\x1a', '5\r'], '\x1a', '^Z\r\n'],
    ['Ctrl-D at a line start delivers nothing more', ['5\r', '\x04', '6\r'], '5\r\n', '5\r\n^D\r\n'],
    ['Ctrl-Z or Ctrl-D within a line does nothing', ['2\x1a\x043\r'], '23\r\n', '23\r\n'],
    ['Ctrl-C ends everything typed after it', ['12\x0334\r'], '', '12^C'],
  ];
  for (const [name, chunks, sent, echoed] of cases) {
    test(name, () => {
      const result = typeChunks(chunks);
      assert.equal(result.sent, sent, 'delivered');
      assert.equal(result.echoed, echoed, 'echoed');
    });
  }

  test('Ctrl-D asks for the end of input, once', () => {
    const {other, state} = typeChunks(['\x04', '\x04']);
    assert.deepEqual(other, [{kind: 'end-input'}]);
    assert.equal(state.inputEnded, true);
  });

  test('Ctrl-C interrupts even after the input has ended', () => {
    const {other} = typeChunks(['\x04', '\x03']);
    assert.deepEqual(other, [{kind: 'end-input'}, {kind: 'interrupt'}]);
  });

  test('non-ASCII is refused, named once a chunk, and neither echoed nor sent', () => {
    const {sent, echoed, other} = typeChunks(['2é３', '3\r', '类']);
    assert.equal(sent, '23\r\n');
    assert.equal(echoed, '23\r\n');
    assert.deepEqual(other, [{kind: 'refuse', text: 'é３'}, {kind: 'refuse', text: '类'}]);
  });

  test('a character outside the BMP is refused whole', () => {
    const {echoed, other} = typeChunks(['1😀2']);
    assert.equal(echoed, '12');
    assert.deepEqual(other, [{kind: 'refuse', text: '😀'}]);
  });

  test('a long line is delivered whole, byte for byte', () => {
    const digits = '9'.repeat(5000);
    assert.equal(typeChunks([digits, '\r']).sent, digits + '\r\n');
  });
});

describe('output decoder', () => {
  const label = [0x97, 0xde, 0x90, 0x94, 0x20, 0x3d, 0x20, 0x33];  // 類数 = 3

  test('bytes written one at a time join into their characters', () => {
    const decoders = createOutputDecoders();
    const pieces = label.map((byte) => decodeOutput(decoders, 1, new Uint8Array([byte])));
    assert.deepEqual(pieces, ['', '類', '', '数', ' ', '=', ' ', '3']);
  });

  test('the banner decodes in any split', () => {
    const bytes = [0x8b, 0x95, 0x93, 0xf1, 0x8e, 0x9f, 0x91, 0xcc, 0x82, 0xcc, 0x97, 0xde, 0x90, 0x94,
      0x8c, 0x76, 0x8e, 0x5a, 0x20, 0x56];
    for (let split = 0; split <= bytes.length; split++) {
      const decoders = createOutputDecoders();
      const text = decodeOutput(decoders, 1, new Uint8Array(bytes.slice(0, split))) +
          decodeOutput(decoders, 1, new Uint8Array(bytes.slice(split)));
      assert.equal(text, '虚二次体の類数計算 V', `split after ${split} bytes`);
    }
  });

  test('standard error between a lead and its trail byte stays apart', () => {
    const decoders = createOutputDecoders();
    const shown = [
      decodeOutput(decoders, 1, new Uint8Array([0x97])),
      decodeOutput(decoders, 2, new TextEncoder().encode('sqrt: DOMAIN error\r\n')),
      decodeOutput(decoders, 1, new Uint8Array([0xde])),
    ];
    assert.deepEqual(shown, ['', 'sqrt: DOMAIN error\r\n', '類']);
  });

  test('a lead byte left at the end shows as a replacement character', () => {
    const decoders = createOutputDecoders();
    assert.equal(decodeOutput(decoders, 1, new Uint8Array([0x33, 0x97])), '3');
    assert.equal(finishOutput(decoders), '\ufffd');
  });

  test('CR LF passes through for the terminal', () => {
    const decoders = createOutputDecoders();
    assert.equal(decodeOutput(decoders, 1, new Uint8Array([0x20, 0x0d, 0x0a])), ' \r\n');
  });
});

describe('run status', () => {
  test('statuses in words and as the end line', () => {
    assert.deepEqual([0, 1, -1].map(describeStatus), ['finished', 'interrupted', 'failed']);
    assert.equal(endLine(1), '[ended with status 1: interrupted]');
    assert.equal(endLine(0), '[ended with status 0: finished]');
  });
});
