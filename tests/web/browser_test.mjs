// The web page in headless Chromium (the system's, driven by playwright-core):
// the dialogue typed into the terminal and read back from the page's DOM.
// Needs the site built by `make web` (WEB_SITE) and `chromium` installed.
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {existsSync, mkdirSync} from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {chromium} from 'playwright-core';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(repository, process.env.WEB_SITE ?? 'build-web/site');
const outputDir = path.resolve(repository, process.env.WEB_DIR ?? 'build-web');
const nativeProgram = path.join(repository, 'build/classno');

const banner = '虚二次体の類数計算 V6.66 ( by T.Brovil )';
const stampPattern =
    /^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d\d \d\d:\d\d:\d\d \d{4}$/;
const interruptedLine = '[ended with status 1: interrupted]';
const finishedLine = '[ended with status 0: finished]';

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

// The same server as `make serve-web`, on a free port.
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

// The terminal's visible rows, as the DOM renderer holds them.
async function screenLines(page) {
  const rows = await page.$$eval('.xterm-rows > div', (divs) => divs.map((div) => div.textContent));
  const lines = rows.map((row) => row.replace(/\u00a0/g, ' ').trimEnd());
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

async function waitForScreen(page, isReady, what) {
  const deadline = Date.now() + 20000;
  let lines = [];
  while (Date.now() < deadline) {
    lines = await screenLines(page);
    if (isReady(lines)) return lines;
    await page.waitForTimeout(20);
  }
  assert.fail(`timed out waiting for ${what}; the screen holds:\n${lines.join('\n')}`);
}

const lastLine = (lines) => lines[lines.length - 1] ?? '';
const atPrompt = (lines) => lastLine(lines) === 'input D =';

// A page with the first prompt on the screen, in a context of its own.
async function openPage(t, contextOptions = {}, prepare = async () => {}) {
  const context = await browser.newContext({viewport: {width: 900, height: 760}, ...contextOptions});
  t.after(() => context.close());
  await prepare(context);
  const page = await context.newPage();
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('requestfailed', (request) => pageErrors.push(`${request.url()} failed`));
  page.on('response', (response) => {
    if (response.status() >= 400) pageErrors.push(`${response.url()}: ${response.status()}`);
  });
  t.after(() => assert.deepEqual(pageErrors, [], 'errors in the page or its requests'));
  await page.goto(address);
  await waitForScreen(page, atPrompt, 'the first prompt');
  return page;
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

async function paste(page, text) {
  // A real paste event on xterm's input, so that its own handling of pasted
  // line ends applies.
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    document.querySelector('.xterm-helper-textarea')
        .dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  }, text);
}

async function statusText(page) {
  return page.textContent('#status');
}

async function expectEnd(page, endLine, status) {
  const lines = await waitForScreen(page, (lines) => lastLine(lines) === endLine, endLine);
  assert.match(await statusText(page), new RegExp(`^Ended with status ${status}: `));
  return lines;
}

// Nothing more appears: the screen is the same a while later.
async function expectNothingMore(page, lines) {
  await page.waitForTimeout(400);
  assert.deepEqual(await screenLines(page), lines);
}

