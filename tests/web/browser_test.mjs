// The web page in headless Chromium and Firefox (the system's, driven by
// puppeteer-core through browsers.mjs): the dialogue typed into the terminal
// and read back from the page's DOM, every test once in each engine.
// Needs the site built by `make web` (WEB_SITE).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before} from 'node:test';

import {
  atPrompt, banner, clickAt, eachEngine, finishedLine, insertText, interruptedLine, isShown, lastLine, launchBrowser,
  openAtPrompt, outputDirectory as outputDir, paste as pasteInto, pause, pressKey, repository, screenLines, servedSite,
  siteDirectory as site, textOf, waitForScreen,
} from './browsers.mjs';

const nativeProgram = path.join(repository, 'build/classno');

const stampPattern =
    /^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d\d \d\d:\d\d:\d\d \d{4}$/;

const served = servedSite();

// A page with the first prompt on the screen, in a context of its own of the
// session's browser (or `browser`), at the site's address (or `url`).
function openPage(t, session, {browser = session.browser, url = served.address, ...options} = {}) {
  return openAtPrompt(t, browser, url, options);
}

// Types a line and waits for the program's answer: the next prompt, or the
// end of the run. Returns the screen lines from the echoed line on.
async function typeLine(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  return answerTo(page, text);
}

async function answerTo(page, text) {
  const echoed = `input D = ${text}`.trimEnd();
  const lines = await waitForScreen(page, (lines) => {
    const from = lines.lastIndexOf(echoed);
    return from >= 0 && from < lines.length - 1 && (atPrompt(lines) || lastLine(lines).startsWith('[ended'));
  }, `the answer to ${JSON.stringify(text)}`);
  return lines.slice(lines.lastIndexOf(echoed));
}

function countIn(lines) {
  const result = lines.find((line) => line.startsWith('類数 = '));
  return result === undefined ? undefined : Number(result.slice('類数 = '.length));
}

// A real paste event on xterm's input, so that its own handling of pasted
// line ends applies.
async function paste(page, text) {
  await pasteInto(page, '.xterm-helper-textarea', text);
}

async function statusText(page) {
  return textOf(page, '#status');
}

async function expectEnd(page, endLine, status) {
  const lines = await waitForScreen(page, (lines) => lastLine(lines) === endLine, endLine);
  assert.match(await statusText(page), new RegExp(`^Ended with status ${status}: `));
  return lines;
}

// Nothing more appears: the screen is the same a while later.
async function expectNothingMore(page, lines) {
  await pause(400);
  assert.deepEqual(await screenLines(page), lines);
}

