// The browsers the page is tested in, and what a test does in them the same
// way in each: Debian's Chromium over the DevTools protocol and Debian's
// Firefox ESR over WebDriver BiDi, both driven by puppeteer-core (which
// downloads no browser). A test file calls eachEngine() to run its tests once
// in each engine, the engine named in every test's name, servedSite() for the
// site, and reads the terminal with screenLines() and waitForScreen(), the one
// way a test waits for the page.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {existsSync} from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

export const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The site built by `make web`, and the folder its screenshots go to.
export const siteDirectory = path.resolve(repository, process.env.WEB_SITE ?? 'build-web/site');
export const outputDirectory = path.resolve(repository, process.env.WEB_DIR ?? 'build-web');

export const engines = [
  {
    id: 'chromium',
    name: 'Chromium',
    browser: 'chrome',
    executables: ['/usr/lib/chromium/chromium', '/usr/bin/chromium', '/usr/bin/chromium-browser'],
    package: 'chromium',
  },
  {
    id: 'firefox',
    name: 'Firefox',
    browser: 'firefox',
    executables: ['/usr/bin/firefox-esr', '/usr/bin/firefox'],
    package: 'firefox-esr',
  },
];

// WEB_ENGINES=firefox (or chromium, or both, comma-separated) narrows a run.
export function chosenEngines() {
  const wanted = (process.env.WEB_ENGINES ?? '').split(',').map((id) => id.trim()).filter(Boolean);
  return wanted.length === 0 ? engines : engines.filter((engine) => wanted.includes(engine.id));
}

function executableOf(engine) {
  const found = engine.executables.find((file) => existsSync(file));
  if (found === undefined) throw new Error(`no ${engine.name}: install it with apt-get install ${engine.package}`);
  return found;
}

// Firefox's preferences for a test browser: the asynchronous clipboard read
// without the paste prompt a user would click, and a colour scheme when asked.
function firefoxPrefs({colorScheme}) {
  const prefs = {'dom.events.testing.asyncClipboard': true, 'dom.events.asyncClipboard.readText': true};
  if (colorScheme !== undefined) {
    prefs['layout.css.prefers-color-scheme.content-override'] = colorScheme === 'dark' ? 0 : 1;
  }
  return prefs;
}

// A headless browser of the engine. `env` is added to the browser's
// environment (TZ, FONTCONFIG_FILE); `colorScheme` ('dark' or 'light') is the
// one the browser reports to pages.
export async function launchBrowser(engine, {env = {}, colorScheme} = {}) {
  const options = {
    browser: engine.browser,
    executablePath: executableOf(engine),
    headless: true,
    env: {...process.env, ...env},
  };
  if (engine.id === 'chromium') {
    options.args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'];
    if (colorScheme === 'dark') options.args.push('--force-dark-mode');
    if (process.getuid && process.getuid() === 0) options.args.push('--no-sandbox');
  } else {
    options.extraPrefsFirefox = firefoxPrefs({colorScheme});
  }
  const browser = await puppeteer.launch(options);
  browser.engine = engine;
  return browser;
}

// "Chromium 156.0.8078.149", "Firefox 153.9.0esr", as the browser says.
export async function versionOf(browser) {
  const version = await browser.version();
  return `${browser.engine.name} ${version.match(/\d[\w.]*/)?.[0] ?? version}`;
}

// Runs `defineTests(session)` in a describe() of each chosen engine, with a
// browser launched before its tests and closed after them. session.test()
// names the engine in the test's name; session.browser is the browser.
export function eachEngine(title, defineTests, launchOptions = {}) {
  for (const engine of chosenEngines()) {
    describe(`${title} [${engine.name}]`, () => {
      const session = {
        engine,
        browser: null,
        test: (name, ...rest) => test(`${name} [${engine.name}]`, ...rest),
        // A skip that says why, for a difference between the engines on purpose.
        skipIn: (engineId, t, why) => {
          if (engine.id !== engineId) return false;
          t.skip(`not in ${engine.name}: ${why}`);
          return true;
        },
      };
      before(async () => {
        session.browser = await launchBrowser(engine, launchOptions);
      });
      after(async () => {
        await session.browser?.close();
      });
      defineTests(session);
    });
  }
}

