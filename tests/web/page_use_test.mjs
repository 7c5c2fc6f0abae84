// The page as its users meet it, in headless Chromium: a keyboard alone,
// lines longer than the terminal and a terminal that changes width, copying,
// a phone held both ways, Ctrl-Z, text typed ahead, and the table of results
// against the native build. Needs the site built by `make web` (WEB_SITE),
// `chromium`, and build/classno for the native counts.
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {existsSync, readFileSync} from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {chromium} from 'playwright-core';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(repository, process.env.WEB_SITE ?? 'build-web/site');
const nativeProgram = path.join(repository, 'build/classno');

const banner = '虚二次体の類数計算 V6.66 ( by T.Brovil )';
const finishedLine = '[ended with status 0: finished]';
const interruptedLine = '[ended with status 1: interrupted]';

function findChromium() {
  if (existsSync('/usr/lib/chromium/chromium')) return '/usr/lib/chromium/chromium';
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this name
    }
  }
  throw new Error('no chromium: install it with apt-get install chromium');
}

function startServer() {
  const server = spawn('python3', [path.join(repository, 'web/serve.py'), '--port', '0', '--directory', site, '--quiet'],
      {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let printed = '';
    server.stdout.on('data', (chunk) => {
      printed += chunk;
      const address = printed.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (address) resolve({server, address: address[0]});
    });
    server.on('exit', (code) => reject(new Error(`server ended with ${code}`)));
  });
}

let server;
let address;
let browser;

before(async () => {
  assert.ok(existsSync(path.join(site, 'index.html')), `no page in ${site}: run make web`);
  ({server, address} = await startServer());
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({executablePath: findChromium(), args});
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// The native counts of `values`, read off the output as the README's awk line does.
function nativeCounts(values) {
  const output = execFileSync(nativeProgram, {input: values.join('\n') + '\n', encoding: 'latin1'});
  return [...output.matchAll(/ = (\d+)\r\n/g)].map((match) => Number(match[1]));
}

function needNative(t) {
  if (existsSync(nativeProgram)) return true;
  t.skip('no native build in build/ (make build)');
  return false;
}

const nearTop = (size) => Array.from({length: size}, () => 2147483647 - Math.floor(Math.random() * 1e6));

// The terminal's visible rows, as the DOM renderer holds them.
async function screenRows(page) {
  const rows = await page.$$eval('.xterm-rows > div', (divs) => divs.map((div) => div.textContent));
  const lines = rows.map((row) => row.replace(/\u00a0/g, ' ').trimEnd());
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

async function waitForRows(page, isReady, what) {
  const deadline = Date.now() + 30000;
  let rows = [];
  while (Date.now() < deadline) {
    rows = await screenRows(page);
    if (isReady(rows)) return rows;
    await page.waitForTimeout(20);
  }
  assert.fail(`timed out waiting for ${what}; the screen holds:\n${rows.join('\n')}`);
}

const lastRow = (rows) => rows[rows.length - 1] ?? '';
const atPrompt = (rows) => lastRow(rows) === 'input D =';

async function openPage(t, contextOptions = {}) {
  const context = await browser.newContext({viewport: {width: 1280, height: 800}, ...contextOptions});
  t.after(() => context.close());
  const page = await context.newPage();
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') pageErrors.push(message.text());
  });
  t.after(() => assert.deepEqual(pageErrors, [], 'errors in the page'));
  await page.goto(address);
  await waitForRows(page, atPrompt, 'the first prompt');
  return page;
}

async function paste(page, text) {
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    document.querySelector('.xterm-helper-textarea')
        .dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  }, text);
}

const countAfter = (rows, from) => {
  const result = rows.slice(from).find((row) => row.startsWith('類数 = '));
  return result === undefined ? undefined : Number(result.slice('類数 = '.length));
};

// The rows from the last one that starts with `start` up to the next time
// stamp, joined: a wrapped line as the terminal shows it.
function wrappedLine(rows, start) {
  let from = -1;
  rows.forEach((row, index) => { if (row.startsWith(start)) from = index; });
  assert.ok(from >= 0, `no row starts with ${start}:\n${rows.join('\n')}`);
  let to = from + 1;
  while (to < rows.length && !/^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) /.test(rows[to]) && rows[to] !== '') to++;
  return {line: rows.slice(from, to).join(''), rows: rows.slice(from, to), next: to};
}

