// The site as a whole, in headless Chromium and Firefox (browsers.mjs): its
// own Japanese font on a system without one, its colours, its landmarks.
// Needs the site built by `make web` (WEB_SITE).
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {test} from 'node:test';

import {
  banner, eachEngine, openAtPrompt, openPage, outputDirectory as outputDir, repository, screenLines, serveSite,
  servedSite, siteDirectory as site, waitForText,
} from './browsers.mjs';

const served = servedSite();

function openReadyPage(t, session, {url = served.address, ...options} = {}) {
  return openAtPrompt(t, session.browser, url, options);
}

// Fontconfig with DejaVu alone, as on a minimal Linux install: no font on
// the system has a Japanese glyph.
function dejavuOnlyFonts() {
  const folder = mkdtempSync(path.join(tmpdir(), 'classno-fonts-'));
  const file = path.join(folder, 'fonts.conf');
  writeFileSync(file, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>${folder}/cache</cachedir>
</fontconfig>
`);
  return file;
}

// In the page: each character drawn on a canvas in the font list of the
// element `selector` (the terminal's by default),
// in the page's own font alone and in DejaVu Sans Mono alone (whose
// missing-glyph box, or Firefox's hex box, is what a character without a
// font gets here). Pixels compared as text.
function drawnLikeIn(characters, selector = '.xterm-rows') {
  return (async (characters, selector) => {
    const terminalFont = getComputedStyle(document.querySelector(selector)).fontFamily;
    await document.fonts.load('32px "classno Japanese"', characters.join(''));
    const canvas = document.createElement('canvas');
    canvas.width = 48;
    canvas.height = 48;
    const context = canvas.getContext('2d', {willReadFrequently: true});
    const drawn = (font, character) => {
      context.clearRect(0, 0, 48, 48);
      context.font = `32px ${font}`;
      context.fillText(character, 4, 38);
      return Array.from(context.getImageData(0, 0, 48, 48).data).join(',');
    };
    return characters.map((character) => {
      const inTerminal = drawn(terminalFont, character);
      return {
        character,
        asOwnFont: inTerminal === drawn('"classno Japanese"', character),
        asMissing: inTerminal === drawn('"DejaVu Sans Mono"', character),
      };
    });
  })(characters, selector);
}

eachEngine('the Japanese text on a system with no Japanese font', (session) => {
  session.test('the banner and the label in the page\'s own font, not as boxes; a screenshot', async (t) => {
    const page = await openReadyPage(t, session);
    await page.keyboard.type('23');
    await page.keyboard.press('Enter');
    await waitForText(page, '類数 = 3');
    const shown = (await screenLines(page)).join('\n');
    const japanese = [...new Set([...shown].filter((character) => character.codePointAt(0) > 0x7f))];
    assert.deepEqual(japanese.sort(), [...new Set([...banner + '類数'].filter((c) => c > '\x7f'))].sort());
    const loaded = await page.evaluate(() =>
      [...document.fonts].filter((face) => face.family.replace(/"/g, '') === 'classno Japanese')
          .map((face) => face.status));
    assert.deepEqual(loaded, ['loaded']);
    const drawn = await page.evaluate(drawnLikeIn, japanese);
    assert.deepEqual(drawn.filter((glyph) => !glyph.asOwnFont || glyph.asMissing), [],
        'characters drawn otherwise than in the page\'s font');
    mkdirSync(outputDir, {recursive: true});
    await page.screenshot({path: path.join(outputDir, `web-page-dejavu-only-${session.engine.id}.png`)});
  });

  session.test('the page\'s own Japanese text beside the terminal in the page\'s font, not as boxes', async (t) => {
    const page = await openReadyPage(t, session);
    // (The program's own lines, given to a screen reader beside the terminal, are not drawn.)
    const texts = await page.$$eval('main [lang="ja"]', (elements) => elements
        .filter((element) => element.closest('#transcript, #result') === null)
        .map((element) => element.textContent));
    const japanese = [...new Set([...texts.join('')].filter((character) => character > '\x7f'))];
    assert.deepEqual(japanese.sort(), ['数', '類']);
    const drawn = await page.evaluate(drawnLikeIn, japanese, 'main [lang="ja"]');
    assert.deepEqual(drawn.filter((glyph) => !glyph.asOwnFont || glyph.asMissing), [],
        'characters drawn otherwise than in the page\'s font');
  });

  session.test('the fonts are limited indeed: a kanji the page\'s font lacks is drawn as a box', async (t) => {
    const page = await openReadyPage(t, session);
    const [glyph] = await page.evaluate(drawnLikeIn, ['漢']);
    assert.equal(glyph.asMissing, true);
  });
}, {env: {FONTCONFIG_FILE: dejavuOnlyFonts()}});

test('the font\'s licence is in the site beside it, and the font is small', () => {
  const text = readFileSync(path.join(site, 'fonts/LICENSE.txt'), 'utf8');
  assert.match(text, /SIL OPEN FONT LICENSE Version 1\.1/);
  assert.match(text, /Noto Sans Mono CJK JP/);
  const [font] = readdirSync(path.join(site, 'fonts')).filter((name) => /^classno-japanese\.[0-9a-f]+\.woff2$/.test(name));
  assert.ok(font !== undefined, 'the font, named by its hash');
  assert.ok(readFileSync(path.join(site, 'fonts', font)).length < 16384);
});

eachEngine('the landmarks and the rest that axe-core checks', (session) => {
  const axeSource = readFileSync(path.join(repository, 'tests/web/node_modules/axe-core/axe.min.js'), 'utf8');

  session.test('no serious or critical finding, after a count and at the end of a run', async (t) => {
    const page = await openReadyPage(t, session);
    const findings = async () => {
      await page.evaluate(axeSource);
      const result = await page.evaluate(async () => {
        const {violations} = await window.axe.run(document);
        return violations.map((found) => ({id: found.id, impact: found.impact, nodes: found.nodes.length}));
      });
      return result.filter((found) => found.impact === 'serious' || found.impact === 'critical');
    };
    await page.keyboard.type('23');
    await page.keyboard.press('Enter');
    await waitForText(page, '類数 = 3');
    assert.deepEqual(await findings(), [], 'at a prompt');
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Ended'));
    assert.deepEqual(await findings(), [], 'at the end, with "Run again"');
  });

  session.test('the landmarks: everything in the one main', async (t) => {
    const page = await openReadyPage(t, session);
    const outside = await page.evaluate(() => [...document.body.children]
        .filter((child) => child.localName !== 'main' && child.localName !== 'script').map((child) => child.outerHTML));
    assert.deepEqual(outside, []);
    assert.equal(await page.$$eval('main', (mains) => mains.length), 1);
  });
});

// The page's colours, in the scheme that the browser reports.
async function colours(page) {
  return page.evaluate(() => {
    const channels = (colour) => colour.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
    const luminance = (colour) => channels(colour).reduce((sum, channel) => sum + channel, 0) / 3;
    return {
      dark: matchMedia('(prefers-color-scheme: dark)').matches,
      background: luminance(getComputedStyle(document.body).backgroundColor),
      text: luminance(getComputedStyle(document.body).color),
      notice: luminance(getComputedStyle(document.getElementById('notice')).color),
    };
  });
}

eachEngine('the dark colour scheme', (session) => {
  session.test('followed: dark background, light text; screenshots at 1280 x 800 and 390 x 844', async (t) => {
    const page = await openReadyPage(t, session, {viewport: {width: 1280, height: 800}});
    const seen = await colours(page);
    assert.equal(seen.dark, true);
    assert.ok(seen.background < 64 && seen.text > 192 && seen.notice > 96, JSON.stringify(seen));
    mkdirSync(outputDir, {recursive: true});
    await page.screenshot({path: path.join(outputDir, `web-page-dark-1280x800-${session.engine.id}.png`)});
    const phone = await openReadyPage(t, session, {viewport: {width: 390, height: 844}, touch: true});
    await phone.screenshot({path: path.join(outputDir, `web-page-dark-390x844-${session.engine.id}.png`)});
  });
}, {colorScheme: 'dark'});

eachEngine('the light colour scheme', (session) => {
  session.test('followed: light background, dark text; screenshots at 1280 x 800 and 390 x 844', async (t) => {
    const page = await openReadyPage(t, session, {viewport: {width: 1280, height: 800}});
    const seen = await colours(page);
    assert.equal(seen.dark, false);
    assert.ok(seen.background > 192 && seen.text < 64 && seen.notice < 128, JSON.stringify(seen));
    mkdirSync(outputDir, {recursive: true});
    await page.screenshot({path: path.join(outputDir, `web-page-1280x800-${session.engine.id}.png`)});
    const phone = await openReadyPage(t, session, {viewport: {width: 390, height: 844}, touch: true});
    await phone.screenshot({path: path.join(outputDir, `web-page-390x844-${session.engine.id}.png`)});
  });
}, {colorScheme: 'light'});

const strictPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

// Types 23 and waits for its count: the worker and the program are running.
async function count23(page) {
  await page.keyboard.type('23');
  await page.keyboard.press('Enter');
  await waitForText(page, '類数 = 3');
}

eachEngine('the site wherever it is put', (session) => {
  session.test(`under the policy ${strictPolicy}: no violation, the terminal styled, a count`, async (t) => {
    const server = await serveSite(site, ['--csp', strictPolicy]);
    t.after(() => server.stop());
    const page = await openPage(t, session.browser, undefined);
    t.after(() => assert.deepEqual(page.problems, [], 'errors in the page or its requests'));
    await page.evaluateOnNewDocument(() => {
      window.violations = [];
      document.addEventListener('securitypolicyviolation',
          (event) => window.violations.push(`${event.violatedDirective}: ${event.blockedURI}`));
    });
    const response = await page.goto(server.address);
    assert.equal(response.headers()['content-security-policy'], strictPolicy);
    await waitForText(page, 'input D =');
    await count23(page);
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    // xterm's computed styles took effect: the rows' font, colour and height.
    const styled = await page.$eval('.xterm-rows', (rows) => ({
      font: getComputedStyle(rows).fontFamily.startsWith('"classno Japanese"'),
      colour: getComputedStyle(rows).color,
      height: rows.firstElementChild.getBoundingClientRect().height,
    }));
    assert.equal(styled.font, true);
    assert.notEqual(styled.colour, 'rgb(0, 0, 0)');
    assert.ok(styled.height > 10, JSON.stringify(styled));
    // The markup has none of its own (xterm's styles set through the CSSOM
    // are allowed, and the violations above would show any refused).
    const markup = readFileSync(path.join(site, 'index.html'), 'utf8');
    assert.doesNotMatch(markup, /<style|\sstyle=|<script(?![^>]*\ssrc=)|\son[a-z]+=/i);
  });

  session.test('from a sub-path: the page, its worker and its service worker under it', async (t) => {
    const root = mkdtempSync(path.join(tmpdir(), 'classno-root-'));
    mkdirSync(path.join(root, 'tools/maths'), {recursive: true});
    symlinkSync(site, path.join(root, 'tools/maths/classno'));
    const server = await serveSite(root);
    t.after(async () => {
      await server.stop();
      rmSync(root, {recursive: true, force: true});
    });
    const page = await openReadyPage(t, session, {url: `${server.address}tools/maths/classno/`});
    await count23(page);
    const scope = await page.evaluate(async () => (await navigator.serviceWorker.ready).scope);
    assert.equal(scope, `${server.address}tools/maths/classno/`);
  });

  session.test('offline after the first visit: reloaded with the server gone, it counts', async (t) => {
    const server = await serveSite(site);
    t.after(() => server.stop());
    const page = await openReadyPage(t, session, {url: server.address});
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 20000});
    const manifest = await page.evaluate(async () =>
      (await fetch(document.querySelector('link[rel=manifest]').href)).json());
    assert.equal(manifest.short_name, 'classno');
    await server.stop();
    await page.reload();
    await waitForText(page, 'input D =');
    await count23(page);
  });

  session.test('opened from file://, it says it must be served over http, and how', async (t) => {
    const page = await openPage(t, session.browser, `file://${path.join(site, 'index.html')}`);
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('served over http'),
        {timeout: 10000});
    const status = await page.$eval('#status', (node) => node.textContent);
    assert.match(status, /make serve-web/);
    assert.match(status, /static web server in the site folder/);
  });
});