eachEngine('the dialogue', (session) => {
  session.test('the banner, 23 and its count 3, with two stamps; a screenshot', async (t) => {
    const page = await openPage(t, session);
    const start = await screenLines(page);
    assert.deepEqual(start, [banner, '', 'input D =']);
    const answer = await typeLine(page, '23');
    assert.equal(answer.length, 10, answer.join('\n'));
    assert.match(answer[1], stampPattern);
    assert.equal(answer[2], '');
    assert.match(answer[3], stampPattern);
    assert.deepEqual(answer.slice(4), ['', '類数 = 3', '', banner, '', 'input D =']);
    await typeLine(page, '2147483647');
    mkdirSync(outputDir, {recursive: true});
    await page.screenshot({path: path.join(outputDir, 'web-page.png')});
  });

  // Counted by the native build (build/classno) of the same sources.
  const nativeCounts = [
    [1, 0], [3, 1], [4, 1], [7, 1], [12, 2], [71, 7], [163, 1], [1000, 12], [1000003, 105],
    [99999999, 10464], [1610634744, 31248], [1610634747, 5336], [1999999999, 28760],
    [2147483643, 6942], [2147483647, 19865], [4294967301, 1], [99999999999, 25265],
  ];
  session.test('a table of D against the native counts', async (t) => {
    const page = await openPage(t, session);
    for (const [d, count] of nativeCounts) {
      assert.equal(countIn(await typeLine(page, String(d))), count, `D = ${d}`);
    }
  });

  session.test('100 random D near 2^31 against build/classno', async (t) => {
    if (!existsSync(nativeProgram)) {
      t.skip('no native build in build/ (make build)');
      return;
    }
    const values = Array.from({length: 100}, () => 2147483647 - Math.floor(Math.random() * 1e6));
    const input = values.join('\n') + '\n0\n';
    const native = execFileSync(nativeProgram, {input, encoding: 'latin1'});
    const expected = [...native.matchAll(/ = (\d+)\r\n/g)].map((match) => Number(match[1]));
    assert.equal(expected.length, values.length);
    const page = await openPage(t, session);
    for (const [index, d] of values.entries()) {
      await paste(page, `${d}\n`);
      assert.equal(countIn(await answerTo(page, String(d))), expected[index], `D = ${d}`);
    }
  });

  session.test('a token that is not a number is dropped and the prompt comes again', async (t) => {
    const page = await openPage(t, session);
    const answer = await typeLine(page, 'abc');
    assert.deepEqual(answer, ['input D = abc', banner, '', 'input D =']);
    assert.equal(countIn(await typeLine(page, '12abc')), 2);
    // The letters left after 12 are dropped at the next prompt, which the
    // banner follows at once.
    const afterLetters = await screenLines(page);
    assert.deepEqual(afterLetters.slice(-3), [`input D = ${banner}`, '', 'input D =']);
    assert.equal(countIn(await typeLine(page, '163')), 1);
  });

  session.test('a negative D: two sqrt: DOMAIN error lines, the count 0, then status 0', async (t) => {
    const page = await openPage(t, session);
    await page.keyboard.type('-5');
    await page.keyboard.press('Enter');
    const lines = await expectEnd(page, finishedLine, 0);
    const answer = lines.slice(lines.lastIndexOf('input D = -5'));
    assert.equal(answer.length, 10, answer.join('\n'));
    assert.match(answer[1], stampPattern);
    assert.deepEqual(answer.slice(2, 5), ['', 'sqrt: DOMAIN error', 'sqrt: DOMAIN error']);
    assert.match(answer[5], stampPattern);
    assert.deepEqual(answer.slice(6), ['', '類数 = 0', '', finishedLine]);
    assert.match(await statusText(page), /^Ended with status 0: finished\./);
  });

  session.test('0 ends the run with status 0', async (t) => {
    const page = await openPage(t, session);
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    const lines = await expectEnd(page, finishedLine, 0);
    assert.deepEqual(lines, [banner, '', 'input D = 0', finishedLine]);
  });

  session.test('Backspace takes back the last typed character', async (t) => {
    const page = await openPage(t, session);
    await page.keyboard.type('291');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('3');
    await page.keyboard.press('Enter');
    assert.equal(countIn(await answerTo(page, '23')), 3);
    // Nothing to take back at the start of a line.
    await page.keyboard.press('Backspace');
    assert.equal(countIn(await typeLine(page, '7')), 1);
  });

  session.test('a typed character that is not ASCII is refused visibly and not delivered', async (t) => {
    const page = await openPage(t, session);
    await page.keyboard.type('2');
    await insertText(page, '３');
    assert.match(await textOf(page, '#notice'), /Refused: "３"/);
    await page.keyboard.type('3');
    assert.match(await textOf(page, '#notice'), /Refused: "３"/, 'the notice holds until Enter');
    await page.keyboard.press('Enter');
    assert.equal(countIn(await answerTo(page, '23')), 3);
    assert.equal(await textOf(page, '#notice'), '', 'the notice after the accepted line');
  });

  session.test('in screen-reader mode the dialogue is in the accessibility tree', async (t) => {
    const page = await openPage(t, session);
    await clickAt(page, '#screen-reader');
    await typeLine(page, '23');
    await page.waitForFunction(() => {
      const tree = document.querySelector('.xterm-accessibility-tree');
      return tree !== null && tree.textContent.includes('類数 = 3');
    });
    const tree = await textOf(page, '.xterm-accessibility-tree');
    assert.ok(tree.includes('虚二次体の類数計算 V6.66 ( by T.Brovil )'), tree);
  });

  session.test('pasted lines are taken as if typed, each echoed when the program reads it', async (t) => {
    const page = await openPage(t, session);
    const lines = Array.from({length: 199}, (_, index) => String(index + 1));
    await paste(page, lines.join('\r\n') + '\r\n0\r\n');
    const screen = await expectEnd(page, finishedLine, 0);
    // Each line stands under its prompt with its answer under it: the last
    // answers are the counts of 198 and 199 (by the native build), then the
    // prompt that took 0.
    const answers = screen.filter((line) => line.startsWith('input D = ') || line.startsWith('類数 = '));
    assert.deepEqual(answers.slice(-5), ['input D = 198', '類数 = 5', 'input D = 199', '類数 = 9', 'input D = 0']);
    assert.deepEqual(screen.slice(-4), [banner, '', 'input D = 0', finishedLine]);
  });
});

