// The page whole on every screen, in headless Chromium and Firefox
// (browsers.mjs): the on-screen keys and the prompt inside the viewport on
// phones held both ways (touch), a small phone, a desktop window and the same
// at 200 % zoom, after 20 counts and after the phone is turned; nothing moves
// as the page opens (Chromium's layout shifts). Screenshots of each are left
// in WEB_DIR as web-fit-WIDTHxHEIGHT-ENGINE.png. Needs `make web` (WEB_SITE).
import assert from 'node:assert/strict';
import path from 'node:path';

import {atPrompt, eachEngine, openAtPrompt, outputDirectory, pause, servedSite, waitForScreen} from './browsers.mjs';

const served = servedSite();

// 200 % zoom of a 1280 x 800 window: half the CSS pixels, each drawn twice.
const screens = [
  {name: '390x844', viewport: {width: 390, height: 844}, touch: true},
  {name: '844x390', viewport: {width: 844, height: 390}, touch: true},
  {name: '320x568', viewport: {width: 320, height: 568}, touch: true},
  {name: '1280x800', viewport: {width: 1280, height: 800}, touch: false},
  {name: '1280x800-zoom200', viewport: {width: 640, height: 400, deviceScaleFactor: 2}, touch: false},
];

const waitForPrompt = (page, what) => waitForScreen(page, atPrompt, `the prompt ${what}`);

// Where the keys and the prompt's row stand against what the screen shows.
const placement = (page) => page.evaluate(() => {
  const view = window.visualViewport;
  const box = (element) => {
    const rect = element.getBoundingClientRect();
    return {top: rect.top - view.offsetTop, bottom: rect.bottom - view.offsetTop,
      left: rect.left - view.offsetLeft, right: rect.right - view.offsetLeft};
  };
  const rows = [...document.querySelectorAll('.xterm-rows > div')];
  const promptRow = rows.filter((row) => row.textContent.trim() !== '').pop();
  return {width: view.width, height: view.height, keys: box(document.querySelector('.keys')),
    prompt: box(promptRow), terminal: box(document.getElementById('terminal'))};
});

function assertWhole(seen, what) {
  const inside = (rect) => rect.top >= 0 && rect.bottom <= seen.height + 0.5 && rect.left >= 0 &&
      rect.right <= seen.width + 0.5;
  assert.ok(inside(seen.keys), `${what}: the keys at ${JSON.stringify(seen.keys)} in ${seen.width} x ${seen.height}`);
  assert.ok(inside(seen.prompt), `${what}: the prompt at ${JSON.stringify(seen.prompt)}`);
  assert.ok(seen.terminal.right <= seen.width + 0.5, `${what}: the terminal's right edge ${seen.terminal.right}`);
}

async function countTimes(page, times) {
  for (let index = 0; index < times; index++) {
    await page.keyboard.type(String(23 + index));
    await page.keyboard.press('Enter');
    await waitForPrompt(page, `after count ${index + 1}`);
  }
}

const openPage = (t, session, {viewport, touch}) =>
  openAtPrompt(t, session.browser, served.address, {viewport, touch});

eachEngine('the page whole on every screen', (session) => {
  for (const screen of screens) {
    session.test(`${screen.name}${screen.touch ? ' with touch' : ''}: keys and prompt in view, after 20 counts too`,
        async (t) => {
          const page = await openPage(t, session, screen);
          assertWhole(await placement(page), 'at the start');
          await countTimes(page, 20);
          await pause(100);
          assertWhole(await placement(page), 'after 20 counts');
          await page.screenshot({path: path.join(outputDirectory, `web-fit-${screen.name}-${session.engine.id}.png`)});
        });
  }

  session.test('a phone turned on its side and back: keys and prompt in view each way', async (t) => {
    const upright = {width: 390, height: 844};
    const page = await openPage(t, session, {viewport: upright, touch: true});
    await countTimes(page, 4);
    for (const viewport of [{width: 844, height: 390}, upright, {width: 844, height: 390}]) {
      await page.setViewport({...viewport, hasTouch: true, isMobile: true});
      await pause(300);
      assertWhole(await placement(page), `turned to ${viewport.width} x ${viewport.height}`);
      await countTimes(page, 2);
      assertWhole(await placement(page), `${viewport.width} x ${viewport.height}, two counts later`);
    }
    await page.screenshot({path: path.join(outputDirectory, `web-fit-turned-844x390-${session.engine.id}.png`)});
  });

  session.test('nothing moves as the page opens: the layout shift stays below 0.1', async (t) => {
    if (session.skipIn('firefox', t, 'Firefox reports no layout shifts (no Layout Instability API)')) return;
    for (const screen of [screens[0], screens[3]]) {
      const context = await session.browser.createBrowserContext();
      t.after(() => context.close());
      const page = await context.newPage();
      await page.setViewport({...screen.viewport, hasTouch: screen.touch, isMobile: screen.touch});
      await page.evaluateOnNewDocument(() => {
        window.layoutShift = 0;
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layoutShift += entry.value;
        }).observe({type: 'layout-shift', buffered: true});
      });
      await page.goto(served.address);
      await waitForPrompt(page, 'at the start');
      await pause(1000);
      const shift = await page.evaluate(() => window.layoutShift);
      assert.ok(shift < 0.1, `${screen.name}: a layout shift of ${shift}`);
    }
  });
});