describe('keyboard only', () => {
  test('Tab and Shift-Tab leave the terminal and reach every control, focus shown', async (t) => {
    const page = await openPage(t);
    const focused = () => page.evaluate(() => {
      const element = document.activeElement;
      const shown = element.closest('#terminal') ?? element;
      return {id: element.closest('#terminal') ? 'terminal' : element.id, outline: getComputedStyle(shown).outlineStyle};
    });
    assert.equal((await focused()).id, 'terminal');
    const reached = [];
    for (let i = 0; i < 12; i++) {
      await page.keyboard.press('Tab');
      const now = await focused();
      if (now.id === 'terminal' || now.id === '') break;
      assert.notEqual(now.outline, 'none', `no focus ring on #${now.id}`);
      reached.push(now.id);
    }
    assert.deepEqual(reached, ['key-enter', 'key-interrupt', 'key-end', 'copy-all', 'screen-reader',
      'table-input', 'table-count', 'table-scroll']);
    // Shift-Tab from the first control comes back into the terminal, which
    // still takes typing; Tab typed no blank into the line.
    for (let i = 0; i < 12 && (await focused()).id !== 'key-enter'; i++) await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    const back = await focused();
    assert.equal(back.id, 'terminal');
    assert.notEqual(back.outline, 'none', 'no focus ring on the terminal');
    await page.keyboard.type('23');
    await page.keyboard.press('Enter');
    const rows = await waitForRows(page, (rows) => rows.includes('類数 = 3') && atPrompt(rows), 'the count of 23');
    assert.ok(rows.includes('input D = 23'), rows.join('\n'));
  });

  test('after the end, Tab reaches "Run again", and Enter on it starts a run', async (t) => {
    const page = await openPage(t);
    await page.keyboard.press('Control+C');
    await waitForRows(page, (rows) => lastRow(rows) === interruptedLine, 'the end');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'restart');
    await page.keyboard.press('Enter');
    await waitForRows(page, (rows) => rows.length === 3 && atPrompt(rows), 'a new first prompt');
  });

  test('the Japanese words the page writes itself are marked as Japanese', async (t) => {
    const page = await openPage(t);
    const unmarked = await page.evaluate(() => {
      const found = [];
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
        if (node.parentElement.closest('#terminal')) continue;  // the program's own output
        if (/[\u3040-\u30ff\u4e00-\u9fff]/.test(node.textContent) && node.parentElement.closest('[lang]').lang !== 'ja') {
          found.push(node.textContent);
        }
      }
      return found;
    });
    assert.deepEqual(unmarked, []);
    assert.ok(await page.locator('[lang="ja"]').count() >= 2);
  });
});

describe('the screen is the line that is sent', () => {
  // 66 zeros and 239977 wrap at 80 columns after 70 digits; four Backspaces
  // cross the edge back to the first row.
  test('Backspace across a wrapped line: the screen shows the D that is counted', async (t) => {
    const page = await openPage(t);
    await page.keyboard.type('0'.repeat(66) + '239977');
    for (let i = 0; i < 4; i++) await page.keyboard.press('Backspace');
    const typed = await screenRows(page);
    assert.equal(wrappedLine(typed, 'input D = 0').line, 'input D = ' + '0'.repeat(66) + '23');
    await page.keyboard.type('99');  // 2399 gives 59
    await page.keyboard.press('Enter');
    const rows = await waitForRows(page, (rows) => atPrompt(rows) && rows.some((row) => row.startsWith('類数')), 'a count');
    const echo = wrappedLine(rows, 'input D = 0');
    assert.equal(echo.line, 'input D = ' + '0'.repeat(66) + '2399');
    assert.equal(echo.rows.length, 1, '80 characters: one row again');
    assert.equal(countAfter(rows, echo.next), 59);
  });

  test('edits right across several wrapped rows and a change of width', async (t) => {
    const page = await openPage(t);
    // 240 digits: three rows and more at 80 columns.
    const digits = '0'.repeat(230) + '1000003000';
    await page.keyboard.type(digits);
    await page.setViewportSize({width: 700, height: 800});  // fewer columns: the line reflows
    await page.waitForTimeout(200);
    for (let i = 0; i < 14; i++) await page.keyboard.press('Backspace');  // back into the zeros
    await page.keyboard.type('1000003');
    await page.setViewportSize({width: 1280, height: 800});
    await page.waitForTimeout(200);
    await page.keyboard.press('Backspace');
    await page.keyboard.type('3');
    await page.keyboard.press('Enter');
    const rows = await waitForRows(page, (rows) => atPrompt(rows) && rows.some((row) => row.startsWith('類数')), 'a count');
    const echo = wrappedLine(rows, 'input D = 0');
    assert.equal(echo.line, 'input D = ' + '0'.repeat(226) + '1000003');
    assert.equal(countAfter(rows, echo.next), 105);  // the count of 1000003
  });
});