describe('the dialogue', () => {
  test('the banner, 23 and its count 3, with two stamps; a screenshot', async (t) => {
    const page = await openPage(t);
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
  test('a table of D against the native counts', async (t) => {
    const page = await openPage(t);
    for (const [d, count] of nativeCounts) {
      assert.equal(countIn(await typeLine(page, String(d))), count, `D = ${d}`);
    }
  });

  test('100 random D near 2^31 against build/classno', async (t) => {
    if (!existsSync(nativeProgram)) {
      t.skip('no native build in build/ (make build)');
      return;
    }
    const values = Array.from({length: 100}, () => 2147483647 - Math.floor(Math.random() * 1e6));
    const input = values.join('\n') + '\n0\n';
    const native = execFileSync(nativeProgram, {input, encoding: 'latin1'});
    const expected = [...native.matchAll(/ = (\d+)\r\n/g)].map((match) => Number(match[1]));
    assert.equal(expected.length, values.length);
    const page = await openPage(t);
    for (const [index, d] of values.entries()) {
      await paste(page, `${d}\n`);
      assert.equal(countIn(await answerTo(page, String(d))), expected[index], `D = ${d}`);
    }
  });

  test('a token that is not a number is dropped and the prompt comes again', async (t) => {
    const page = await openPage(t);
    const answer = await typeLine(page, 'abc');
    assert.deepEqual(answer, ['input D = abc', banner, '', 'input D =']);
    assert.equal(countIn(await typeLine(page, '12abc')), 2);
    // The letters left after 12 are dropped at the next prompt, which the
    // banner follows at once.
    const afterLetters = await screenLines(page);
    assert.deepEqual(afterLetters.slice(-3), [`input D = ${banner}`, '', 'input D =']);
    assert.equal(countIn(await typeLine(page, '163')), 1);
  });

  test('a negative D: two sqrt: DOMAIN error lines, the count 0, then status 0', async (t) => {
    const page = await openPage(t);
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

  test('0 ends the run with status 0', async (t) => {
    const page = await openPage(t);
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    const lines = await expectEnd(page, finishedLine, 0);
    assert.deepEqual(lines, [banner, '', 'input D = 0', finishedLine]);
  });

  test('Backspace takes back the last typed character', async (t) => {
    const page = await openPage(t);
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

  test('a typed character that is not ASCII is refused visibly and not delivered', async (t) => {
    const page = await openPage(t);
    await page.keyboard.type('2');
    await page.keyboard.insertText('３');
    assert.match(await page.textContent('#notice'), /Refused: "３"/);
    await page.keyboard.type('3');
    await page.keyboard.press('Enter');
    assert.equal(countIn(await answerTo(page, '23')), 3);
  });

  test('in screen-reader mode the dialogue is in the accessibility tree', async (t) => {
    const page = await openPage(t);
    await page.check('#screen-reader');
    await typeLine(page, '23');
    await page.waitForFunction(() => {
      const tree = document.querySelector('.xterm-accessibility-tree');
      return tree !== null && tree.textContent.includes('類数 = 3');
    });
    const tree = await page.textContent('.xterm-accessibility-tree');
    assert.ok(tree.includes('虚二次体の類数計算 V6.66 ( by T.Brovil )'), tree);
  });

  test('pasted lines are taken as if typed, each echoed when the program reads it', async (t) => {
    const page = await openPage(t);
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

describe('the end of a run', () => {
  test('Ctrl-C at the prompt ends the run with status 1 and nothing more', async (t) => {
    const page = await openPage(t);
    await page.keyboard.press('Control+C');
    const lines = await expectEnd(page, interruptedLine, 1);
    assert.deepEqual(lines, [banner, '', 'input D = ^C', interruptedLine]);
    assert.match(await statusText(page), /^Ended with status 1: interrupted\./);
    await expectNothingMore(page, lines);
  });

  test('Ctrl-C in a half-typed number ends the run with status 1', async (t) => {
    const page = await openPage(t);
    await page.keyboard.type('12345');
    await page.keyboard.press('Control+C');
    const lines = await expectEnd(page, interruptedLine, 1);
    assert.deepEqual(lines, [banner, '', 'input D = 12345^C', interruptedLine]);
    await expectNothingMore(page, lines);
  });

  test('Ctrl-C while a long input is being counted ends it at once', async (t) => {
    const page = await openPage(t);
    const values = Array.from({length: 3000}, (_, index) => String(2147483647 - index));
    // Ended by its 0, the run would end with status 0.
    await paste(page, values.join('\r') + '\r0\r');
    await waitForScreen(page, (lines) => lines.some((line) => line.startsWith('類数 = ')), 'a first count');
    await page.keyboard.press('Control+C');
    const lines = await expectEnd(page, interruptedLine, 1);
    await expectNothingMore(page, lines);
  });

  test('Ctrl-Z and Enter, or Ctrl-D alone, at the start of a line ends the input: status 0', async (t) => {
    for (const [keys, echo] of [[['Control+Z', 'Enter'], '^Z'], [['Control+D'], '^D']]) {
      const page = await openPage(t);
      for (const key of keys) await page.keyboard.press(key);
      const lines = await expectEnd(page, finishedLine, 0);
      assert.deepEqual(lines, [banner, '', `input D = ${echo}`, finishedLine], keys.join(' '));
      // The Enter belonged to the line: no new run starts.
      await expectNothingMore(page, lines);
    }
  });

  test('Ctrl-Z within a line ends the input after its number; Ctrl-D there does nothing', async (t) => {
    const page = await openPage(t);
    await page.keyboard.type('2');
    await page.keyboard.press('Control+D');
    await page.keyboard.type('3');
    await page.keyboard.press('Control+Z');
    // Nothing happens before Enter.
    await expectNothingMore(page, [banner, '', 'input D = 23^Z']);
    await page.keyboard.press('Enter');
    const lines = await expectEnd(page, finishedLine, 0);
    assert.equal(countIn(lines), 3);
    assert.equal(lines[2], 'input D = 23^Z');
  });

  test('Enter or the button starts a new run on a fresh screen', async (t) => {
    const page = await openPage(t);
    await page.keyboard.press('Control+C');
    await expectEnd(page, interruptedLine, 1);
    assert.equal(await page.isVisible('#restart'), true);
    await page.keyboard.press('Enter');
    await waitForScreen(page, (lines) => lines.length === 3 && atPrompt(lines), 'a new first prompt');
    assert.match(await statusText(page), /^Running/);
    assert.equal(await page.isVisible('#restart'), false);
    assert.equal(countIn(await typeLine(page, '23')), 3);
    await typeLine(page, '0');
    await expectEnd(page, finishedLine, 0);
    await page.click('#restart');
    await waitForScreen(page, (lines) => lines.length === 3 && atPrompt(lines), 'a new first prompt');
    await page.keyboard.type('163');  // the button gives the terminal its focus back
    await page.keyboard.press('Enter');
    assert.equal(countIn(await answerTo(page, '163')), 1);
  });
});

describe('the time stamps', () => {
  // The worker's clock stands still at `instant`: its script is served with a
  // Date of its own in front (page.clock does not reach workers).
  function fixClock(instant) {
    return async (context) => {
      await context.route('**/classno_worker.js', async (route) => {
        const response = await route.fetch();
        const fixedDate = `(() => {
          const SystemDate = Date;
          const fixed = ${instant.getTime()};
          class FixedDate extends SystemDate {
            constructor(...values) { if (values.length === 0) super(fixed); else super(...values); }
            static now() { return fixed; }
          }
          self.Date = FixedDate;
        })();\n`;
        await route.fulfill({response, body: fixedDate + await response.text()});
      });
    };
  }

  const fixedStamps = [
    ['Asia/Tokyo', '2040-02-28T15:00:00Z', 'Wed Feb 29 00:00:00 2040'],
    ['America/New_York', '2040-02-28T15:00:00Z', 'Tue Feb 28 10:00:00 2040'],
    ['UTC', '2038-01-19T03:14:08Z', 'Tue Jan 19 03:14:08 2038'],
    ['Europe/London', '2050-07-01T12:00:05Z', 'Fri Jul 01 13:00:05 2050'],
    ['Asia/Kolkata', '1992-01-05T03:33:07Z', 'Sun Jan 05 09:03:07 1992'],
  ];
  for (const [timezoneId, instant, stamp] of fixedStamps) {
    test(`${instant} in ${timezoneId} reads ${stamp}`, async (t) => {
      const page = await openPage(t, {timezoneId}, fixClock(new Date(instant)));
      const answer = await typeLine(page, '23');
      assert.deepEqual([answer[1], answer[3]], [stamp, stamp]);
    });
  }

  test('the running clock, in the time zone of the browser', async (t) => {
    const timezoneId = 'Pacific/Kiritimati';  // 14 hours ahead of UTC
    const format = new Intl.DateTimeFormat('en-US', {
      timeZone: timezoneId, hourCycle: 'h23', weekday: 'short', month: 'short', day: '2-digit',
      hour: '2-digit', minute: '2-digit', second: '2-digit', year: 'numeric',
    });
    const stampAt = (milliseconds) => {
      const part = Object.fromEntries(format.formatToParts(milliseconds).map((p) => [p.type, p.value]));
      return `${part.weekday} ${part.month} ${part.day} ${part.hour}:${part.minute}:${part.second} ${part.year}`;
    };
    const page = await openPage(t, {timezoneId});
    const before = Date.now();
    const answer = await typeLine(page, '23');
    const possible = new Set();
    for (let second = Math.floor(before / 1000); second <= Math.floor(Date.now() / 1000); second++) {
      possible.add(stampAt(second * 1000));
    }
    assert.ok(possible.has(answer[1]), `${answer[1]} is not one of ${[...possible]}`);
  });
});
