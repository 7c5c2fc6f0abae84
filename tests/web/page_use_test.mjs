// The page as its users meet it, in headless Chromium and Firefox (driven
// through browsers.mjs, every test once in each engine): a keyboard alone,
// lines longer than the terminal and a terminal that changes width, copying,
// a phone held both ways, Ctrl-Z, text typed ahead, and the table of results
// against the native build. Needs the site built by `make web` (WEB_SITE) and
// build/classno for the native counts. Screenshots at 1280 x 800 and
// 390 x 844 are left in WEB_DIR.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdirSync} from 'node:fs';
import path from 'node:path';

import {
  atPrompt, banner, clickAt, eachEngine, finishedLine, hasTouchScreen, interruptedLine, lastLine,
  openAtPrompt, outputDirectory as outputDir, paste as pasteInto, pause, pressKey, readClipboard, repository,
  screenLines, servedSite, tapAt, textOf, waitForScreen, writeClipboard,
} from './browsers.mjs';

const nativeProgram = path.join(repository, 'build/classno');

const served = servedSite();

// The native counts of `values`, read off the output as the README's awk line does.
function nativeCounts(values) {
  const output = execFileSync(nativeProgram, {input: values.join('\n') + '\n', encoding: 'latin1', maxBuffer: 1 << 26});
  return [...output.matchAll(/ = (\d+)\r\n/g)].map((match) => Number(match[1]));
}

function needNative(t) {
  if (existsSync(nativeProgram)) return true;
  t.skip('no native build in build/ (make build)');
  return false;
}

const nearTop = (size) => Array.from({length: size}, () => 2147483647 - Math.floor(Math.random() * 1e6));

// A page with the first prompt on the screen; options as browsers.mjs takes
// them (viewport, touch, permissions).
function openPage(t, session, options = {}) {
  return openAtPrompt(t, session.browser, served.address, {viewport: {width: 1280, height: 800}, ...options});
}

const paste = (page, text) => pasteInto(page, '.xterm-helper-textarea', text);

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

// The clipboard's text once `isReady` holds for it.
async function clipboardWhen(page, isReady) {
  const deadline = Date.now() + 10000;
  let text = '';
  while (Date.now() < deadline) {
    text = await readClipboard(page);
    if (isReady(text)) return text;
    await pause(50);
  }
  assert.fail(`the clipboard holds ${JSON.stringify(text)}`);
}

const setValue = (page, selector, value) => page.$eval(selector, (node, value) => { node.value = value; }, value);

eachEngine('keyboard only', (session) => {
  session.test('Tab and Shift-Tab leave the terminal and reach every control, focus shown', async (t) => {
    const page = await openPage(t, session);
    const focused = () => page.evaluate(() => {
      const element = document.activeElement;
      const shown = element.closest('#terminal') ?? element;
      return {id: element.closest('#terminal') ? 'terminal' : element.id, outline: getComputedStyle(shown).outlineStyle,
        what: `${element.tagName}.${element.className}`};
    });
    assert.equal((await focused()).id, 'terminal');
    const controls = ['key-enter', 'key-interrupt', 'key-end', 'copy-all', 'screen-reader', 'table-input',
      'table-count', 'table-scroll'];
    const reached = [];
    for (let i = 0; i < controls.length; i++) {
      await page.keyboard.press('Tab');
      const now = await focused();
      assert.notEqual(now.outline, 'none', `no focus ring on #${now.id}`);
      reached.push(now.id);
    }
    assert.deepEqual(reached, controls);
    // Shift-Tab goes back through them into the terminal, which still takes
    // typing; Tab typed no blank into the line. (The page keeps the focus:
    // past its last control it would go to the browser's own controls.)
    for (let i = 0; i < controls.length; i++) await pressKey(page, 'Shift+Tab');
    const back = await focused();
    assert.equal(back.id, 'terminal');
    assert.notEqual(back.outline, 'none', `no focus ring on the terminal (focus on ${back.what})`);
    await page.keyboard.type('23');
    await page.keyboard.press('Enter');
    const rows = await waitForScreen(page, (rows) => rows.includes('類数 = 3') && atPrompt(rows), 'the count of 23');
    assert.ok(rows.includes('input D = 23'), rows.join('\n'));
  });

  session.test('after the end, Tab reaches "Run again", and Enter on it starts a run', async (t) => {
    const page = await openPage(t, session);
    await pressKey(page, 'Control+C');
    await waitForScreen(page, (rows) => lastLine(rows) === interruptedLine, 'the end');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'restart');
    await page.keyboard.press('Enter');
    await waitForScreen(page, (rows) => rows.length === 3 && atPrompt(rows), 'a new first prompt');
  });

  session.test('the Japanese words the page writes itself are marked as Japanese', async (t) => {
    const page = await openPage(t, session);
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
    assert.ok(await page.$$eval('[lang="ja"]', (nodes) => nodes.length) >= 2);
  });
});