describe('copy as in Windows Terminal', () => {
  const clipboard = {permissions: ['clipboard-read', 'clipboard-write']};
  const readClipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

  // Drags the mouse over the row that holds `text`.
  async function selectRow(page, text) {
    const box = await page.evaluate((text) => {
      const row = [...document.querySelectorAll('.xterm-rows > div')]
          .find((div) => div.textContent.replace(/\u00a0/g, ' ').trimEnd() === text);
      const rect = row.getBoundingClientRect();
      return {y: rect.top + rect.height / 2, left: rect.left + 1, right: rect.left + text.length * 8 + 40};
    }, text);
    await page.mouse.move(box.left, box.y);
    await page.mouse.down();
    await page.mouse.move(box.right, box.y, {steps: 5});
    await page.mouse.up();
  }

  test('with a selection Ctrl-C, Ctrl-Shift-C and Ctrl-Insert copy and the run goes on', async (t) => {
    const page = await openPage(t, clipboard);
    await page.keyboard.type('23');
    await page.keyboard.press('Enter');
    await waitForRows(page, (rows) => rows.includes('類数 = 3') && atPrompt(rows), 'the count of 23');
    for (const key of ['Control+C', 'Control+Shift+C', 'Control+Insert']) {
      await page.evaluate(() => navigator.clipboard.writeText(''));
      await selectRow(page, '類数 = 3');
      await page.keyboard.press(key);
      await page.waitForFunction(() => navigator.clipboard.readText().then((text) => text !== ''));
      assert.equal((await readClipboard(page)).trimEnd(), '類数 = 3', key);
      assert.match(await page.textContent('#status'), /^Running/, key);
    }
    await page.keyboard.type('163');
    await page.keyboard.press('Enter');
    await waitForRows(page, (rows) => rows.includes('類数 = 1') && atPrompt(rows), 'the count of 163');
    // Without a selection Ctrl-C interrupts.
    await page.keyboard.press('Control+C');
    await waitForRows(page, (rows) => lastRow(rows) === interruptedLine, 'the end');
    // After the end Ctrl-C copies a selection.
    await selectRow(page, '類数 = 1');
    await page.keyboard.press('Control+C');
    await page.waitForFunction(() => navigator.clipboard.readText().then((text) => text.startsWith('類数 = 1')));
  });

  test('"Copy all" copies the whole session, wrapped lines joined', async (t) => {
    const page = await openPage(t, clipboard);
    const long = '0'.repeat(100) + '23';
    await page.keyboard.type(long);
    await page.keyboard.press('Enter');
    const rows = await waitForRows(page, (rows) => atPrompt(rows) && rows.includes('類数 = 3'), 'the count');
    await page.click('#copy-all');
    await page.waitForFunction(() => navigator.clipboard.readText().then((text) => text !== ''));
    const copied = (await readClipboard(page)).split('\n');
    assert.equal(copied[2], `input D = ${long}`);
    assert.deepEqual(copied.slice(3), rows.slice(wrappedLine(rows, 'input D = 0').next));
    assert.deepEqual(copied.slice(0, 2), [banner, '']);
  });
});

