// The page as a screen reader meets it, in headless Chromium and Firefox
// (browsers.mjs): the dialogue's lines in the accessibility tree in order
// (Chromium's own tree; the DOM that both build it from), each count said in
// the polite live region, errors and refusals in the alert region, text that
// comes with no key pressed taken as typed in both modes, and the mode kept
// across a reload. Needs the site built by `make web` (WEB_SITE).
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';

import {
  banner, clickAt, eachEngine, insertText, openAtPrompt, paste, pause, pressKey, repository, servedSite, textOf,
} from './browsers.mjs';

const refusal = /^Refused: "３"\. Only ASCII can be typed here/;
const served = servedSite();

// The dialogue's lines as the page gives them to a screen reader.
const transcriptLines = (page) =>
  page.$$eval('#transcript > div', (lines) => lines.map((line) => line.textContent));

async function waitForLines(page, isReady, what) {
  const deadline = Date.now() + 20000;
  let lines = [];
  while (Date.now() < deadline) {
    lines = await transcriptLines(page);
    if (isReady(lines)) return lines;
    await pause(50);
  }
  assert.fail(`timed out waiting for ${what}; the transcript holds:\n${lines.join('\n')}`);
}

const atPrompt = (lines) => lines[lines.length - 1] === 'input D = ';
const promptAfter = (echo) => (lines) => lines.lastIndexOf(echo) >= 0 &&
    lines.lastIndexOf(echo) < lines.length - 1 && lines[lines.length - 1].startsWith('input D = ');

async function openPage(t, session) {
  const page = await openAtPrompt(t, session.browser, served.address, {viewport: {width: 1280, height: 800}});
  await waitForLines(page, atPrompt, 'the first prompt in the transcript');
  return page;
}

// The live region's words, and the language of its Japanese part.
const liveResult = (page) => page.$eval('#result', (region) => ({
  live: region.getAttribute('aria-live'),
  text: region.textContent,
  japanese: [...region.querySelectorAll('[lang="ja"]')].map((part) => part.textContent),
}));

// Chromium's accessibility tree: the text that is not hidden, in order, and
// the live regions with their politeness.
async function accessibilityTree(page) {
  const client = await page.createCDPSession();
  const {nodes} = await client.send('Accessibility.getFullAXTree');
  await client.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const texts = [];
  const visit = (node) => {
    if (!node.ignored && node.role?.value === 'StaticText') texts.push(node.name?.value ?? '');
    for (const child of node.childIds ?? []) visit(byId.get(child));
  };
  visit(nodes[0]);
  const live = nodes.filter((node) => node.properties?.some((property) => property.name === 'live'))
      .map((node) => node.properties.find((property) => property.name === 'live').value.value);
  return {texts, live};
}

