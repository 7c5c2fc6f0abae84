// The table of results: a list of D counted by the program in workers of its
// own (the terminal stays free), fed the list and read off its output as the
// README's awk line reads it, shown in the order given and offered as CSV.
// Its workers are started ahead, each program waiting at its first prompt,
// its standard output a file, as in `classno < list > file`.
import {startProgram} from './program_run.js';

// The reader takes at most this many digits as one number; a longer run is
// read as two numbers.
const readerDigits = 65535;
const twoTo32 = 4294967296;

// The 32-bit value that the reader stores for a run of digits.
function storedValue(digits) {
  if (digits.length <= 15) {
    const value = Number(digits) % twoTo32;
    return value >= twoTo32 / 2 ? value - twoTo32 : value;
  }
  return Number(BigInt.asIntN(32, BigInt(digits)));
}

// A token as a message names it: a long one cut in its middle.
function named(token) {
  return token.length <= 24 ? `"${token}"` : `"${token.slice(0, 12)}…${token.slice(-8)}"`;
}

// A D the dialogue counts: digits, at most a plus sign before them, no more
// digits than the reader takes as one number, whose value modulo 2^32 is
// positive as a 32-bit number (0 and the negative values end the dialogue
// instead). The program is sent each D as the value it would store, so that
// every token is one read of the program.
export function parseTableInput(text) {
  const tokens = text.split(/\s+/).filter((token) => token !== '');
  const values = [];
  for (const [index, token] of tokens.entries()) {
    const length = token.length <= 24 ? '' : `, ${token.length} characters`;
    const which = `${named(token)} (number ${index + 1}${length})`;
    if (!/^\+?\d+$/.test(token)) return {error: `${which} is not a D that is counted: digits only, a + at most`};
    const digits = token.replace('+', '');
    if (digits.length > readerDigits) {
      return {error: `${which} has more than ${readerDigits} digits, which the program reads as two numbers`};
    }
    const value = storedValue(digits);
    if (value <= 0) return {error: `${which} is not a D that is counted: ${value} modulo 2^32 ends the dialogue`};
    values.push(String(value));
  }
  return {tokens, values};
}

// A result line ends in " = " and the count's digits.
const resultLine = / = (\d+)$/;

// The counts in a program's output, which comes in batches cut anywhere: a
// line cut between two batches is read once it is whole.
export function createCountReader() {
  return {partial: ''};
}

export function readCounts(reader, text) {
  const lines = (reader.partial + text).split('\r\n');
  reader.partial = lines.pop();
  const counts = [];
  for (const line of lines) {
    const match = resultLine.exec(line);
    if (match !== null) counts.push(Number(match[1]));
  }
  return counts;
}

// Workers at most, whatever the processor: each holds a program and its
// memory (16 MiB).
export const mostWorkers = 8;
// No worker gets fewer D than this, but the first.
const leastBlock = 100;

export function workersFor(size, cores) {
  return Math.max(1, Math.min(mostWorkers, cores, Math.ceil(size / leastBlock)));
}

// Blocks of D number `from` to `to` (not included), one a worker, in order
// and without a gap (as GNU parallel --pipe -k cuts a batch).
export function blocksOf(size, workers) {
  const blocks = [];
  for (let i = 0; i < workers; i++) {
    blocks.push([Math.floor(size * i / workers), Math.floor(size * (i + 1) / workers)]);
  }
  return blocks;
}

export function csvText(tokens, counts) {
  return 'D,count\n' + tokens.map((token, index) => `${token},${counts[index] ?? ''}\n`).join('');
}

const drawInterval = 200;  // milliseconds
// The rows drawn on the page at most: a longer table is whole in its CSV, and
// the page's thread stays free for the terminal.
export const shownRows = 5000;

const cores = () => navigator.hardwareConcurrency || 2;

const encoder = new TextEncoder();
const lineOf = (value) => ({bytes: encoder.encode(value + '\r\n'), echo: ''});
const warmUpValues = Array.from({length: 20}, (_, index) => String(2147483647 - 97 * index));

// The page's one table: its elements, the list being counted (null before
// the first and after a refused one), and the programs started ahead, each
// at its first prompt.
let view = null;
let job = null;
const waiting = [];

// A program for the table, its output read for counts; it takes a block of a
// job once one is given to it. It counts a few D first, whose counts are
// dropped: by the first Count the worker's own code is compiled for the work
// (a first table of 3,000 D took 1.25 times as long without).
function startTableProgram() {
  const slot = {reader: createCountReader(), block: null, ready: false, dropped: warmUpValues.length};
  slot.program = startProgram({
    output(text) {
      const counts = readCounts(slot.reader, text);
      const dropped = Math.min(slot.dropped, counts.length);
      slot.dropped -= dropped;
      if (slot.block !== null) takeCounts(slot, counts.slice(dropped));
    },
    read() { slot.ready = true; },
    end(status, reason) { programEnded(slot, status, reason); },
  }, {outputIsFile: true});
  slot.program.send(warmUpValues.map(lineOf));
  return slot;
}

function fillWaiting() {
  while (waiting.length < workersFor(Infinity, cores())) waiting.push(startTableProgram());
}

