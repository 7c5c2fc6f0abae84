// The web site's archive as its README.txt tells a host to serve it: under
// a sub-path, with the README's MIME types and its Content-Security-Policy,
// in headless Chromium and Firefox ESR (the system's, driven through
// tests/web/browsers.mjs). The dialogue must count 23 with no violation of
// the policy in either.
//   node web_site_test.mjs classno-VERSION-web.zip
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, readdirSync, rmSync} from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {atPrompt, chosenEngines, launchBrowser, openPage, waitForScreen, waitForText} from '../web/browsers.mjs';

const archive = path.resolve(process.argv[2] ?? '');
const work = mkdtempSync(path.join(os.tmpdir(), 'classno-web-site-'));
const subPath = '/tools/classno/';

function unpack() {
  execFileSync('unzip', ['-q', archive, '-d', work]);
  const [folder] = readdirSync(work);
  return path.join(work, folder);
}

// The README's table of types (".wasm   application/wasm") and its policy.
function readHostingNotes(site) {
  const readme = readFileSync(path.join(site, 'README.txt'), 'utf8');
  const types = new Map([...readme.matchAll(/^ {4}(\.[a-z0-9]+) +([a-z]+\/[a-z0-9.+-]+)$/gm)].map((m) => [m[1], m[2]]));
  const policy = readme.match(/^ {4}(default-src .*)$/m)?.[1];
  return {types, policy};
}

function filesUnder(folder) {
  return readdirSync(folder, {recursive: true, withFileTypes: true})
      .filter((entry) => entry.isFile())
      .map((entry) => path.relative(folder, path.join(entry.parentPath ?? entry.path, entry.name)));
}

function serve(site, types, policy) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = url.pathname.startsWith(subPath) ? url.pathname.slice(subPath.length) : null;
    if (file === '') file = 'index.html';
    const full = file === null ? null : path.join(site, path.normalize(file));
    if (full === null || !full.startsWith(site + path.sep) || !existsSync(full)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': types.get(path.extname(full)) ?? 'application/octet-stream',
      'Content-Security-Policy': policy,
    });
    response.end(readFileSync(full));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let site;
let hosting;
let server;

before(async () => {
  site = unpack();
  hosting = readHostingNotes(site);
  server = await serve(site, hosting.types, hosting.policy);
});

after(async () => {
  server?.close();
  rmSync(work, {recursive: true, force: true});
});

test('the README gives a policy and a type for every kind of file the site serves', () => {
  assert.match(hosting.policy ?? '', /^default-src 'self';/);
  assert.equal(hosting.types.get('.wasm'), 'application/wasm');
  const missing = filesUnder(site)
      .filter((file) => file !== 'nginx.conf')  // for the server, not served
      .map((file) => path.extname(file))
      .filter((extension) => extension !== '' && extension !== '.txt' && !hosting.types.has(extension));
  assert.deepEqual([...new Set(missing)], [], 'file types the README does not name');
});

// Chromium reports a refused resource on its console, Firefox as an error
// in the page (which openPage collects in page.problems).
for (const engine of chosenEngines()) {
  test(`under a sub-path and the README's policy, the page counts 23 with no violation [${engine.name}]`,
      async (t) => {
        const browser = await launchBrowser(engine);
        t.after(() => browser.close());
        const page = await openPage(t, browser);
        const complaints = page.problems;
        page.on('console', (message) => {
          if (/Content.Security.Policy|Refused to|violates/i.test(message.text())) complaints.push(message.text());
        });
        await page.goto(`http://127.0.0.1:${server.address().port}${subPath}`);
        await waitForScreen(page, atPrompt, 'the prompt');
        await page.click('#terminal');
        await page.keyboard.type('23');
        await page.keyboard.press('Enter');
        await waitForText(page, '類数 = 3');
        assert.deepEqual(complaints, []);
      });
}