eachEngine('the dialogue heard', (session) => {
  session.test('after 23 and Enter: its lines in order, the count in the polite region, nothing else said',
      async (t) => {
        const page = await openPage(t, session);
        await page.keyboard.type('23');
        await page.keyboard.press('Enter');
        const lines = await waitForLines(page, promptAfter('input D = 23'), 'the answer to 23');
        const from = lines.indexOf('input D = 23');
        assert.equal(lines[0], banner);
        assert.deepEqual(lines.slice(from + 4, from + 10), ['', '類数 = 3', '', banner, '', 'input D = ']);
        assert.deepEqual(await liveResult(page),
            {live: 'polite', text: '類数 = 3 (class number 3)', japanese: ['類数 = 3']});
        assert.equal(await textOf(page, '#notice'), '');
        if (session.engine.id !== 'chromium') return;
        const tree = await accessibilityTree(page);
        const order = [banner, 'input D = 23', '類数 = 3', 'input D ='].map((text, index, all) =>
          tree.texts.indexOf(text, index === 0 ? 0 : tree.texts.indexOf(all[index - 1]) + 1));
        assert.ok(order.every((at, index) => at >= 0 && (index === 0 || at > order[index - 1])),
            `the dialogue in order in the tree:\n${tree.texts.join('\n')}`);
        assert.ok(tree.texts.includes(' (class number 3)'), 'the plain words in the tree');
        assert.ok(!tree.live.includes('assertive') || tree.live.filter((live) => live === 'assertive').length === 1,
            'the alert region the one assertive region');
      });

  session.test('a negative D: its errors in the alert region, then its count said', async (t) => {
    const page = await openPage(t, session);
    await page.keyboard.type('-5');
    await page.keyboard.press('Enter');
    await waitForLines(page, (lines) => lines.includes('類数 = 0'), 'the count of -5');
    assert.equal(await page.$eval('#notice', (notice) => notice.getAttribute('role')), 'alert');
    assert.equal(await textOf(page, '#notice'), 'sqrt: DOMAIN error');
    assert.equal((await liveResult(page)).text, '類数 = 0 (class number 0)');
  });

  session.test('a pasted burst of 100 D: every line in order, its last count said, not each one', async (t) => {
    const page = await openPage(t, session);
    await page.evaluate(() => {
      window.resultChanges = 0;
      new MutationObserver((records) => { window.resultChanges += records.length; })
          .observe(document.getElementById('result'), {childList: true, characterData: true, subtree: true});
    });
    const values = Array.from({length: 100}, (_, index) => 1003 + 4 * index);
    await paste(page, '.xterm-helper-textarea', values.join('\r\n') + '\r\n');
    const last = `input D = ${values[values.length - 1]}`;
    const lines = await waitForLines(page, promptAfter(last), 'the answer to the last D of the burst');
    let from = 0;
    for (const value of values) {
      const echo = lines.indexOf(`input D = ${value}`, from);
      assert.ok(echo >= from, `input D = ${value} in its place`);
      const count = lines.findIndex((line, index) => index > echo && line.startsWith('類数 = '));
      assert.ok(count > echo, `the count of ${value} after it`);
      from = count + 1;
    }
    assert.equal(lines[0], banner);
    const lastCount = lines.findLast((line) => line.startsWith('類数 = '));
    assert.equal((await liveResult(page)).japanese.join(''), lastCount);
    const changes = await page.evaluate(() => window.resultChanges);
    assert.ok(changes >= 1 && changes < values.length / 4, `${changes} announcements for ${values.length} counts`);
  });

  for (const mode of ['the default mode', 'screen-reader mode']) {
    session.test(`in ${mode}, text inserted with no key pressed is typed, and refused alike`, async (t) => {
      const page = await openPage(t, session);
      if (mode === 'screen-reader mode') {
        await clickAt(page, '#screen-reader');
        await page.focus('.xterm-helper-textarea');
      }
      await insertText(page, '2');
      await insertText(page, '3');
      await insertText(page, '\r');
      await waitForLines(page, promptAfter('input D = 23'), 'the answer to inserted 23');
      assert.equal((await liveResult(page)).text, '類数 = 3 (class number 3)');
      await insertText(page, '３');
      assert.match(await textOf(page, '#notice'), refusal);
      await insertText(page, '7');
      await page.keyboard.press('Enter');
      await waitForLines(page, promptAfter('input D = 7'), 'the answer to 7 after the refusal');
      assert.equal((await liveResult(page)).text, '類数 = 1 (class number 1)');
      assert.equal(await textOf(page, '#notice'), '');
    });
  }

  session.test('the mode is kept across a reload, and the terminal\'s rows read in it', async (t) => {
    const page = await openPage(t, session);
    assert.equal(await page.$eval('#screen-reader', (box) => box.checked), false);
    await clickAt(page, '#screen-reader');
    await page.reload();
    await waitForLines(page, atPrompt, 'the prompt after the reload');
    assert.equal(await page.$eval('#screen-reader', (box) => box.checked), true);
    assert.equal(await page.$eval('#transcript', (node) => node.getAttribute('aria-hidden')), 'true',
        'the transcript not read twice');
    await pressKey(page, 'Tab');
    await page.focus('.xterm-helper-textarea');
    await page.keyboard.type('23');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() =>
      document.querySelector('.xterm-accessibility-tree')?.textContent.includes('類数 = 3'), {timeout: 20000});
    await clickAt(page, '#screen-reader');
    await page.reload();
    await waitForLines(page, atPrompt, 'the prompt after the second reload');
    assert.equal(await page.$eval('#screen-reader', (box) => box.checked), false);
    assert.equal(await page.$eval('#transcript', (node) => node.getAttribute('aria-hidden')), 'false');
  });

  session.test('axe-core finds nothing serious in screen-reader mode after a count', async (t) => {
    const axeSource = readFileSync(path.join(repository, 'tests/web/node_modules/axe-core/axe.min.js'), 'utf8');
    const page = await openPage(t, session);
    await clickAt(page, '#screen-reader');
    await page.focus('.xterm-helper-textarea');
    await page.keyboard.type('23');
    await page.keyboard.press('Enter');
    await waitForLines(page, promptAfter('input D = 23'), 'the answer to 23');
    await page.evaluate(axeSource);
    const found = await page.evaluate(async () => (await window.axe.run(document)).violations
        .map((violation) => `${violation.id} (${violation.impact}): ${violation.nodes.length}`));
    assert.deepEqual(found, []);
  });
});