eachEngine('the end of a run', (session) => {
  session.test('Ctrl-C at the prompt ends the run with status 1 and nothing more', async (t) => {
    const page = await openPage(t, session);
    await pressKey(page, 'Control+C');
    const lines = await expectEnd(page, interruptedLine, 1);
    assert.deepEqual(lines, [banner, '', 'input D = ^C', interruptedLine]);
    assert.match(await statusText(page), /^Ended with status 1: interrupted\./);
    await expectNothingMore(page, lines);
  });

  session.test('Ctrl-C in a half-typed number ends the run with status 1', async (t) => {
    const page = await openPage(t, session);
    await page.keyboard.type('12345');
    await pressKey(page, 'Control+C');
    const lines = await expectEnd(page, interruptedLine, 1);
    assert.deepEqual(lines, [banner, '', 'input D = 12345^C', interruptedLine]);
    await expectNothingMore(page, lines);
  });

  session.test('Ctrl-C while a long input is being counted ends it at once', async (t) => {
    const page = await openPage(t, session);
    const values = Array.from({length: 3000}, (_, index) => String(2147483647 - index));
    // Ended by its 0, the run would end with status 0.
    await paste(page, values.join('\r') + '\r0\r');
    // The first stamp: the counting has begun. (Chromium may draw no further
    // frame until the run ends while the page takes the output a byte a
    // message.)
    await waitForScreen(page, (lines) => lines.some((line) => stampPattern.test(line)), 'a first stamp');
    await pressKey(page, 'Control+C');
    const lines = await expectEnd(page, interruptedLine, 1);
    await expectNothingMore(page, lines);
  });

  session.test('Ctrl-Z and Enter, or Ctrl-D alone, at the start of a line ends the input: status 0', async (t) => {
    for (const [keys, echo] of [[['Control+Z', 'Enter'], '^Z'], [['Control+D'], '^D']]) {
      const page = await openPage(t, session);
      for (const key of keys) await pressKey(page, key);
      const lines = await expectEnd(page, finishedLine, 0);
      assert.deepEqual(lines, [banner, '', `input D = ${echo}`, finishedLine], keys.join(' '));
      // The Enter belonged to the line: no new run starts.
      await expectNothingMore(page, lines);
    }
  });

  session.test('Ctrl-Z within a line ends the input after its number; Ctrl-D there does nothing', async (t) => {
    const page = await openPage(t, session);
    await page.keyboard.type('2');
    await pressKey(page, 'Control+D');
    await page.keyboard.type('3');
    await pressKey(page, 'Control+Z');
    // Nothing happens before Enter.
    await expectNothingMore(page, [banner, '', 'input D = 23^Z']);
    await page.keyboard.press('Enter');
    const lines = await expectEnd(page, finishedLine, 0);
    assert.equal(countIn(lines), 3);
    assert.equal(lines[2], 'input D = 23^Z');
  });

  session.test('Enter or the button starts a new run on a fresh screen', async (t) => {
    const page = await openPage(t, session);
    await pressKey(page, 'Control+C');
    await expectEnd(page, interruptedLine, 1);
    assert.equal(await isShown(page, '#restart'), true);
    await page.keyboard.press('Enter');
    await waitForScreen(page, (lines) => lines.length === 3 && atPrompt(lines), 'a new first prompt');
    assert.match(await statusText(page), /^Running/);
    assert.equal(await isShown(page, '#restart'), false);
    assert.equal(countIn(await typeLine(page, '23')), 3);
    await typeLine(page, '0');
    await expectEnd(page, finishedLine, 0);
    await clickAt(page, '#restart');
    await waitForScreen(page, (lines) => lines.length === 3 && atPrompt(lines), 'a new first prompt');
    await page.keyboard.type('163');  // the button gives the terminal its focus back
    await page.keyboard.press('Enter');
    assert.equal(countIn(await answerTo(page, '163')), 1);
  });
});

