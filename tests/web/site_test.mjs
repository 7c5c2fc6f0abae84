// The site as a whole, in headless Chromium and Firefox (browsers.mjs): its
// own Japanese font on a system without one, its colours, its landmarks.
// Needs the site built by `make web` (WEB_SITE).
import assert from 'node:assert/strict';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {eachEngine, openPage, repository, serveSite} from './browsers.mjs';

const site = path.resolve(repository, process.env.WEB_SITE ?? 'build-web/site');
const outputDir = path.resolve(repository, process.env.WEB_DIR ?? 'build-web');
const banner = '虚二次体の類数計算 V6.66 ( by T.Brovil )';

let address;
let stopServer;

before(async () => {
  assert.ok(existsSync(path.join(site, 'index.html')), `no page in ${site}: run make web`);
  ({address, stop: stopServer} = await serveSite(site));
});

after(() => stopServer?.());

// The terminal's text, once `text` stands on the screen.
async function waitForText(page, text) {
  await page.waitForFunction((text) => document.querySelector('.xterm-rows')?.textContent.includes(text),
      {polling: 50, timeout: 20000}, text);
}

async function openReadyPage(t, session, options = {}) {
  const page = await openPage(t, session.browser, address, options);
  t.after(() => assert.deepEqual(page.problems, [], 'errors in the page or its requests'));
  await waitForText(page, 'input D =');
  return page;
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

// In the page: each character drawn on a canvas in the terminal's font list,
// in the page's own font alone and in DejaVu Sans Mono alone (whose
// missing-glyph box, or Firefox's hex box, is what a character without a
// font gets here). Pixels compared as text.
function drawnLikeIn(characters) {
  return (async (characters) => {
    const terminalFont = getComputedStyle(document.querySelector('.xterm-rows')).fontFamily;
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
  })(characters);
}

eachEngine('the Japanese text on a system with no Japanese font', (session) => {
  session.test('the banner and the label in the page\'s own font, not as boxes; a screenshot', async (t) => {
    const page = await openReadyPage(t, session);
    await page.keyboard.type('23');
    await page.keyboard.press('Enter');
    await waitForText(page, '類数 = 3');
    const shown = await page.$eval('.xterm-rows', (rows) => rows.textContent);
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
  assert.ok(readFileSync(path.join(site, 'fonts/classno-japanese.woff2')).length < 16384);
});
