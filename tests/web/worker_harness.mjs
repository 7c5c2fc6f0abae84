// The program's worker (web/classno_worker.js) under node, no browser: the
// worker script and the program's own script run in a context of their own
// whose `self` collects what the worker posts, started with the site's
// compiled module as the page starts it.
import {readFileSync, readdirSync} from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

import {repository, siteDirectory} from './browsers.mjs';

const workerSource = readFileSync(path.join(repository, 'web/classno_worker.js'), 'utf8');

// The site's file `stem`.`suffix`, under its own name or with a hash of its
// content before the suffix.
function siteFile(site, stem, suffix) {
  const named = new RegExp(`^${stem}(\\.[0-9a-f]{10})?\\.${suffix}$`);
  const found = readdirSync(site).filter((name) => named.test(name));
  if (found.length !== 1) throw new Error(`${site}: ${found.length} files ${stem}.${suffix}: ${found.join(', ')}`);
  return path.join(site, found[0]);
}

// The module and its script: 'classno' (plain) or 'classno_simd'.
export function programOf(name, site = siteDirectory) {
  return {
    module: new WebAssembly.Module(readFileSync(siteFile(site, name, 'wasm'))),
    scriptFile: siteFile(site, name, 'js'),
  };
}

// A started worker. worker.send(items) as the page sends lines ({bytes, echo}
// or {end: true, echo}); worker.messages holds every message posted;
// worker.nextMessage(test) resolves with the first message not yet taken for
// which test(message) holds; worker.ended resolves with the exit message.
export function startWorker({module, scriptFile}, {outputIsTerminal = true} = {}) {
  const messages = [];
  const waiters = [];
  let taken = 0;
  const context = {
    console,
    performance,
    setTimeout,
    location: {href: `file://${scriptFile}`},
    postMessage(message) {
      messages.push(structuredClone(message));  // as a real post copies it, into this realm
      for (const waiter of waiters.splice(0)) waiter();
    },
    importScripts(...files) {
      for (const file of files) vm.runInContext(readFileSync(path.join(path.dirname(scriptFile), file), 'utf8'), context);
    },
  };
  context.self = context;
  vm.createContext(context);
  vm.runInContext(workerSource, context, {filename: 'classno_worker.js'});

  function nextMessage(test = () => true) {
    return new Promise((resolve) => {
      const look = () => {
        while (taken < messages.length) {
          const message = messages[taken++];
          if (test(message)) return resolve(message);
        }
        waiters.push(look);
      };
      look();
    });
  }

  const worker = {
    messages,
    nextMessage,
    send(items) { context.onmessage({data: {items}}); },
    // Every output byte posted so far, of one handle, as Latin-1 text.
    output(handle = 1) {
      return messages.filter((message) => message.kind === 'output')
          .flatMap((message) => message.pieces.filter((piece) => piece.handle === handle))
          .map((piece) => Buffer.from(piece.bytes).toString('latin1')).join('');
    },
  };
  worker.ended = new Promise((resolve) => {
    const look = () => {
      const exit = messages.find((message) => message.kind === 'exit' || message.kind === 'failed');
      if (exit !== undefined) resolve(exit);
      else waiters.push(look);
    };
    look();
  });
  context.onmessage({data: {start: {module, script: path.basename(scriptFile), outputIsTerminal}}});
  return worker;
}

const encoder = new TextEncoder();
// A line as the page sends it: its bytes with CR LF, and its echo.
export const line = (text, echo = '') => ({bytes: encoder.encode(text + '\r\n'), echo});
export const endOfInput = (echo = '') => ({end: true, echo});
