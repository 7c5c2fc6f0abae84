// The site as it is put on a server, in headless Chromium and Firefox
// (browsers.mjs): one version deployed and visited, the next copied over it
// and the page reloaded, where nothing of the old one may run; the caching
// the server sends; the page where it cannot start (file://, modules sent
// with another type). Needs `make web` (WEB_DIR: the site with plain names
// beside the one with hashed names, which web/hash_site.py makes here again
// for two versions).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {appendFileSync, cpSync, existsSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {
  eachEngine, openAtPrompt, openPage, outputDirectory, pause, repository, serveSite, siteDirectory as site,
  waitForText,
} from './browsers.mjs';

const plainSite = path.join(outputDirectory, 'plain-site');
const work = mkdtempSync(path.join(tmpdir(), 'classno-deploy-'));

// A version of the site as make web writes it, from the plain files with
// `change` made to them first.
function buildVersion(name, version, commit, change = () => {}) {
  const plain = path.join(work, `${name}-plain`);
  cpSync(plainSite, plain, {recursive: true});
  change(plain);
  const built = path.join(work, name);
  execFileSync('python3', [path.join(repository, 'web/hash_site.py'), '--from', plain, '--to', built,
    '--version', version, '--commit', commit]);
  return built;
}

const filesOf = (built) => readFileSync(path.join(built, 'site_files.txt'), 'utf8').split('\n').filter(Boolean);

let first;
let second;

before(() => {
  assert.ok(existsSync(path.join(plainSite, 'index.html')), `no site in ${plainSite}: run make web`);
  first = buildVersion('first', '9.8.7', 'aaaaaaa');
  // The next version changes a module of the page and the worker.
  second = buildVersion('second', '9.8.8', 'bbbbbbb', (plain) => {
    appendFileSync(path.join(plain, 'line_discipline.js'), '// the next version\n');
    appendFileSync(path.join(plain, 'classno_worker.js'), '// the next version\n');
  });
});

after(() => rmSync(work, {recursive: true, force: true}));

test('a change reaches the name of every file that leads to it, and no other', () => {
  const firstFiles = filesOf(first);
  const secondFiles = filesOf(second);
  const changed = (files, others) => files.filter((name) => !others.includes(name))
      .map((name) => name.replace(/\.[0-9a-f]{10}\./, '.')).sort();
  const expected = ['classno_page.js', 'classno_worker.js', 'line_discipline.js', 'program_run.js',
    'results_table.js'];
  assert.deepEqual(changed(firstFiles, secondFiles), expected);
  assert.deepEqual(changed(secondFiles, firstFiles), expected);
  for (const kept of ['index.html', 'service_worker.js', 'xterm/LICENSE', 'fonts/LICENSE.txt']) {
    assert.ok(firstFiles.includes(kept), kept);
  }
  assert.ok(firstFiles.every((name) => ['index.html', 'service_worker.js'].includes(name) ||
    /LICENSE/.test(name) || /\.[0-9a-f]{10}\.[a-z0-9]+$/.test(name)), firstFiles.join('\n'));
  // No file names a file that is not in the site.
  const built = readFileSync(path.join(site, 'index.html'), 'utf8');
  assert.match(built, /<footer class="build">classno \d+\.\d+\.\d+, commit [0-9a-f]{7,}<\/footer>/);
});

test('the version at the page\'s foot and in the cache\'s name is the project\'s', () => {
  const cmake = readFileSync(path.join(repository, 'CMakeLists.txt'), 'utf8');
  const version = cmake.match(/project\([^)]*VERSION (\d+\.\d+\.\d+)/)[1];
  assert.match(readFileSync(path.join(site, 'index.html'), 'utf8'), new RegExp(`classno ${version.replace(/\./g, '\\.')}, commit`));
  assert.match(readFileSync(path.join(site, 'service_worker.js'), 'utf8'),
      new RegExp(`const cacheName = 'classno-${version.replace(/\./g, '\\.')}-[0-9a-f]{10}';`));
});

test('the servers\' configurations name the same hashed files, policy and types as README.txt', () => {
  const readme = readFileSync(path.join(repository, 'packaging/web/README.txt'), 'utf8');
  const policy = readme.match(/^ {4}(default-src .*)$/m)[1];
  const types = [...readme.matchAll(/^ {4}\.([a-z0-9]+) +([a-z]+\/[a-z0-9.+-]+)$/gm)].map((m) => [m[1], m[2]]);
  const hashed = readFileSync(path.join(repository, 'web/service_worker.js'), 'utf8')
      .match(/const hashedName = \/(.*)\/;/)[1];
  const nginx = readFileSync(path.join(repository, 'packaging/web/nginx.conf'), 'utf8');
  const apache = readFileSync(path.join(repository, 'packaging/web/htaccess'), 'utf8');
  for (const [name, text] of [['nginx.conf', nginx], ['htaccess', apache]]) {
    assert.ok(text.includes(`"${policy}"`), `${name}: the policy`);
    assert.ok(text.includes(`"${hashed}"`), `${name}: the hashed names`);
    assert.ok(text.includes('"public, max-age=31536000, immutable"') && text.includes('"no-cache"'), name);
  }
  for (const [extension, type] of types) {
    if (extension === 'html' || extension === 'css') continue;  // every server's own
    assert.match(nginx, new RegExp(`^ +${type.replace(/[+.]/g, '\\$&')} [a-z ]*\\b${extension}\\b[a-z ]*;$`, 'm'),
        `nginx.conf: .${extension}`);
    assert.match(apache, new RegExp(`^AddType ${type.replace(/[+.]/g, '\\$&')} [.a-z ]*\\.${extension}\\b`, 'm'),
        `htaccess: .${extension}`);
  }
  const python = readFileSync(path.join(repository, 'web/hash_site.py'), 'utf8');
  assert.equal(hashed, String.raw`\.[0-9a-f]{${python.match(/HASH_DIGITS = (\d+)/)[1]}}\.[a-z0-9]+$`);
});