function takeCounts(slot, counts) {
  for (const count of counts) {
    if (slot.next === slot.to || slot.block !== job) return;
    job.counts[slot.next] = count;
    job.fresh.push(slot.next++);
    job.done++;
  }
  if (job.done === job.tokens.length) showCounts();
  // Drawn five times a second at most: the page's thread stays free for the
  // terminal even with a table of many thousand rows.
  else if (job.drawTimer === null) job.drawTimer = setTimeout(() => requestAnimationFrame(showCounts), drawInterval);
}

function programEnded(slot, status, reason) {
  const index = waiting.indexOf(slot);
  if (index >= 0) waiting.splice(index, 1);
  if (job === null || slot.block !== job || job.stopped || job.finishedAt !== undefined) return;
  slot.ended = true;
  if (status !== 0) stop(`The program ended with status ${status}${reason ? `: ${reason}` : ''}.`);
  else if (slot.next < slot.to) stop(`The program ended before ${named(job.tokens[slot.next])} was counted.`);
  // Whatever happened, a table with no program left is not left counting.
  else if (job.slots.every((each) => each.ended) && job.done < job.tokens.length) {
    stop(`The programs ended with ${job.done} of ${job.tokens.length} D counted.`);
  }
}

function showCounts() {
  if (job === null || job.finishedAt !== undefined) return;
  if (job.drawTimer !== null) clearTimeout(job.drawTimer);
  job.drawTimer = null;
  for (const index of job.fresh) {
    if (index < shownRows) view.body.rows[index].cells[1].textContent = String(job.counts[index]);
  }
  job.fresh = [];
  view.progress.value = job.done;
  const more = job.tokens.length > shownRows ? ` (the first ${shownRows} shown; the CSV has them all)` : '';
  if (job.done === job.tokens.length) finish(`Counted ${job.tokens.length} D${more}.`);
  else if (!job.stopped) view.status.textContent = `Counting: ${job.done} of ${job.tokens.length}.`;
}

// D number `from` to `to` (not included) as the input of a program, all sent
// at once: its count lines come in their order.
function giveBlock(slot, [from, to], values) {
  Object.assign(slot, {block: job, next: from, to});
  const lines = [];
  for (let index = from; index < to; index++) lines.push(lineOf(values[index]));
  slot.program.send([...lines, {end: true, echo: ''}]);
}

function finish(words) {
  view.status.textContent = words;
  view.countButton.disabled = false;
  view.stopButton.disabled = true;
  view.downloadButton.disabled = job.done === 0;
  job.finishedAt = performance.now();
  fillWaiting();
}

function stop(words) {
  if (job === null || job.stopped || job.finishedAt !== undefined) return;
  job.stopped = true;
  if (job.drawTimer !== null) clearTimeout(job.drawTimer);
  for (const slot of job.slots) slot.program.interrupt();
  finish(words ?? `Stopped after ${job.done} of ${job.tokens.length} D.`);
}

// Nothing of an earlier table stays on offer beside a list that is refused.
function clearTable(words) {
  job = null;
  view.body.replaceChildren();
  view.progress.max = 1;
  view.progress.value = 0;
  view.downloadButton.disabled = true;
  view.status.textContent = words;
}

function drawRows(tokens) {
  const rows = document.createDocumentFragment();
  for (const token of tokens.slice(0, shownRows)) {
    const row = document.createElement('tr');
    row.append(document.createElement('td'), document.createElement('td'));
    row.cells[0].textContent = token;
    rows.append(row);
  }
  view.body.replaceChildren(rows);
}

function countList() {
  const parsed = parseTableInput(view.input.value);
  if (parsed.error !== undefined || parsed.tokens.length === 0) {
    clearTable(parsed.error ?? 'Nothing to count: type or paste D in the box.');
    return;
  }
  const {tokens, values} = parsed;
  job = {tokens, counts: [], done: 0, fresh: [], drawTimer: null, stopped: false,
    startedAt: performance.now(), slots: []};
  // The programs first: they count while the table is drawn.
  for (const block of blocksOf(tokens.length, workersFor(tokens.length, cores()))) {
    const slot = waiting.shift() ?? startTableProgram();
    job.slots.push(slot);
    giveBlock(slot, block, values);
  }
  drawRows(tokens);
  view.progress.max = tokens.length;
  view.progress.value = 0;
  view.status.textContent = `Counting: 0 of ${tokens.length}.`;
  view.countButton.disabled = true;
  view.stopButton.disabled = false;
  view.downloadButton.disabled = true;
}

function download() {
  const blob = new Blob([csvText(job.tokens, job.counts)], {type: 'text/csv'});
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = 'counts.csv';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// elements: input, countButton, stopButton, downloadButton, progress,
// status, body (the table's tbody).
export function setUpTable(elements) {
  view = elements;
  view.countButton.addEventListener('click', countList);
  view.stopButton.addEventListener('click', () => stop());
  view.downloadButton.addEventListener('click', download);
  return {
    // Starts the programs ahead of the first Count, once the page is idle.
    prepare() {
      if (typeof requestIdleCallback === 'function') requestIdleCallback(fillWaiting, {timeout: 1000});
      else setTimeout(fillWaiting, 200);
    },
    // For the page's own measurements: whether the programs wait ready, and
    // milliseconds from Count to the full table.
    get readyPrograms() { return waiting.filter((slot) => slot.ready).length; },
    get mostPrograms() { return workersFor(Infinity, cores()); },
    get lastTime() { return job?.finishedAt === undefined ? undefined : job.finishedAt - job.startedAt; },
  };
}
