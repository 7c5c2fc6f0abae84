// The page's logic without a browser: the line discipline, the decoding of
// the program's Shift-JIS bytes, the words for an exit status, the
// terminal's size, its text for "Copy all" and the table of results.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {createLineDiscipline, shownLine, startRead, takeTypedText} from '../../web/line_discipline.js';
import {createOutputDecoders, decodeOutput, finishOutput} from '../../web/output_decoder.js';
import {
  blocksOf, createCountReader, csvText, mostWorkers, parseTableInput, readCounts, workersFor,
} from '../../web/results_table.js';
import {describeStatus, endLine} from '../../web/run_status.js';
import {fitTerminal, widestLine} from '../../web/terminal_fit.js';
import {joinRows} from '../../web/terminal_text.js';

// What the program receives, what the terminal shows at once and what the
// program's thread writes when it reads each line, for typed chunks, with a
// program that waits for a line after each chunk (the typing is echoed).
function collect(actions, result) {
  for (const action of actions) {
    if (action.kind === 'send') {
      result.sent += String.fromCharCode(...action.bytes);
      result.echoed += action.echo;
    } else if (action.kind === 'echo') {
      result.echoed += action.text;
    } else {
      result.other.push(action);
    }
  }
  return result;
}

const emptyResult = () => ({sent: '', echoed: '', other: []});