// A page in a browser context of its own, closed when the test ends, at
// `url` if one is given. Errors thrown in the page and failed requests are
// collected in page.problems (checked by the caller). Options:
// viewport {width, height}, touch (a phone: touch events and a mobile
// viewport), permissions (for the page's origin: 'clipboard-read',
// 'clipboard-write'; each engine gets the ones it knows).
export async function openPage(t, browser, url, {viewport = {width: 900, height: 760}, touch = false,
  permissions = []} = {}) {
  const context = await browser.createBrowserContext();
  // A browser of the test's own may be closed first.
  t.after(async () => browser.connected && context.close());
  if (url !== undefined && permissions.length > 0) {
    await grantPermissions(browser, context, new URL(url).origin, permissions);
  }
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(`error in the page: ${error.message}`));
  page.on('requestfailed', (request) => page.problems.push(`${request.url()} failed`));
  page.on('response', (response) => {
    if (response.status() >= 400) page.problems.push(`${response.url()}: ${response.status()}`);
  });
  await page.setViewport({...viewport, hasTouch: touch, isMobile: touch});
  if (url !== undefined) await page.goto(url);
  return page;
}

// Firefox grants the clipboard through its preferences (launchBrowser), so
// only Chromium is asked here, which writes text to the clipboard under
// 'clipboard-sanitized-write'.
async function grantPermissions(browser, context, origin, permissions) {
  if (browser.engine.id !== 'chromium') return;
  const granted = permissions.flatMap((name) =>
    name === 'clipboard-write' ? [name, 'clipboard-sanitized-write'] : [name]);
  await context.overridePermissions(origin, granted);
}

// The clipboard's text, read in the page (which needs the permission
// 'clipboard-read' in openPage). Focus is on the page while it reads.
export async function readClipboard(page) {
  await page.bringToFront();
  return page.evaluate(() => navigator.clipboard.readText());
}

// Puts text on the clipboard from the page, as a copy of the user's would.
export async function writeClipboard(page, text) {
  await page.bringToFront();
  await page.evaluate((text) => navigator.clipboard.writeText(text), text);
}

// A paste of `text` into the element at `selector`, as a real paste event:
// Chromium reads clipboardData, Firefox drops it from a synthetic event and
// takes its own dataType and data instead, so both are given.
export async function paste(page, selector, text) {
  await page.evaluate((selector, text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    document.querySelector(selector).dispatchEvent(new ClipboardEvent('paste',
        {clipboardData: data, dataType: 'text/plain', data: text, bubbles: true, cancelable: true}));
  }, selector, text);
}

// The point at the centre of the element, scrolled into view first (a narrow
// viewport scrolls the page), in the viewport's coordinates, which the mouse
// and the touchscreen take even when a phone's page is zoomed out.
async function pointOf(page, selector) {
  await page.waitForSelector(selector, {visible: true});
  return page.$eval(selector, (node) => {
    node.scrollIntoView({block: 'center', inline: 'center'});
    const box = node.getBoundingClientRect();
    const view = window.visualViewport;
    return {
      x: (box.left + box.width / 2 - view.offsetLeft) * view.scale,
      y: (box.top + box.height / 2 - view.offsetTop) * view.scale,
    };
  });
}

// A click where the element stands, by the mouse.
export async function clickAt(page, selector) {
  const {x, y} = await pointOf(page, selector);
  await page.mouse.click(x, y);
}

// A tap where the element stands, on a page opened with touch. Firefox takes
// taps, but over WebDriver BiDi it has no touch screen to emulate (no
// maxTouchPoints, no coarse pointer) nor a phone's zoomed-out viewport: a
// test of what touch devices alone get checks hasTouchScreen() and skips.
export async function tapAt(page, selector) {
  const {x, y} = await pointOf(page, selector);
  await page.touchscreen.tap(x, y);
}

export async function hasTouchScreen(page) {
  return page.evaluate(() => navigator.maxTouchPoints > 0 && matchMedia('(pointer: coarse)').matches);
}

// A key with modifiers, written as 'Control+C' or 'Shift+Tab'.
export async function pressKey(page, combination) {
  const keys = combination.split('+');
  const key = keys.pop();
  for (const modifier of keys) await page.keyboard.down(modifier);
  await page.keyboard.press(key.length === 1 && keys.length > 0 ? key.toLowerCase() : key);
  for (const modifier of keys.reverse()) await page.keyboard.up(modifier);
}

// Text put in as an input method would, without key events.
export async function insertText(page, text) {
  for (const character of text) await page.keyboard.sendCharacter(character);
}