// The files of the site a page and its workers asked for, by path.
async function requestedFiles(page) {
  const inPage = await page.evaluate(() => performance.getEntriesByType('resource')
      .map((entry) => new URL(entry.name).pathname.slice(1)));
  const workers = page.workers().map((worker) => new URL(worker.url()).pathname.slice(1));
  return [...inPage, ...workers];
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

eachEngine('a deployment', (session) => {
  session.test('the next version copied over the first: the reload runs it whole, and its cache alone stays',
      async (t) => {
        const deployed = path.join(work, `deployed-${session.engine.id}`);
        cpSync(first, deployed, {recursive: true});
        const server = await serveSite(deployed);
        t.after(() => server.stop());
        const page = await openAtPrompt(t, session.browser, server.address, {viewport: {width: 1280, height: 800}});
        assert.equal(await page.$eval('footer', (footer) => footer.textContent), 'classno 9.8.7, commit aaaaaaa');
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 20000});
        const firstCache = await cacheNames(page);
        assert.equal(firstCache.length, 1);
        assert.match(firstCache[0], /^classno-9\.8\.7-[0-9a-f]{10}$/);

        // Deployed as README.txt says: the new files copied over the old.
        cpSync(second, deployed, {recursive: true});
        await page.reload();
        await waitForText(page, 'input D =');
        assert.equal(await page.$eval('footer', (footer) => footer.textContent), 'classno 9.8.8, commit bbbbbbb');
        const onlyFirst = filesOf(first).filter((name) => !filesOf(second).includes(name));
        const requested = await requestedFiles(page);
        assert.deepEqual(requested.filter((name) => onlyFirst.includes(name)), [], 'files of the first version');
        assert.ok(requested.some((name) => /^line_discipline\.[0-9a-f]{10}\.js$/.test(name) &&
          filesOf(second).includes(name)), requested.join('\n'));
        await page.keyboard.type('23');
        await page.keyboard.press('Enter');
        await waitForText(page, '類数 = 3');
        // The next service worker takes over and drops the first one's cache.
        const deadline = Date.now() + 20000;
        let names = await cacheNames(page);
        while (Date.now() < deadline && !(names.length === 1 && names[0].startsWith('classno-9.8.8-'))) {
          await pause(100);
          names = await cacheNames(page);
        }
        assert.equal(names.length, 1, names.join(', '));
        assert.match(names[0], /^classno-9\.8\.8-[0-9a-f]{10}$/);
        const cached = await page.evaluate(async (name) =>
          (await (await caches.open(name)).keys()).map((request) => new URL(request.url).pathname.slice(1)), names[0]);
        assert.deepEqual(cached.filter((name) => onlyFirst.includes(name)), [], 'the first version in the cache');
      });

  session.test('the server\'s caching: a year for the hashed files, revalidation for the rest', async (t) => {
    const server = await serveSite(site);
    t.after(() => server.stop());
    const page = await openAtPrompt(t, session.browser, server.address, {viewport: {width: 1280, height: 800}});
    const headers = await page.evaluate(async (files) => {
      const found = {};
      for (const file of files) found[file] = (await fetch(file, {cache: 'no-store'})).headers.get('cache-control');
      return found;
    }, ['index.html', 'service_worker.js', 'site_files.txt', ...filesOf(site).filter((name) => /page\./.test(name))]);
    for (const [file, control] of Object.entries(headers)) {
      const hashed = /\.[0-9a-f]{10}\./.test(file);
      assert.equal(control, hashed ? 'public, max-age=31536000, immutable' : 'no-cache', file);
    }
  });
});

eachEngine('where the page cannot start', (session) => {
  // What a user sees first, and whether anything that would not work shows.
  const topOfPage = (page) => page.evaluate(() => ({
    first: document.querySelector('main').firstElementChild.textContent,
    role: document.querySelector('main').firstElementChild.getAttribute('role'),
    top: document.querySelector('main').firstElementChild.getBoundingClientRect().top,
    shown: ['#terminal', '#key-enter', '#copy-all', '#table-count', '#table-input', '#screen-reader']
        .filter((selector) => document.querySelector(selector).checkVisibility()),
  }));

  session.test('from file://: at the top, what to run in the folder; nothing that looks usable', async (t) => {
    const page = await openPage(t, session.browser, `file://${path.join(site, 'index.html')}`,
        {viewport: {width: 390, height: 844}});
    await page.waitForFunction(() => document.querySelector('.cannot-start') !== null, {timeout: 10000});
    const seen = await topOfPage(page);
    assert.match(seen.first, /served over http: in its folder run "python3 -m http\.server"/);
    assert.equal(seen.role, 'alert');
    assert.ok(seen.top < 100, `the message at ${seen.top} px`);
    assert.deepEqual(seen.shown, []);
  });

  session.test('modules sent as another type: it says so, in place of "Loading…" for ever', async (t) => {
    const server = await serveSite(site, ['--type', '.mjs=application/octet-stream']);
    t.after(() => server.stop());
    const page = await openPage(t, session.browser, server.address, {viewport: {width: 1280, height: 800}});
    await page.waitForFunction(() => document.querySelector('.cannot-start') !== null, {timeout: 10000});
    const seen = await topOfPage(page);
    assert.match(seen.first, /scripts did not load: .*type other than text\/javascript.*README\.txt/);
    assert.deepEqual(seen.shown, []);
    assert.doesNotMatch(await page.$eval('#status', (status) => status.textContent), /Loading/);
  });
});