describe('a phone', () => {
  const upright = {viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true, deviceScaleFactor: 2};
  const onItsSide = {viewport: {width: 844, height: 390}, hasTouch: true, isMobile: true, deviceScaleFactor: 2};

  test('upright: no horizontal scrolling, the widest line on one row, buttons with labels', async (t) => {
    const page = await openPage(t, upright);
    const layout = await page.evaluate(() => ({
      scrollWidth: document.documentElement.scrollWidth,
      terminal: document.getElementById('terminal').getBoundingClientRect().right,
      inputMode: document.querySelector('.xterm-helper-textarea').getAttribute('inputmode'),
      labels: [...document.querySelectorAll('.keys button')].map((button) => button.getAttribute('aria-label')),
    }));
    assert.ok(layout.scrollWidth <= 390, `the page is ${layout.scrollWidth} px wide`);
    assert.ok(layout.terminal <= 390, `the terminal ends at ${layout.terminal} px`);
    assert.equal(layout.inputMode, 'numeric');
    assert.deepEqual(layout.labels, ['Enter', 'Interrupt (Ctrl-C)', 'End of input (Ctrl-Z)']);
    // The status names no key a phone has not got.
    assert.doesNotMatch(await page.textContent('#status'), /Ctrl|press/i);
    // 34 digits after the prompt: 44 characters, on one row.
    const digits = '0'.repeat(32) + '23';
    await page.keyboard.type(digits);
    await page.tap('#key-enter');
    const rows = await waitForRows(page, (rows) => atPrompt(rows) && rows.includes('類数 = 3'), 'the count of 23');
    assert.ok(rows.includes(`input D = ${digits}`), rows.join('\n'));
    assert.ok(rows.includes(banner));
  });

  test('the on-screen keys: Ctrl-Z and Enter end the input, Enter starts again, Ctrl-C interrupts', async (t) => {
    const page = await openPage(t, upright);
    await page.keyboard.type('7');
    await page.tap('#key-end');
    await page.tap('#key-enter');
    const ended = await waitForRows(page, (rows) => lastRow(rows) === finishedLine, 'the end');
    assert.equal(countAfter(ended, 0), 1);
    assert.doesNotMatch(await page.textContent('#status'), /Ctrl|press/i);
    await page.tap('#key-enter');
    await waitForRows(page, (rows) => rows.length === 3 && atPrompt(rows), 'a new first prompt');
    await page.tap('#key-interrupt');
    await waitForRows(page, (rows) => lastRow(rows) === interruptedLine, 'the interrupt');
  });

  test('on its side: the prompt and the keys are on the screen', async (t) => {
    const page = await openPage(t, onItsSide);
    for (const d of [23, 163, 71]) {
      await page.keyboard.type(String(d));
      await page.tap('#key-enter');
    }
    await waitForRows(page, (rows) => atPrompt(rows) && rows.includes('類数 = 7'), 'the count of 71');
    const seen = await page.evaluate(() => {
      const rows = [...document.querySelectorAll('.xterm-rows > div')];
      const prompt = rows.findLast((row) => row.textContent.startsWith('input D ='));
      return {prompt: prompt.getBoundingClientRect().bottom, keys: document.getElementById('key-enter').getBoundingClientRect().bottom,
        height: innerHeight, scrollWidth: document.documentElement.scrollWidth};
    });
    assert.ok(seen.prompt <= seen.height, `the prompt's bottom at ${seen.prompt} of ${seen.height} px`);
    assert.ok(seen.keys <= seen.height, `the keys' bottom at ${seen.keys} of ${seen.height} px`);
    assert.ok(seen.scrollWidth <= 844);
  });
});

