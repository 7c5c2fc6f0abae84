// Keeps the site for use offline after the first visit. At install it
// caches every file of the site (site_files.txt, written by make web); then
// each request goes to the network first, so that a new build is seen at
// once, and the cache answers when the network cannot. Its scope is the
// folder it is served from, so the site works from any sub-path.
'use strict';

const cacheName = 'classno-site';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const listing = await fetch('site_files.txt', {cache: 'no-store'});
    const files = (await listing.text()).split('\n').filter((name) => name !== '');
    const cache = await caches.open(cacheName);
    await cache.addAll(['./', ...files]);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

async function answer(request) {
  const cache = await caches.open(cacheName);
  try {
    const response = await fetch(request);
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
