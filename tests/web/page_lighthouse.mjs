// Lighthouse (from npm, pinned in package-lock.json) on the built page in the
// system's Chromium, served as web/serve.py serves it (compressed, with the
// configurations' caching): the scores for a phone and a desktop, printed,
// and a failure where performance is below 90 or accessibility or best
// practices below 100. Run by `make bench-page`: its timings depend on the
// machine, so it is a measurement, not a test of the suite.
import {existsSync} from 'node:fs';
import path from 'node:path';

import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';

import {engines, repository, serveSite} from './browsers.mjs';

const site = path.resolve(repository, process.env.WEB_SITE ?? 'build-web/site');
const chromium = engines.find((engine) => engine.id === 'chromium').executables.find((file) => existsSync(file));
const least = {performance: 0.9, accessibility: 1, 'best-practices': 1};

const server = await serveSite(site);
const flags = ['--headless=new', '--disable-gpu', '--no-first-run'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');
const chrome = await chromeLauncher.launch({chromePath: chromium, chromeFlags: flags});
let failed = false;
try {
  for (const [form, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
    const {lhr} = await lighthouse(server.address, {port: chrome.port, output: 'json', logLevel: 'error'}, config);
    const scores = Object.entries(lhr.categories).map(([id, category]) => [id, Math.round(category.score * 100)]);
    const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time',
      'cumulative-layout-shift', 'speed-index'].map((id) => `${id} ${lhr.audits[id].displayValue}`);
    console.log(`${form} (Lighthouse ${lhr.lighthouseVersion}, ${lhr.environment.hostUserAgent.match(/Chrome\/[\d.]+/)}):`);
    console.log(`  ${scores.map(([id, score]) => `${id} ${score}`).join(', ')}`);
    console.log(`  ${metrics.join(', ')}`);
    for (const [id, bound] of Object.entries(least)) {
      if (lhr.categories[id].score < bound) {
        console.log(`  ${id} below ${bound * 100}`);
        failed = true;
      }
    }
  }
} finally {
  await chrome.kill();
  await server.stop();
}
process.exitCode = failed ? 1 : 0;
