// The program's worker under node (worker_harness.mjs), with the site's own
// modules: how it hands typed lines to the program's reads, writes their
// echo, tells the page that the program waits, and posts the output in
// batches. Needs the site built by `make web` (WEB_SITE).
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {createCountReader, readCounts} from '../../web/results_table.js';
import {endOfInput, line, programOf, startWorker} from './worker_harness.mjs';

const plain = programOf('classno');
const simd = programOf('classno_simd');

// The result lines' counts: the label 類数 is 97 DE 90 94 in Shift-JIS.
const countsIn = (text) => [...text.matchAll(/\x97\xde\x90\x94 = (\d+)\r\n/g)].map((match) => Number(match[1]));
const prompts = (text) => text.split('input D = ').length - 1;

// Fails instead of waiting for ever.
function within(milliseconds, promise, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`nothing within ${milliseconds} ms: ${what}`)), milliseconds);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

async function atFirstPrompt(program, options) {
  const worker = startWorker(program, options);
  await within(5000, worker.nextMessage((message) => message.reading), 'the first prompt');
  return worker;
}

// The lines typed ahead in one message, then the end of input: the output
// once the program has ended, with status 0.
async function runTypedAhead(program, lines, options) {
  const worker = await atFirstPrompt(program, options);
  worker.send([...lines, endOfInput()]);
  assert.deepEqual(await within(20000, worker.ended, 'the end'), {kind: 'exit', status: 0});
  return worker;
}

// 23 with zeros in front, `size` bytes with its CR LF.
const paddedLine = (size) => '0'.repeat(size - 4) + '23';

describe('the worker hands each line to the program whole', () => {
  for (const [name, program] of [['the plain module', plain], ['the SIMD module', simd]]) {
    test(`lines of 1,023 to 1,025 and 2,047 to 2,049 bytes, one D each, read in parts of 1,024 (${name})`,
        async () => {
          const sizes = [1023, 1024, 1025, 2047, 2048, 2049];
          const worker = await runTypedAhead(program, [...sizes.map((size) => line(paddedLine(size))), line('163')]);
          const output = worker.output();
          assert.deepEqual(countsIn(output), [...sizes.map(() => 3), 1]);
          assert.equal(prompts(output), sizes.length + 2, 'a prompt for each line and one that meets the end');
        });
  }

  test('a line of 1,024 bytes sent while the program waits is one D, and the run goes on', async () => {
    const worker = await atFirstPrompt(plain);
    worker.send([line(paddedLine(1024))]);
    const answer = await within(5000, worker.nextMessage((message) => message.reading), 'the next prompt');
    assert.equal(answer.received, 1);
    assert.deepEqual(countsIn(worker.output()), [3]);
    worker.send([line('7'), endOfInput()]);
    await worker.ended;
    assert.deepEqual(countsIn(worker.output()), [3, 1]);
  });
});

describe('the echo of a line typed ahead', () => {
  test('is written once, when the program reads the line, however many reads the line takes', async () => {
    const long = paddedLine(3000);
    const worker = await runTypedAhead(plain, [line('99999999', '99999999\r\n'), line(long, long + '\r\n')]);
    const output = worker.output();
    assert.equal(output.split(long).length - 1, 1, 'the long line shown once');
    assert.ok(output.includes(`input D = ${long}\r\n`), 'under its prompt');
    assert.ok(output.indexOf('= 10464\r\n') < output.indexOf(long), 'after the answer to the line before');
    assert.deepEqual(countsIn(output), [10464, 3]);
  });

  test('of 1,000 digits after a count: the output kept so far grows to hold it', async () => {
    const sevens = '7'.repeat(1000);
    const worker = await runTypedAhead(plain, [line('2147483647', '2147483647\r\n'), line(sevens, sevens + '\r\n')]);
    const output = worker.output();
    assert.equal(output.split(sevens).length - 1, 1);
    assert.equal(countsIn(output).length, 2);
    assert.equal(countsIn(output)[0], 19865);
  });
});

describe('the page hears each read', () => {
  test('after an empty line, when the program asks again with no output before it', async () => {
    const worker = await atFirstPrompt(plain);
    worker.send([line('')]);
    const read = await within(5000, worker.nextMessage((message) => message.reading), 'the read after an empty line');
    assert.equal(read.received, 1, 'having taken the one line sent');
    assert.deepEqual(read.pieces, []);
    worker.send([line('23'), endOfInput()]);
    await worker.ended;
    assert.deepEqual(countsIn(worker.output()), [3]);
  });
});

describe('the output in batches', () => {
  // Near 2^31, the counts and their lines as the whole output holds them.
  const values = Array.from({length: 400}, (_, index) => String(2147483647 - 331 * index));

  test('standard output as a file: blocks of 1,024 bytes, lines cut between them read whole', async () => {
    const worker = await runTypedAhead(plain, values.map((value) => line(value)), {outputIsTerminal: false});
    const batches = worker.messages.filter((message) => message.kind === 'output')
        .map((message) => message.pieces.filter((piece) => piece.handle === 1)
            .map((piece) => Buffer.from(piece.bytes).toString('latin1')).join(''))
        .filter((text) => text !== '');
    const whole = batches.join('');
    for (const batch of batches.slice(0, -1)) assert.equal(batch.length % 1024, 0, 'whole blocks before the last');
    assert.ok(batches.slice(0, -1).some((batch) => !batch.endsWith('\r\n')), 'a batch that ends within a line');
    const reader = createCountReader();
    const read = batches.flatMap((batch) => readCounts(reader, batch));
    assert.equal(read.length, values.length);
    assert.deepEqual(read, countsIn(whole));
  });

  test('the terminal: every byte in order, each batch cut at a line end or where the program waits', async () => {
    const worker = await runTypedAhead(plain, values.slice(0, 50).map((value) => line(value, value + '\r\n')));
    const output = worker.output();
    assert.equal(prompts(output), 51);
    assert.equal(countsIn(output).length, 50);
    const reader = createCountReader();
    const read = worker.messages.filter((message) => message.kind === 'output')
        .flatMap((message) => readCounts(reader, message.pieces.filter((piece) => piece.handle === 1)
            .map((piece) => Buffer.from(piece.bytes).toString('latin1')).join('')));
    // As the awk line reads them: the echoed lines end in " = " and digits too.
    assert.deepEqual(read, [...output.matchAll(/ = (\d+)\r\n/g)].map((match) => Number(match[1])));
    assert.equal(read.length, 100);
  });
});
