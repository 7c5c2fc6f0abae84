// The table of results: a list of D counted by the program in workers of its
// own (the terminal stays free), fed the list and read off its output as the
// README's awk line reads it, shown in the order given and offered as CSV.
import {startProgram} from './program_run.js';

// A D the dialogue counts: digits, at most a plus sign before them, whose
// value modulo 2^32 is positive as a 32-bit number (0 and the negative values
// end the dialogue instead).
export function parseTableInput(text) {
  const tokens = text.split(/\s+/).filter((token) => token !== '');
  for (const [index, token] of tokens.entries()) {
    const value = /^\+?\d+$/.test(token) ? BigInt.asIntN(32, BigInt(token.replace('+', ''))) : 0n;
    if (value <= 0n) return {error: `"${token}" (number ${index + 1}) is not a D that is counted`};
  }
  return {tokens};
}

const drawInterval = 200;  // milliseconds
// The rows drawn on the page at most: a longer table is whole in its CSV, and
// the page's thread stays free for the terminal.
export const shownRows = 5000;

// A result line ends in " = " and the count's digits.
const resultLine = / = (\d+)$/;

export function csvText(tokens, counts) {
  return 'D,count\n' + tokens.map((token, index) => `${token},${counts[index] ?? ''}\n`).join('');
}

// One worker a core left over, at most 4, each with a block of the list in
// order (as GNU parallel --pipe -k cuts a batch), and no block under 100 D.
function blocksOf(size) {
  const cores = navigator.hardwareConcurrency || 2;
  const workers = Math.max(1, Math.min(4, cores - 1, Math.ceil(size / 100)));
  const blocks = [];
  for (let i = 0; i < workers; i++) {
    blocks.push([Math.floor(size * i / workers), Math.floor(size * (i + 1) / workers)]);
  }
  return blocks;
}

export function setUpTable(elements) {
  const {input, countButton, stopButton, downloadButton, progress, status, body} = elements;
  let job = null;

  function showCounts() {
    job.drawPending = false;
    for (const index of job.fresh) {
      if (index < shownRows) body.rows[index].cells[1].textContent = String(job.counts[index]);
    }
    job.fresh = [];
    progress.value = job.done;
    const more = job.tokens.length > shownRows ? ` (the first ${shownRows} shown; the CSV has them all)` : '';
    if (job.done === job.tokens.length) finish(`Counted ${job.tokens.length} D${more}.`);
    else if (!job.stopped) status.textContent = `Counting: ${job.done} of ${job.tokens.length}.`;
  }

  function takeCount(index, count) {
    job.counts[index] = count;
    job.done++;
    job.fresh.push(index);
    // Drawn five times a second at most: the page's thread stays free for the
    // terminal even with a table of many thousand rows.
    if (!job.drawPending) {
      job.drawPending = true;
      setTimeout(() => requestAnimationFrame(showCounts), drawInterval);
    }
  }

  // The program with D number `from` to `to` (not included) as its input,
  // all sent at once: its count lines come in their order.
  function startWorker(from, to) {
    let next = from;
    let partial = '';
    const program = startProgram({
      output(text) {
        const lines = (partial + text).split('\r\n');
        partial = lines.pop();
        for (const line of lines) {
          const match = resultLine.exec(line);
          if (match !== null && next < to) takeCount(next++, Number(match[1]));
        }
      },
      read() {},
      end(status, reason) {
        if (status !== 0 && !job.stopped) stop(`The program ended with status ${status}${reason ? `: ${reason}` : ''}.`);
      },
    });
    const encoder = new TextEncoder();
    const lines = job.tokens.slice(from, to).map((token) => ({bytes: encoder.encode(token + '\r\n'), echo: ''}));
    program.send([...lines, {end: true, echo: ''}]);
    return program;
  }

  function finish(words) {
    status.textContent = words;
    countButton.disabled = false;
    stopButton.disabled = true;
    downloadButton.disabled = job.done === 0;
    job.finishedAt = performance.now();
  }

  function stop(words) {
    if (job === null || job.stopped || job.finishedAt !== undefined) return;
    job.stopped = true;
    for (const program of job.programs) program.interrupt();
    finish(words ?? `Stopped after ${job.done} of ${job.tokens.length} D.`);
  }

  countButton.addEventListener('click', () => {
    const parsed = parseTableInput(input.value);
    if (parsed.error !== undefined || parsed.tokens.length === 0) {
      status.textContent = parsed.error ?? 'Nothing to count: type or paste D in the box.';
      return;
    }
    const {tokens} = parsed;
    job = {tokens, counts: [], done: 0, fresh: [], drawPending: false, stopped: false,
      startedAt: performance.now(), programs: []};
    // The workers first: they load the program while the table is drawn.
    for (const [from, to] of blocksOf(tokens.length)) job.programs.push(startWorker(from, to));
    const rows = document.createDocumentFragment();
    for (const token of tokens.slice(0, shownRows)) {
      const row = document.createElement('tr');
      row.append(document.createElement('td'), document.createElement('td'));
      row.cells[0].textContent = token;
      rows.append(row);
    }
    body.replaceChildren(rows);
    progress.max = tokens.length;
    progress.value = 0;
    status.textContent = `Counting: 0 of ${tokens.length}.`;
    countButton.disabled = true;
    stopButton.disabled = false;
    downloadButton.disabled = true;
  });

  stopButton.addEventListener('click', () => stop());

  downloadButton.addEventListener('click', () => {
    const blob = new Blob([csvText(job.tokens, job.counts)], {type: 'text/csv'});
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'counts.csv';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });

  // For the page's own measurements: milliseconds from Count to the full table.
  return {get lastTime() { return job?.finishedAt === undefined ? undefined : job.finishedAt - job.startedAt; }};
}