eachEngine('the time stamps', (session) => {
  // The browser's time zone is its TZ, as a user's machine sets it: a browser
  // of its own for each zone. The worker's clock stands still at an instant
  // in a copy of the site whose worker script has a Date of its own in front
  // (neither engine's clock emulation reaches workers).
  let copy;
  before(() => {
    copy = mkdtempSync(path.join(tmpdir(), 'classno-site-'));
    cpSync(site, copy, {recursive: true});
  });
  const servedCopy = servedSite(() => copy);
  after(() => rmSync(copy, {recursive: true, force: true}));

  function fixClock(instant) {
    const fixedDate = `(() => {
      const SystemDate = Date;
      const fixed = ${instant.getTime()};
      class FixedDate extends SystemDate {
        constructor(...values) { if (values.length === 0) super(fixed); else super(...values); }
        static now() { return fixed; }
      }
      self.Date = FixedDate;
    })();\n`;
    // The worker under its name in the site, which holds a hash of its content.
    const workerName = readdirSync(site).find((name) => /^classno_worker\.[0-9a-f]+\.js$/.test(name));
    const worker = readFileSync(path.join(site, workerName), 'utf8');
    writeFileSync(path.join(copy, workerName), fixedDate + worker);
  }

  async function browserIn(t, timezoneId) {
    const browser = await launchBrowser(session.engine, {env: {TZ: timezoneId}});
    t.after(() => browser.close());
    return browser;
  }

  const fixedStamps = [
    ['Asia/Tokyo', '2040-02-28T15:00:00Z', 'Wed Feb 29 00:00:00 2040'],
    ['America/New_York', '2040-02-28T15:00:00Z', 'Tue Feb 28 10:00:00 2040'],
    ['UTC', '2038-01-19T03:14:08Z', 'Tue Jan 19 03:14:08 2038'],
    ['Europe/London', '2050-07-01T12:00:05Z', 'Fri Jul 01 13:00:05 2050'],
    ['Asia/Kolkata', '1992-01-05T03:33:07Z', 'Sun Jan 05 09:03:07 1992'],
  ];
  for (const [timezoneId, instant, stamp] of fixedStamps) {
    session.test(`${instant} in ${timezoneId} reads ${stamp}`, async (t) => {
      fixClock(new Date(instant));
      const page = await openPage(t, session, {browser: await browserIn(t, timezoneId), url: servedCopy.address});
      const answer = await typeLine(page, '23');
      assert.deepEqual([answer[1], answer[3]], [stamp, stamp]);
    });
  }

  session.test('the running clock, in the time zone of the browser', async (t) => {
    const timezoneId = 'Pacific/Kiritimati';  // 14 hours ahead of UTC
    const format = new Intl.DateTimeFormat('en-US', {
      timeZone: timezoneId, hourCycle: 'h23', weekday: 'short', month: 'short', day: '2-digit',
      hour: '2-digit', minute: '2-digit', second: '2-digit', year: 'numeric',
    });
    const stampAt = (milliseconds) => {
      const part = Object.fromEntries(format.formatToParts(milliseconds).map((p) => [p.type, p.value]));
      return `${part.weekday} ${part.month} ${part.day} ${part.hour}:${part.minute}:${part.second} ${part.year}`;
    };
    const page = await openPage(t, session, {browser: await browserIn(t, timezoneId)});
    const before = Date.now();
    const answer = await typeLine(page, '23');
    const possible = new Set();
    for (let second = Math.floor(before / 1000); second <= Math.floor(Date.now() / 1000); second++) {
      possible.add(stampAt(second * 1000));
    }
    assert.ok(possible.has(answer[1]), `${answer[1]} is not one of ${[...possible]}`);
  });
});