describe('type-ahead', () => {
  test('a pasted batch of 1,000 D: each count under its D, the whole batch in the scrollback', async (t) => {
    if (!needNative(t)) return;
    const values = nearTop(1000);
    const expected = nativeCounts(values);
    const page = await openPage(t, {permissions: ['clipboard-read', 'clipboard-write']});
    await paste(page, values.join('\r\n') + '\r\n0\r\n');
    await waitForRows(page, (rows) => lastRow(rows) === finishedLine, 'the end');
    await page.click('#copy-all');
    await page.waitForFunction(() => navigator.clipboard.readText().then((text) => text.includes('finished]')));
    const lines = (await page.evaluate(() => navigator.clipboard.readText())).split('\n');
    const echoed = [];
    const counted = [];
    for (const line of lines) {
      if (line.startsWith('input D = ')) echoed.push(line.slice('input D = '.length));
      if (line.startsWith('類数 = ')) counted.push(Number(line.slice('類数 = '.length)));
    }
    assert.equal(lines[0], banner, 'the first line is still there');
    assert.deepEqual(echoed, [...values.map(String), '0']);
    assert.deepEqual(counted, expected);
    // Each count stands between its D and the next prompt.
    const firstCount = lines.findIndex((line) => line.startsWith('類数 = '));
    assert.ok(firstCount > lines.indexOf(`input D = ${values[0]}`) && firstCount < lines.indexOf(`input D = ${values[1]}`));
  });

  test('lines typed while a count runs wait for their prompt', async (t) => {
    const page = await openPage(t);
    // Typed in one go, faster than the program reads.
    await page.keyboard.type('99999999\r23\r', {delay: 0});
    const rows = await waitForRows(page, (rows) => atPrompt(rows) && rows.includes('類数 = 3'), 'the count of 23');
    const at = (text) => rows.indexOf(text);
    assert.ok(at('input D = 99999999') < at('類数 = 10464') && at('類数 = 10464') < at('input D = 23') &&
        at('input D = 23') < at('類数 = 3'), rows.join('\n'));
  });
});

describe('the table of results', () => {
  async function countTable(page, values) {
    await page.fill('#table-input', values.join('\n'));
    await page.click('#table-count');
    await page.waitForFunction(() => /^Counted/.test(document.getElementById('table-status').textContent), null,
        {timeout: 60000});
  }

  test('a list of D: the table and its CSV agree with the native build, in the order given', async (t) => {
    if (!needNative(t)) return;
    const values = [...nearTop(300), 23, 163, 1, 4294967301];
    const expected = nativeCounts(values);
    const page = await openPage(t, {acceptDownloads: true});
    await countTable(page, values);
    const table = await page.$$eval('#table-results tbody tr', (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
    assert.deepEqual(table, values.map((value, index) => [String(value), String(expected[index])]));
    const progress = await page.evaluate(() => [document.getElementById('table-progress').value, document.getElementById('table-progress').max]);
    assert.deepEqual(progress, [values.length, values.length]);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#table-download')]);
    assert.equal(download.suggestedFilename(), 'counts.csv');
    const csv = readFileSync(await download.path(), 'utf8');
    assert.equal(csv, 'D,count\n' + values.map((value, index) => `${value},${expected[index]}\n`).join(''));
  });

  test('the terminal stays free while a long table runs, and Stop ends the table', async (t) => {
    const page = await openPage(t);
    await page.fill('#table-input', nearTop(20000).join(' '));
    await page.click('#table-count');
    await page.click('#terminal');
    await page.keyboard.type('23');
    await page.keyboard.press('Enter');
    await waitForRows(page, (rows) => rows.includes('類数 = 3') && atPrompt(rows), 'the count of 23');
    const running = await page.evaluate(() => document.getElementById('table-status').textContent);
    assert.match(running, /^Counting: \d+ of 20000\.$/);
    await page.click('#table-stop');
    const stopped = await page.evaluate(() => document.getElementById('table-status').textContent);
    const done = Number(stopped.match(/^Stopped after (\d+) of 20000 D\.$/)?.[1]);
    assert.ok(done < 20000, stopped);
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => document.getElementById('table-status').textContent), stopped);
    assert.equal(await page.isEnabled('#table-count'), true);
  });

  test('a token that the dialogue would not count is named, and nothing runs', async (t) => {
    const page = await openPage(t);
    await page.fill('#table-input', '23 0 7');
    await page.click('#table-count');
    assert.match(await page.textContent('#table-status'), /"0" \(number 2\)/);
    assert.equal(await page.locator('#table-results tbody tr').count(), 0);
  });
});