eachEngine('the screen is the line that is sent', (session) => {
  // 66 zeros and 239977 wrap at 80 columns after 70 digits; four Backspaces
  // cross the edge back to the first row.
  session.test('Backspace across a wrapped line: the screen shows the D that is counted', async (t) => {
    const page = await openPage(t, session);
    await page.keyboard.type('0'.repeat(66) + '239977');
    for (let i = 0; i < 4; i++) await page.keyboard.press('Backspace');
    // The keys reach the screen in a frame or so: waited for, not read at once.
    const shown = 'input D = ' + '0'.repeat(66) + '23';
    await waitForScreen(page, (lines) => lines.some((line) => line.startsWith('input D = 0')) &&
        wrappedLine(lines, 'input D = 0').line === shown, `the line after Backspace: ${shown}`);
    await page.keyboard.type('99');  // 2399 gives 59
    await page.keyboard.press('Enter');
    const rows = await waitForScreen(page, (rows) => atPrompt(rows) && rows.some((row) => row.startsWith('類数')), 'a count');
    const echo = wrappedLine(rows, 'input D = 0');
    assert.equal(echo.line, 'input D = ' + '0'.repeat(66) + '2399');
    assert.equal(echo.rows.length, 1, '80 characters: one row again');
    assert.equal(countAfter(rows, echo.next), 59);
  });

  session.test('edits right across several wrapped rows and a change of width', async (t) => {
    const page = await openPage(t, session);
    // 240 digits: three rows and more at 80 columns.
    const digits = '0'.repeat(230) + '1000003000';
    await page.keyboard.type(digits);
    await page.setViewport({width: 500, height: 800});  // fewer columns: the line reflows
    await pause(200);
    for (let i = 0; i < 14; i++) await page.keyboard.press('Backspace');  // back into the zeros
    await page.keyboard.type('1000003');
    await page.setViewport({width: 1280, height: 800});
    await pause(200);
    await page.keyboard.press('Backspace');
    await page.keyboard.type('3');
    await page.keyboard.press('Enter');
    const rows = await waitForScreen(page, (rows) => atPrompt(rows) && rows.some((row) => row.startsWith('類数')), 'a count');
    const echo = wrappedLine(rows, 'input D = 0');
    assert.equal(echo.line, 'input D = ' + '0'.repeat(226) + '1000003');
    assert.equal(countAfter(rows, echo.next), 105);  // the count of 1000003
  });
});

eachEngine('copy as in Windows Terminal', (session) => {
  const clipboard = {permissions: ['clipboard-read', 'clipboard-write']};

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

  session.test('with a selection Ctrl-C, Ctrl-Shift-C and Ctrl-Insert copy and the run goes on', async (t) => {
    const page = await openPage(t, session, clipboard);
    await page.keyboard.type('23');
    await page.keyboard.press('Enter');
    await waitForScreen(page, (rows) => rows.includes('類数 = 3') && atPrompt(rows), 'the count of 23');
    for (const key of ['Control+C', 'Control+Shift+C', 'Control+Insert']) {
      await writeClipboard(page, '-');
      await selectRow(page, '類数 = 3');
      await pressKey(page, key);
      assert.equal((await clipboardWhen(page, (text) => text !== '-')).trimEnd(), '類数 = 3', key);
      assert.match(await textOf(page, '#status'), /^Running/, key);
    }
    await page.keyboard.type('163');
    await page.keyboard.press('Enter');
    await waitForScreen(page, (rows) => rows.includes('類数 = 1') && atPrompt(rows), 'the count of 163');
    // Without a selection Ctrl-C interrupts.
    await pressKey(page, 'Control+C');
    await waitForScreen(page, (rows) => lastLine(rows) === interruptedLine, 'the end');
    // After the end Ctrl-C copies a selection.
    await selectRow(page, '類数 = 1');
    await pressKey(page, 'Control+C');
    await clipboardWhen(page, (text) => text.startsWith('類数 = 1'));
  });

  session.test('"Copy all" copies the whole session, wrapped lines joined', async (t) => {
    const page = await openPage(t, session, clipboard);
    const long = '0'.repeat(100) + '23';
    await page.keyboard.type(long);
    await page.keyboard.press('Enter');
    const rows = await waitForScreen(page, (rows) => atPrompt(rows) && rows.includes('類数 = 3'), 'the count');
    await writeClipboard(page, '-');
    await clickAt(page, '#copy-all');
    const copied = (await clipboardWhen(page, (text) => text !== '-')).split('\n');
    assert.equal(copied[2], `input D = ${long}`);
    assert.deepEqual(copied.slice(3), rows.slice(wrappedLine(rows, 'input D = 0').next));
    assert.deepEqual(copied.slice(0, 2), [banner, '']);
  });
});

