// The page's speed in each engine, as a user sees it: from the start of the
// page's load to the first prompt on the screen, and from a paste of 50 D
// just below 2^31 (then 0) to the end of the run. The median of five page
// loads an engine; run by `make bench-page`, printed, asserted nowhere.
import {
  chosenEngines, launchBrowser, openPage, paste, serveSite, siteDirectory as site, versionOf, waitForText,
} from './browsers.mjs';

const rounds = 5;
const batch = Array.from({length: 50}, (_, index) => String(2147483647 - 2 * index));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function measureOnce(browser, address) {
  const cleanups = [];
  const t = {after: (cleanup) => cleanups.push(cleanup)};
  try {
    const page = await openPage(t, browser, undefined);
    const loadStart = Date.now();
    await page.goto(address);
    await waitForText(page, 'input D =');
    const firstPrompt = Date.now() - loadStart;
    const pasteStart = Date.now();
    await paste(page, '.xterm-helper-textarea', batch.join('\r') + '\r0\r');
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Ended'),
        {polling: 'mutation', timeout: 60000});
    return {firstPrompt, batch: Date.now() - pasteStart};
  } finally {
    for (const cleanup of cleanups.reverse()) await cleanup();
  }
}

const {address, stop} = await serveSite(site);
try {
  for (const engine of chosenEngines()) {
    const browser = await launchBrowser(engine);
    try {
      const runs = [];
      for (let round = 0; round < rounds; round++) runs.push(await measureOnce(browser, address));
      console.log(`${await versionOf(browser)}: first prompt ${median(runs.map((run) => run.firstPrompt))} ms, ` +
          `${batch.length} pasted D near 2^31 to the end ${median(runs.map((run) => run.batch))} ms ` +
          `(median of ${rounds})`);
    } finally {
      await browser.close();
    }
  }
} finally {
  stop();
}
