// Keeps the site for use offline after the first visit. At install it
// caches every file of the site (site_files.txt, written by make web) in a
// cache named by the version and the build, and once active it drops the
// caches of earlier builds. A file whose name holds a hash of its content
// (classno_page.0123456789.js) never changes, so the cache answers for it;
// the rest (index.html above all) goes to the server first, asked to
// revalidate, so that a new build is seen at once, and the cache answers when
// the network cannot. Its scope is the folder it is served from, so the site
// works from any sub-path.
'use strict';

const cacheName = 'classno-@VERSION@-@SITE_HASH@';
const hashedName = /\.[0-9a-f]{10}\.[a-z0-9]+$/;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const listing = await fetch('site_files.txt', {cache: 'no-store'});
    const files = (await listing.text()).split('\n').filter((name) => name !== '');
    const cache = await caches.open(cacheName);
    await cache.addAll(['./', ...files].map((name) => new Request(name, {cache: 'no-cache'})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const earlier = (await caches.keys()).filter((name) => name.startsWith('classno-') && name !== cacheName);
    await Promise.all(earlier.map((name) => caches.delete(name)));
    await self.clients.claim();
  })());
});

async function answer(request) {
  const cache = await caches.open(cacheName);
  const hashed = hashedName.test(new URL(request.url).pathname);
  if (hashed) {
    const kept = await cache.match(request);
    if (kept !== undefined) return kept;
  }
  try {
    // (A page's own request cannot be given other options: a new one is made.)
    const response = await fetch(hashed ? request : new Request(request.url, {cache: 'no-cache'}));
    if (response.ok) await cache.put(request, response.clone());
    return response;
  } catch (error) {
    const kept = await cache.match(request, {ignoreSearch: true});
    if (kept !== undefined) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(answer(event.request));
});
