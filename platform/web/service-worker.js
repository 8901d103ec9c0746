// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps every file of the site on the first visit, so that later visits
// play without the network. Each build names its own cache, after every
// file of the site and the worker's scope (two copies of the site on one
// host keep theirs apart); a new build's worker fills its cache past the
// HTTP cache, then drops the older ones of its scope.
'use strict';
const SCOPE = self.registration.scope;
const CACHE_PREFIX = `oxtavel ${SCOPE} `;
const CACHE = `${CACHE_PREFIX}@SITE_VERSION@`;
const FILES = [@SITE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, {cache: 'reload'}))))
    .then(() => self.skipWaiting()));
});

// Earlier builds named their caches "oxtavel-" and a version, whatever
// their scope; nothing reads those any more.
const FORMER_CACHE = /^oxtavel-[0-9a-f]{16}$/;
const outdated = (key) => (key.startsWith(CACHE_PREFIX) && key !== CACHE) || FORMER_CACHE.test(key);

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter(outdated).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The site's own files from the network first, asked past the HTTP cache
// (a host may let it keep a file for minutes): a visitor gets a new build
// at the next load, and what came is kept for the next visit offline.
// Without the network, or from a server in trouble, the kept copy.
async function answer(event) {
  const request = event.request;
  const cache = await caches.open(CACHE);
  // A navigation's request cannot be copied with other settings: asked
  // again by its address, as it would be followed.
  const init = {cache: 'no-cache', credentials: 'same-origin'};
  const fresh = request.mode === 'navigate' ? new Request(request.url, {...init, redirect: 'manual'})
                                            : new Request(request, init);
  let response;
  try {
    response = await fetch(fresh);
  } catch (error) {
    response = null;
  }
  if (response && response.status < 500) {
    if (response.ok) event.waitUntil(cache.put(request, response.clone()).catch(() => {}));
    return response;
  }
  const kept = await cache.match(request, {ignoreSearch: true}) ||
               (request.mode === 'navigate' ? await cache.match(SCOPE) : undefined);
  if (kept) return kept;
  return response || Response.error();
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET' || !event.request.url.startsWith(SCOPE)) return;
  event.respondWith(answer(event));
});