eachEngine('a phone', (session) => {
  const upright = {viewport: {width: 390, height: 844}, touch: true};
  const onItsSide = {viewport: {width: 844, height: 390}, touch: true};

  session.test('upright: no horizontal scrolling, the widest line on one row, buttons with labels', async (t) => {
    const page = await openPage(t, session, upright);
    const layout = await page.evaluate(() => ({
      scrollWidth: document.documentElement.scrollWidth,
      terminal: document.getElementById('terminal').getBoundingClientRect().right,
      inputMode: document.querySelector('.xterm-helper-textarea').getAttribute('inputmode'),
      labels: [...document.querySelectorAll('.keys button')].map((button) => button.getAttribute('aria-label')),
    }));
    assert.ok(layout.scrollWidth <= 390, `the page is ${layout.scrollWidth} px wide`);
    assert.ok(layout.terminal <= 390, `the terminal ends at ${layout.terminal} px`);
    assert.equal(layout.inputMode, 'numeric');
    assert.deepEqual(layout.labels, ['Enter', 'Ctrl-C: interrupt', 'Ctrl-Z: end of input']);
    // 34 digits after the prompt: 44 characters, on one row.
    const digits = '0'.repeat(32) + '23';
    await page.keyboard.type(digits);
    await tapAt(page, '#key-enter');
    const rows = await waitForScreen(page, (rows) => atPrompt(rows) && rows.includes('類数 = 3'), 'the count of 23');
    assert.ok(rows.includes(`input D = ${digits}`), rows.join('\n'));
    assert.ok(rows.includes(banner));
  });

  session.test('the on-screen keys: Ctrl-Z and Enter end the input, Enter starts again, Ctrl-C interrupts', async (t) => {
    const page = await openPage(t, session, upright);
    await page.keyboard.type('7');
    await tapAt(page, '#key-end');
    await tapAt(page, '#key-enter');
    const ended = await waitForScreen(page, (rows) => lastLine(rows) === finishedLine, 'the end');
    assert.equal(countAfter(ended, 0), 1);
    await tapAt(page, '#key-enter');
    await waitForScreen(page, (rows) => rows.length === 3 && atPrompt(rows), 'a new first prompt');
    await tapAt(page, '#key-interrupt');
    await waitForScreen(page, (rows) => lastLine(rows) === interruptedLine, 'the interrupt');
  });

  session.test('on a touch screen the status names no key that a phone has not got', async (t) => {
    if (session.skipIn('firefox', t, 'no touch screen to emulate over WebDriver BiDi (no coarse pointer)')) return;
    const page = await openPage(t, session, upright);
    assert.equal(await hasTouchScreen(page), true);
    assert.doesNotMatch(await textOf(page, '#status'), /Ctrl|press/i);
    await tapAt(page, '#key-interrupt');
    await waitForScreen(page, (rows) => lastLine(rows) === interruptedLine, 'the interrupt');
    const ended = await textOf(page, '#status');
    assert.doesNotMatch(ended, /Ctrl|press/i);
    assert.match(ended, /Tap/);
  });

  session.test('screenshots at 1280 x 800 and at 390 x 844 with touch, in WEB_DIR', async (t) => {
    mkdirSync(outputDir, {recursive: true});
    for (const [name, options] of [['1280x800', {}], ['390x844', upright]]) {
      const page = await openPage(t, session, options);
      await page.keyboard.type('0'.repeat(60) + '23');
      await page.keyboard.press('Enter');
      await waitForScreen(page, (rows) => atPrompt(rows) && rows.includes('類数 = 3'), 'the count of 23');
      await setValue(page, '#table-input', '23 163 71 1000003');
      await clickAt(page, '#table-count');
      await page.waitForFunction(() => /^Counted/.test(document.getElementById('table-status').textContent));
      await page.evaluate(() => window.scrollTo(0, 0));
      await pause(300);
      await page.screenshot({path: path.join(outputDir, `page-${name}-${session.engine.id}.png`)});
    }
  });

  session.test('on its side: the prompt and the keys are on the screen', async (t) => {
    const page = await openPage(t, session, onItsSide);
    for (const d of [23, 163, 71]) {
      await page.keyboard.type(String(d));
      await tapAt(page, '#key-enter');
    }
    await waitForScreen(page, (rows) => atPrompt(rows) && rows.includes('類数 = 7'), 'the count of 71');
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

eachEngine('type-ahead', (session) => {
  session.test('a pasted batch of 1,000 D: each count under its D, the whole batch in the scrollback', async (t) => {
    if (!needNative(t)) return;
    const values = nearTop(1000);
    const expected = nativeCounts(values);
    const page = await openPage(t, session, {permissions: ['clipboard-read', 'clipboard-write']});
    await paste(page, values.join('\r\n') + '\r\n0\r\n');
    await waitForScreen(page, (rows) => lastLine(rows) === finishedLine, 'the end');
    await clickAt(page, '#copy-all');
    const lines = (await clipboardWhen(page, (text) => text.includes('finished]'))).split('\n');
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

  session.test('lines typed while a count runs wait for their prompt', async (t) => {
    const page = await openPage(t, session);
    // Typed in one go, faster than the program reads.
    await page.keyboard.type('99999999\r23\r', {delay: 0});
    const rows = await waitForScreen(page, (rows) => atPrompt(rows) && rows.includes('類数 = 3'), 'the count of 23');
    const at = (text) => rows.indexOf(text);
    assert.ok(at('input D = 99999999') < at('類数 = 10464') && at('類数 = 10464') < at('input D = 23') &&
        at('input D = 23') < at('類数 = 3'), rows.join('\n'));
  });
});

eachEngine('lines of any length, and reads with nothing written before them', (session) => {
  session.test('after an empty Enter the program reads again: what is typed next shows at once', async (t) => {
    const page = await openPage(t, session);
    await page.keyboard.press('Enter');
    await page.keyboard.type('23');
    // Before Enter: the program asked again without writing a word.
    await waitForScreen(page, (rows) => lastLine(rows) === '23', 'the typed 23 on the screen before Enter');
    await page.keyboard.press('Enter');
    const rows = await waitForScreen(page, (rows) => atPrompt(rows) && rows.includes('類数 = 3'), 'the count of 23');
    assert.deepEqual(rows.slice(2, 4), ['input D =', '23']);
  });

  session.test('a pasted line of 1,024 bytes with its line end is one D, and the run goes on', async (t) => {
    const page = await openPage(t, session);
    await paste(page, '0'.repeat(1020) + '23\r');
    await waitForScreen(page, (rows) => atPrompt(rows) && rows.includes('類数 = 3'), 'the count of 23');
    assert.match(await textOf(page, '#status'), /^Running/);
    await page.keyboard.type('7');
    await page.keyboard.press('Enter');
    await waitForScreen(page, (rows) => atPrompt(rows) && rows.includes('類数 = 1'), 'the count of 7');
  });

  session.test('2147483647, 1,000 sevens and 2,502 digits pasted: all counted, each line shown once', async (t) => {
    const page = await openPage(t, session, {permissions: ['clipboard-read', 'clipboard-write']});
    const sevens = '7'.repeat(1000);
    const long = '0'.repeat(2500) + '23';  // three reads of the program
    // The later lines wait while the first is counted: their echo is the
    // worker's to write, when the program reads them.
    await paste(page, `2147483647\r${sevens}\r${long}\r`);
    // The screen holds the last count; the whole session is copied below.
    await waitForScreen(page, (rows) => atPrompt(rows) && rows.includes('類数 = 3'), 'the count of the long line');
    assert.match(await textOf(page, '#status'), /^Running/);
    await writeClipboard(page, '-');
    await clickAt(page, '#copy-all');
    const copied = (await clipboardWhen(page, (text) => text !== '-')).split('\n');
    assert.deepEqual(copied.filter((line) => line.startsWith('input D =')),
        ['input D = 2147483647', `input D = ${sevens}`, `input D = ${long}`, 'input D =']);
    assert.equal(copied.filter((line) => line.includes(sevens)).length, 1);
    assert.equal(copied.filter((line) => line.includes('0'.repeat(100))).length, 1);
    const counts = copied.filter((line) => line.startsWith('類数 = '));
    assert.equal(counts.length, 3);
    assert.equal(counts[0], '類数 = 19865');
    assert.equal(counts[2], '類数 = 3');
  });
});

eachEngine('the table of results', (session) => {
  // Until Count is free again, which it is at the end whatever the end.
  async function countTable(page, values) {
    await setValue(page, '#table-input', values.join('\n'));
    await clickAt(page, '#table-count');
    await page.waitForFunction(() => !document.getElementById('table-count').disabled, {timeout: 60000});
    assert.match(await textOf(page, '#table-status'), /^Counted/);
  }

  session.test('a list of D: the table and its CSV agree with the native build, in the order given', async (t) => {
    if (!needNative(t)) return;
    const values = [...nearTop(300), 23, 163, 1, 4294967301];
    const expected = nativeCounts(values);
    const page = await openPage(t, session);
    await countTable(page, values);
    const table = await page.$$eval('#table-results tbody tr', (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
    assert.deepEqual(table, values.map((value, index) => [String(value), String(expected[index])]));
    const progress = await page.evaluate(() => [document.getElementById('table-progress').value, document.getElementById('table-progress').max]);
    assert.deepEqual(progress, [values.length, values.length]);
    // What the link that the page clicks would save (the saving itself is the browser's).
    await page.evaluate(() => {
      HTMLAnchorElement.prototype.click = function() {
        window.savedDownload = fetch(this.href).then((response) => response.text())
            .then((text) => ({name: this.download, text}));
      };
    });
    await clickAt(page, '#table-download');
    await page.waitForFunction(() => window.savedDownload !== undefined);
    const download = await page.evaluate(() => window.savedDownload);
    assert.equal(download.name, 'counts.csv');
    assert.equal(download.text, 'D,count\n' + values.map((value, index) => `${value},${expected[index]}\n`).join(''));
  });

  session.test('the terminal stays free while a long table runs, and Stop ends the table', async (t) => {
    // Long enough that the table cannot end before Stop, however quick the
    // count: 20,000 D near 2^31 once ended first in Firefox.
    const total = 200000;
    const page = await openPage(t, session);
    await setValue(page, '#table-input', nearTop(total).join(' '));
    await clickAt(page, '#table-count');
    await clickAt(page, '#terminal');
    await page.keyboard.type('23');
    await page.keyboard.press('Enter');
    await waitForScreen(page, (rows) => rows.includes('類数 = 3') && atPrompt(rows), 'the count of 23');
    const running = await page.evaluate(() => document.getElementById('table-status').textContent);
    assert.match(running, new RegExp(`^Counting: \\d+ of ${total}\\.$`));
    await clickAt(page, '#table-stop');
    const stopped = await page.evaluate(() => document.getElementById('table-status').textContent);
    const done = Number(stopped.match(new RegExp(`^Stopped after (\\d+) of ${total} D\\.$`))?.[1]);
    assert.ok(done < total, stopped);
    await pause(300);
    assert.equal(await page.evaluate(() => document.getElementById('table-status').textContent), stopped);
    assert.equal(await page.$eval('#table-count', (button) => button.disabled), false);
    // A list this long is drawn in part; the CSV would hold it all.
    assert.equal(await page.$$eval('#table-results tbody tr', (rows) => rows.length), 5000);
  });

  session.test('a token that the dialogue would not count is named, and nothing runs', async (t) => {
    const page = await openPage(t, session);
    await setValue(page, '#table-input', '23 0 7');
    await clickAt(page, '#table-count');
    assert.match(await textOf(page, '#table-status'), /"0" \(number 2\)/);
    assert.equal(await page.$$eval('#table-results tbody tr', (rows) => rows.length), 0);
  });

  // Counted until Count is free again; the table's rows and its CSV.
  async function tableAndCsv(page) {
    await page.evaluate(() => {
      HTMLAnchorElement.prototype.click = function() {
        window.savedDownload = fetch(this.href).then((response) => response.text());
      };
      window.savedDownload = undefined;
    });
    const rows = await page.$$eval('#table-results tbody tr', (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
    await clickAt(page, '#table-download');
    await page.waitForFunction(() => window.savedDownload !== undefined);
    return {rows, csv: await page.evaluate(() => window.savedDownload)};
  }

  session.test('1000 to 1201: every D counted, at the edges of the workers\' blocks too', async (t) => {
    if (!needNative(t)) return;
    const values = Array.from({length: 202}, (_, index) => 1000 + index);
    const expected = nativeCounts(values);
    const page = await openPage(t, session);
    await countTable(page, values);
    assert.equal(await textOf(page, '#table-status'), 'Counted 202 D.');
    const {rows} = await tableAndCsv(page);
    assert.deepEqual(rows, values.map((value, index) => [String(value), String(expected[index])]));
  });

  session.test('20,000 D near 2^31: the CSV agrees with the native build, every line of output read whole', async (t) => {
    if (!needNative(t)) return;
    const values = Array.from({length: 20000}, (_, index) => 2147483647 - 97 * index);
    const expected = nativeCounts(values);
    const page = await openPage(t, session);
    await countTable(page, values);
    const {csv} = await tableAndCsv(page);
    assert.equal(csv, 'D,count\n' + values.map((value, index) => `${value},${expected[index]}\n`).join(''));
  });

  session.test('a refused list clears the table before it, its progress and its CSV; Count stays free', async (t) => {
    const page = await openPage(t, session);
    const state = () => page.evaluate(() => ({
      rows: document.querySelectorAll('#table-results tbody tr').length,
      progress: document.getElementById('table-progress').value,
      download: document.getElementById('table-download').disabled,
      count: document.getElementById('table-count').disabled,
      status: document.getElementById('table-status').textContent,
    }));
    await countTable(page, [23, 163, 71]);
    assert.deepEqual(await state(), {rows: 3, progress: 3, download: false, count: false, status: 'Counted 3 D.'});
    const refused = [
      ['23 -4294967291', /^"-4294967291" \(number 2\) is not a D that is counted/],
      ['0'.repeat(65534) + '523 23 47 71', /\(number 1, \d+ characters\) has more than 65535 digits/],
      ['0'.repeat(65534) + '50 23 47', /\(number 1, \d+ characters\) has more than 65535 digits/],
      ['', /^Nothing to count/],
    ];
    for (const [list, named] of refused) {
      await setValue(page, '#table-input', list);
      await clickAt(page, '#table-count');
      const now = await state();
      assert.match(now.status, named);
      assert.deepEqual({...now, status: ''}, {rows: 0, progress: 0, download: true, count: false, status: ''});
    }
    await countTable(page, [523, 23, 47, 71]);
    const {rows} = await tableAndCsv(page);
    assert.deepEqual(rows.map(([, count]) => Number(count)), [5, 3, 5, 7]);
  });

  session.test('its programs wait ready before the first Count, all from the one module the page compiled', async (t) => {
    const wasmRequests = [];
    const page = await openPage(t, session);
    const ready = await page.waitForFunction(() => {
      const table = window.classnoTable;
      return table.readyPrograms > 0 && table.readyPrograms === table.mostPrograms &&
          {ready: table.readyPrograms, cores: navigator.hardwareConcurrency};
    }, {timeout: 20000}).then((handle) => handle.jsonValue());
    assert.ok(ready.ready <= Math.min(8, ready.cores), JSON.stringify(ready));
    // Loaded again from the start, the page fetches the module once.
    page.on('request', (request) => { if (request.url().endsWith('.wasm')) wasmRequests.push(request.url()); });
    await page.reload();
    await waitForScreen(page, atPrompt, 'the first prompt');
    await page.waitForFunction(() => window.classnoTable.readyPrograms === window.classnoTable.mostPrograms,
        {timeout: 20000});
    await countTable(page, Array.from({length: 1000}, (_, index) => 2147483647 - index));
    assert.equal(wasmRequests.length, 1, wasmRequests.join('\n'));
  });
});