export async function textOf(page, selector) {
  return page.$eval(selector, (node) => node.textContent);
}

export async function isShown(page, selector) {
  return page.$eval(selector, (node) => node.checkVisibility());
}

export const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// A static server of `directory` on a free port of 127.0.0.1: the page's own
// (web/serve.py, as `make serve-web` runs it). `extra` are its further
// arguments. Resolves to {address, stop}; stop() resolves once the server
// has ended.
export function serveSite(directory, extra = []) {
  const server = spawn('python3', [path.join(repository, 'web/serve.py'), '--port', '0', '--directory', directory,
    '--quiet', ...extra], {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let printed = '';
    server.stdout.on('data', (chunk) => {
      printed += chunk;
      const address = printed.match(/http:\/\/127\.0\.0\.1:\d+\//);
      const stop = () => new Promise((ended) => {
        if (server.exitCode !== null || server.signalCode !== null) return ended();
        server.once('exit', () => ended());
        server.kill();
      });
      if (address) resolve({address: address[0], stop});
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
}

// The site (or `directory`, a folder or a function that gives one when the
// server starts) served for the tests of the file or the describe() that
// calls this, from before the first test to after the last. The returned
// object holds the server's `address` once it runs.
export function servedSite(directory = siteDirectory, extra = []) {
  const served = {address: undefined, stop: undefined};
  before(async () => {
    const folder = typeof directory === 'function' ? directory() : directory;
    assert.ok(existsSync(path.join(folder, 'index.html')), `no page in ${folder}: run make web`);
    Object.assign(served, await serveSite(folder, extra));
  });
  after(() => served.stop?.());
  return served;
}

// What the program writes first, and the lines the page writes at a run's end.
export const banner = '虚二次体の類数計算 V6.66 ( by T.Brovil )';
export const finishedLine = '[ended with status 0: finished]';
export const interruptedLine = '[ended with status 1: interrupted]';

// The terminal's visible rows as text, one line a row, as xterm's DOM renderer
// holds them: no-break spaces as blanks, trailing blanks and empty rows at the
// bottom dropped.
export function linesOf(text) {
  const lines = text.split('\n').map((row) => row.replace(/\u00a0/g, ' ').trimEnd());
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

// In the page (so self-contained): the rows' text.
function rowsInPage() {
  return [...document.querySelectorAll('.xterm-rows > div')].map((div) => div.textContent).join('\n');
}

export async function screenLines(page) {
  return linesOf(await page.evaluate(rowsInPage));
}

export const lastLine = (lines) => lines[lines.length - 1] ?? '';
export const atPrompt = (lines) => lastLine(lines) === 'input D =';

// Waits until isReady(lines) holds for the screen's lines and returns them;
// fails naming `what`, with the screen and the page's problems. It waits in
// the page for each change of the screen: while the page is busy writing,
// Chromium answers a poll from outside only when it is done.
export async function waitForScreen(page, isReady, what, {timeout = 30000} = {}) {
  const deadline = Date.now() + timeout;
  let text = null;
  while (text === null || !isReady(linesOf(text))) {
    const left = deadline - Date.now();
    if (left <= 0) {
      assert.fail(`timed out waiting for ${what}; the screen holds:\n${linesOf(text ?? '').join('\n')}` +
          (page.problems?.length ? `\nproblems: ${page.problems.join('\n')}` : ''));
    }
    const changed = await page.waitForFunction((previous) => {
      const now = [...document.querySelectorAll('.xterm-rows > div')].map((div) => div.textContent).join('\n');
      return now !== previous && now;
    }, {polling: 20, timeout: left}, text).catch(() => null);
    if (changed !== null) text = await changed.jsonValue();
    else await pause(20);  // a navigation under way, or the time is up
  }
  return linesOf(text);
}

// Until a row of the screen holds `text`.
export function waitForText(page, text) {
  return waitForScreen(page, (lines) => lines.some((line) => line.includes(text)), JSON.stringify(text));
}

// A page at `url` (options as openPage takes them) once the first prompt
// stands on the screen; no error in the page or its requests by the end of
// the test.
export async function openAtPrompt(t, browser, url, options = {}) {
  const page = await openPage(t, browser, url, options);
  t.after(() => assert.deepEqual(page.problems, [], 'errors in the page or its requests'));
  await waitForScreen(page, atPrompt, 'the first prompt');
  return page;
}