function typeChunks(chunks, state = createLineDiscipline()) {
  const result = emptyResult();
  result.state = state;
  for (const chunk of chunks) {
    collect(startRead(state, state.sent), result);
    collect(takeTypedText(state, chunk), result);
  }
  return result;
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
    ['Ctrl-Z stands in the line and goes with it at Enter', ['\x1a', '\r'], '\x1a\r\n', '^Z\r\n'],
    ['Ctrl-Z after a number goes with it', ['23\x1a\r'], '23\x1a\r\n', '23^Z\r\n'],
    ['Backspace takes back a ^Z whole', ['2\x1a\x7f3\r'], '23\r\n', '2^Z\b\b  \b\b3\r\n'],
    ['Ctrl-D at a line start delivers nothing more', ['5\r', '\x04', '6\r'], '5\r\n', '5\r\n^D\r\n'],
    ['Ctrl-D within a line does nothing', ['2\x043\r'], '23\r\n', '23\r\n'],
    ['Ctrl-C ends everything typed after it', ['12\x0334\r'], '', '12^C'],
    ['the rest of a chunk after Enter is typed ahead', ['1\r2\x7f3\r4'], '1\r\n3\r\n', '1\r\n3\r\n'],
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
    assert.deepEqual(other, [{kind: 'end-input', echo: ''}]);
    assert.equal(state.inputEnded, true);
  });

  test('Ctrl-C interrupts even after the input has ended', () => {
    const {other} = typeChunks(['\x04', '\x03']);
    assert.deepEqual(other, [{kind: 'end-input', echo: ''}, {kind: 'interrupt'}]);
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

describe('type-ahead', () => {
  test('lines typed while the program is busy go at once, each with its echo for the read', () => {
    const state = createLineDiscipline();
    const actions = takeTypedText(state, '23\r163\r\n7');
    assert.deepEqual(actions.map((action) => [action.kind, action.echo]), [['send', '23\r\n'], ['send', '163\r\n']]);
    assert.deepEqual(actions.map((action) => String.fromCharCode(...action.bytes)), ['23\r\n', '163\r\n']);
    // The program reads the first line and asks again: the second is on its
    // way, so nothing is shown yet.
    assert.deepEqual(startRead(state, 1), []);
    // It has both: the 7 typed ahead is shown, and the typing echoed from now on.
    assert.deepEqual(startRead(state, 2), [{kind: 'echo', text: '7'}]);
    const rest = collect(takeTypedText(state, '1\r'), emptyResult());
    assert.deepEqual([rest.echoed, rest.sent], ['1\r\n', '71\r\n']);
    assert.deepEqual(startRead(state, 3), [], 'nothing typed ahead');
  });

  test('editing keys typed ahead act on the line they were typed in; its echo is the result', () => {
    const state = createLineDiscipline();
    const result = collect(takeTypedText(state, '291\x7f\x7f3\r\x7f5\r2\x1a\r'), emptyResult());
    assert.equal(result.sent, '23\r\n5\r\n2\x1a\r\n');
    assert.equal(result.echoed, '23\r\n5\r\n2^Z\r\n');
  });

  test('a CR LF split between a busy program and a waiting one is one line end', () => {
    const state = createLineDiscipline();
    const first = collect(takeTypedText(state, '1\r'), emptyResult());
    collect(startRead(state, 1), first);
    const second = collect(takeTypedText(state, '\n2\r'), emptyResult());
    assert.deepEqual([first.sent, second.sent], ['1\r\n', '2\r\n']);
    assert.equal(second.echoed, '2\r\n');
  });

  test('Ctrl-C acts at once on text typed ahead', () => {
    const state = createLineDiscipline();
    const actions = takeTypedText(state, '5\x03');
    assert.deepEqual(actions, [{kind: 'echo', text: '^C'}, {kind: 'interrupt'}]);
  });

  test('Ctrl-D typed ahead at a line start ends the input there, echoed when it is read', () => {
    const state = createLineDiscipline();
    const actions = takeTypedText(state, '5\r\x04' + '6\r');
    assert.deepEqual(actions.map((action) => [action.kind, action.echo]), [['send', '5\r\n'], ['end-input', '^D\r\n']]);
    assert.deepEqual(startRead(state, 2), [], 'no read after the end');
  });

  test('the line on the screen: nothing while typed ahead, its echo once the program waits', () => {
    const state = createLineDiscipline();
    takeTypedText(state, '2\x1a');
    assert.equal(shownLine(state), '');
    startRead(state, 0);
    assert.equal(shownLine(state), '2^Z');
  });

  test('non-ASCII is refused when it is typed, busy or not', () => {
    const state = createLineDiscipline();
    assert.deepEqual(takeTypedText(state, '2３3'), [{kind: 'refuse', text: '３'}]);
    assert.deepEqual(startRead(state, 0), [{kind: 'echo', text: '23'}]);
  });

  test('a pasted batch of 1,000 lines goes whole, in order, each line its own echo', () => {
    const lines = Array.from({length: 1000}, (_, index) => String(2147483647 - index));
    const state = createLineDiscipline();
    const actions = takeTypedText(state, lines.join('\r\n') + '\r\n');
    assert.equal(actions.length, 1000);
    assert.deepEqual(actions.map((action) => action.echo), lines.map((line) => line + '\r\n'));
    assert.equal(state.sent, 1000);
  });
});

describe('terminal size', () => {
  // A cell of 0.6 × 1.17 font sizes, as DejaVu Sans Mono's.
  const cases = [
    // [room in CSS px (width, height), font size, columns, rows]
    [[1232, 690], 16, 80, 30],
    [[374, 734], 14, 44, 30],   // a phone upright: the widest line fits
    [[828, 280], 16, 80, 14],   // a phone on its side: rows to the height
    [[200, 60], 8, 44, 8],      // too small: the least font and rows
  ];
  for (const [[width, height], fontSize, columns, rows] of cases) {
    test(`${width} x ${height} px: ${columns} columns of ${rows} rows at ${fontSize} px`, () => {
      assert.deepEqual(fitTerminal(width, height, 0.6, 1.17), {fontSize, columns, rows});
    });
  }

  test('the widest line fits whenever the font can shrink far enough', () => {
    for (let width = 212; width <= 1400; width += 7) {
      const {fontSize, columns} = fitTerminal(width, 600, 0.6, 1.17);
      assert.ok(columns >= widestLine && columns * fontSize * 0.6 <= width, `width ${width}`);
    }
  });
});

describe('copy all', () => {
  test('wrapped rows join into their line; blanks at the ends go', () => {
    const rows = [
      {text: 'input D = 0000000000', isWrapped: false},
      {text: '00023               ', isWrapped: true},
      {text: '                    ', isWrapped: false},
      {text: '類数 = 3            ', isWrapped: false},
      {text: '                    ', isWrapped: false},
    ];
    assert.equal(joinRows(rows), 'input D = 000000000000023\n\n類数 = 3');
  });

  test('a blank at a wrap belongs to the line', () => {
    assert.equal(joinRows([{text: 'ab ', isWrapped: false}, {text: 'cd', isWrapped: true}]), 'ab cd');
  });
});

describe('table of results', () => {
  test('D are taken between any white space, as given', () => {
    assert.deepEqual(parseTableInput(' 23\n163\t+7\r\n4294967301  '),
        {tokens: ['23', '163', '+7', '4294967301'], values: ['23', '163', '7', '5']});
  });

  test('what the dialogue would not count is named', () => {
    const cases = [
      ['23 0 7', '"0" (number 2)'],
      ['-5', '"-5" (number 1)'],
      ['1 2 abc', '"abc" (number 3)'],
      ['12abc', '"12abc" (number 1)'],
      ['4294967296', '"4294967296" (number 1)'],  // 0 modulo 2^32
      ['2147483648', '"2147483648" (number 1)'],  // negative as 32 bits
      // A minus sign, even where the dialogue would count its value (5).
      ['-4294967291 23', '"-4294967291" (number 1)'],
      ['23 +-5', '"+-5" (number 2)'],
      ['+', '"+" (number 1)'],
    ];
    for (const [text, named] of cases) {
      assert.match(parseTableInput(text).error, new RegExp(named.replace(/[()+]/g, '\\$&')), text);
    }
  });

  test('each token is one D: sent as the value the program stores, or refused if it would read two', () => {
    const accepted = [
      ['+007', '7'], ['4294967301', '5'], ['99999999999', '1215752191'], ['2147483647', '2147483647'],
      ['0'.repeat(65533) + '23', '23'], ['0'.repeat(65532) + '523', '523'], ['+' + '0'.repeat(65534) + '7', '7'],
      ['1' + '0'.repeat(31) + '7', String(Number(BigInt.asIntN(32, 10n ** 32n + 7n)))],
    ];
    const tokens = accepted.map(([token]) => token);
    assert.deepEqual(parseTableInput(tokens.join(' ')), {tokens, values: accepted.map(([, value]) => value)});
    // 65,537 digits: the program would read 5 and 23; with a 0 after them,
    // the dialogue would end there.
    for (const token of ['0'.repeat(65534) + '523', '0'.repeat(65534) + '50', '+' + '0'.repeat(65535) + '7']) {
      const {error} = parseTableInput(`${token} 23 47 71`);
      assert.match(error ?? '', /\(number 1, \d+ characters\) has more than 65535 digits/, token.slice(-4));
      assert.ok(error.length < 200, 'the token shortened in the message');
    }
  });

  test('the counts of output cut anywhere: a line cut between two batches read once whole', () => {
    const output = '\x97\xde\x90\x94 = 3\r\n \r\nbanner\r\n \r\ninput D = Sat Jan 02 12:00:00 2027\r\n\r\n' +
        'Sat Jan 02 12:00:00 2027\r\n\r\n\x97\xde\x90\x94 = 19865\r\n \r\n\x97\xde\x90\x94 = 10464\r\n';
    const whole = [3, 19865, 10464];
    for (let cut = 0; cut <= output.length; cut++) {
      const reader = createCountReader();
      assert.deepEqual([...readCounts(reader, output.slice(0, cut)), ...readCounts(reader, output.slice(cut))], whole,
          `cut at ${cut}`);
    }
    for (let size = 1; size <= 8; size++) {
      const reader = createCountReader();
      const counts = [];
      for (let at = 0; at < output.length; at += size) counts.push(...readCounts(reader, output.slice(at, at + size)));
      assert.deepEqual(counts, whole, `pieces of ${size}`);
    }
  });

  test('the blocks of the workers cover the list in order, without a gap or an overlap', () => {
    for (let size = 1; size <= 1300; size += size < 40 ? 1 : 37) {
      for (let workers = 1; workers <= Math.min(size, mostWorkers); workers++) {
        const blocks = blocksOf(size, workers);
        assert.equal(blocks.length, workers);
        assert.equal(blocks[0][0], 0);
        assert.equal(blocks.at(-1)[1], size);
        for (const [index, [from, to]] of blocks.entries()) {
          assert.ok(from < to, `${size} D, ${workers} workers: block ${index} empty`);
          if (index > 0) assert.equal(from, blocks[index - 1][1], `${size} D, ${workers} workers: block ${index}`);
        }
      }
    }
    // The table of 1000..1201 on three workers: 1067 and 1134 start blocks.
    assert.deepEqual(blocksOf(202, 3), [[0, 67], [67, 134], [134, 202]]);
  });

  test('workers: one for up to 100 D, one more for each 100, as many as the cores at most, 8 at most', () => {
    const cases = [[1, 4, 1], [100, 4, 1], [101, 4, 2], [3000, 4, 4], [3000, 15, 8], [3000, 1, 1], [250, 16, 3],
      [100000, 64, mostWorkers]];
    for (const [size, cores, workers] of cases) assert.equal(workersFor(size, cores), workers, `${size} D, ${cores} cores`);
  });

  test('the CSV has a header and one row a D in the order given', () => {
    assert.equal(csvText(['23', '+7', '163'], [3, 1, 1]), 'D,count\n23,3\n+7,1\n163,1\n');
    assert.equal(csvText(['23', '24'], [3]), 'D,count\n23,3\n24,\n', 'a D not counted (stopped)');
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
