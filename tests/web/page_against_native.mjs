// The web page's own speed against the native program, in one run
// (`make bench-web-page`): 300 D near 2^31 pasted into the terminal until the
// last count stands on the screen, against build/classno on a pseudo-terminal
// (the time from the input to its exit, echo included); and tables of 3,000
// and of 100,000 D near 2^31 from "Count" to the full table (its programs
// started ahead, as they are by the time a user has typed a list), against
// build/classno writing to a file. Each figure is the median of five runs,
// in each engine of browsers.mjs (WEB_ENGINES narrows them), the native runs
// interleaved.
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  atPrompt, chosenEngines, launchBrowser, openPage as openBrowserPage, repository, serveSite, siteDirectory as site,
  versionOf, waitForScreen,
} from './browsers.mjs';

const nativeProgram = path.join(repository, 'build/classno');
const runs = 5;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const nearTop = (size) => Array.from({length: size}, (_, index) => 2147483647 - 331 * index);

// The native program on a pseudo-terminal: the input written at once, as a
// paste, and read back until the program ends at its 0.
const ptyTimer = `
import os, pty, sys, time
data = sys.stdin.buffer.read()
pid, master = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1]])
start = time.perf_counter()
os.write(master, data)
while True:
    try:
        if not os.read(master, 65536): break
    except OSError:
        break
os.waitpid(pid, 0)
print((time.perf_counter() - start) * 1000)
`;

function nativeOnTerminal(values) {
  const input = values.join('\n') + '\n0\n';
  return Number(execFileSync('python3', ['-c', ptyTimer, nativeProgram], {input, encoding: 'utf8'}));
}

function nativeToFile(values) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'classno-speed-'));
  const input = path.join(folder, 'in.txt');
  writeFileSync(input, values.join('\n') + '\n');
  const script = `import subprocess, sys, time
start = time.perf_counter()
with open(sys.argv[2], 'rb') as source, open(sys.argv[3], 'wb') as target:
    subprocess.run([sys.argv[1]], stdin=source, stdout=target, check=True)
print((time.perf_counter() - start) * 1000)`;
  const time = Number(execFileSync('python3', ['-c', script, nativeProgram, input, path.join(folder, 'out.txt')],
      {encoding: 'utf8'}));
  rmSync(folder, {recursive: true});
  return time;
}

// CORES=4 has the page see four cores (navigator.hardwareConcurrency), as on
// a smaller machine: the table then runs in four workers.
const cores = Number(process.env.CORES ?? 0);

async function openPage(browser, address, cleanups) {
  const page = await openBrowserPage({after: (cleanup) => cleanups.push(cleanup)}, browser, undefined,
      {viewport: {width: 1280, height: 800}});
  if (cores > 0) {
    await page.evaluateOnNewDocument((cores) => {
      Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', {get: () => cores});
    }, cores);
  }
  await page.goto(address);
  await waitForScreen(page, atPrompt, 'the first prompt');
  return page;
}

// From the paste to the frame in which the last count stands on the screen.
async function pageOnTerminal(browser, address, values, cleanups) {
  const page = await openPage(browser, address, cleanups);
  const time = await page.evaluate(({text, last}) => new Promise((resolve) => {
    const start = performance.now();
    const data = new DataTransfer();
    data.setData('text/plain', text);
    document.querySelector('.xterm-helper-textarea').dispatchEvent(new ClipboardEvent('paste',
        {clipboardData: data, dataType: 'text/plain', data: text, bubbles: true, cancelable: true}));
    const look = () => {
      const rows = [...document.querySelectorAll('.xterm-rows > div')].map((row) => row.textContent);
      const echo = rows.findIndex((row) => row.startsWith(`input D = ${last}`));
      if (echo >= 0 && rows.slice(echo).some((row) => row.startsWith('類数 = '))) resolve(performance.now() - start);
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }), {text: values.join('\r\n') + '\r\n', last: values[values.length - 1]});
  return time;
}

async function pageTable(browser, address, values, cleanups) {
  const page = await openPage(browser, address, cleanups);
  await page.waitForFunction(() => window.classnoTable.readyPrograms === window.classnoTable.mostPrograms,
      {timeout: 30000});
  await page.evaluate((text) => { document.getElementById('table-input').value = text; }, values.join('\n'));
  await page.click('#table-count');
  await page.waitForFunction(() => window.classnoTable.lastTime !== undefined, {timeout: 60000});
  return page.evaluate(() => window.classnoTable.lastTime);
}

if (!existsSync(nativeProgram)) throw new Error('no build/classno: make build');
const {address, stop} = await serveSite(site);
try {
  const pasted = nearTop(300);
  const tables = [3000, 100000].map(nearTop);
  for (const engine of chosenEngines()) {
    const browser = await launchBrowser(engine);
    try {
      const figures = {nativeTerminal: [], pageTerminal: [], nativeFile: [[], []], pageTable: [[], []]};
      for (let run = 0; run < runs; run++) {
        const cleanups = [];
        figures.nativeTerminal.push(nativeOnTerminal(pasted));
        figures.pageTerminal.push(await pageOnTerminal(browser, address, pasted, cleanups));
        for (const [index, table] of tables.entries()) {
          figures.nativeFile[index].push(nativeToFile(table));
          figures.pageTable[index].push(await pageTable(browser, address, table, cleanups));
        }
        for (const cleanup of cleanups.reverse()) await cleanup();
      }
      const m = {nativeTerminal: median(figures.nativeTerminal), pageTerminal: median(figures.pageTerminal)};
      const seen = cores > 0 ? `, the page told of ${cores}` : '';
      console.log(`${await versionOf(browser)}, ${os.cpus()[0].model}, ${os.cpus().length} cores${seen}, load ${os.loadavg()[0].toFixed(1)}; ` +
          `medians of ${runs} runs, in ms`);
      console.log(`  300 D pasted: page ${m.pageTerminal.toFixed(0)}, native on a pseudo-terminal ` +
          `${m.nativeTerminal.toFixed(0)}: ${(m.pageTerminal / m.nativeTerminal).toFixed(2)} times`);
      for (const [index, table] of tables.entries()) {
        const page = median(figures.pageTable[index]);
        const native = median(figures.nativeFile[index]);
        console.log(`  ${table.length.toLocaleString('en-US')} D table: page ${page.toFixed(0)}, native to a file ` +
            `${native.toFixed(0)}: ${(page / native).toFixed(2)} times`);
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  stop();
}
