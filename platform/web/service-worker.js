// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps every file of the site on the first visit, so that later visits
// play without the network, and through a server in trouble. Each build
// names its own cache, after every file of the site and the worker's scope
// (two copies of the site on one host keep theirs apart), and knows each
// file's SHA-256: only this build's files, whole, go into its cache.
'use strict';
const VERSION = '@SITE_VERSION@';
const SCOPE = self.registration.scope;
const CACHE_PREFIX = `oxtavel ${SCOPE} `;
const CACHE = `${CACHE_PREFIX}${VERSION}`;
// Every file of the site by its path in the scope ('./' is the page), with
// its SHA-256.
const FILES = {@SITE_FILES@};

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
}

// The file of the site a request asks for, or undefined.
function fileOf(url) {
  const path = url.split(/[?#]/)[0];
  if (!path.startsWith(SCOPE)) return undefined;
  const file = path.slice(SCOPE.length) || './';
  return file === 'index.html' ? './' : Object.hasOwn(FILES, file) ? file : undefined;
}

// A response made from a body already read whole.
const whole = (response, body) =>
  new Response(body, {status: response.status, statusText: response.statusText, headers: response.headers});

// The install fills the cache past the HTTP cache's freshness, but lets the
// browser revalidate what it holds: on a first visit the page has just
// downloaded every file, and they are not downloaded again.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(Object.entries(FILES).map(async ([file, digest]) => {
      const response = await fetch(new Request(file, {cache: 'no-cache', credentials: 'same-origin'}));
      if (!response.ok) throw new Error(`${file}: the server answered ${response.status}`);
      const body = await response.arrayBuffer();
      if (await sha256(body) !== digest) throw new Error(`${file} on the server is not this build's`);
      await cache.put(new Request(file), whole(response, body));
    }));
    await self.skipWaiting();
  })());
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

// Whether the host serves another build than this one: its worker names
// another version. Unknown (the host unreachable) counts as not.
async function hostHasAnotherBuild() {
  try {
    const response = await fetch(new Request(`${SCOPE}service-worker.js`, {cache: 'no-cache'}));
    return response.ok && !(await response.text()).includes(`'${VERSION}'`);
  } catch (error) {
    return false;
  }
}

// The site's own files from the network first, asked past the HTTP cache
// (a host may let it keep a file for minutes): a visitor gets a new build
// at the next load, and this build's files that came are kept. Each is
// read whole before it is answered: whenever the network fails (no
// answer, an error status, a connection lost midway, a file cut short),
// the kept copy answers instead. A file that is not this build's is the
// network's answer only when the host holds another build.
async function answer(event, file) {
  const request = event.request;
  const cache = await caches.open(CACHE);
  const kept = async () => (await cache.match(request, {ignoreSearch: true})) ||
                           (request.mode === 'navigate' ? await cache.match(SCOPE) : undefined);
  // A navigation's request cannot be copied with other settings: asked
  // again by its address, as it would be followed.
  const init = {cache: 'no-cache', credentials: 'same-origin'};
  const fresh = request.mode === 'navigate' ? new Request(request.url, {...init, redirect: 'manual'})
                                            : new Request(request, init);
  let response;
  let body;
  try {
    response = await fetch(fresh);
    if (response.type === 'opaqueredirect') return response;
    if (response.ok) body = await response.arrayBuffer();
  } catch (error) {
    return (await kept()) || Response.error();
  }
  if (body === undefined) return (await kept()) || response;
  const answered = whole(response, body);
  if (file === undefined) return answered;
  if (await sha256(body) === FILES[file]) {
    event.waitUntil(cache.put(file === './' ? SCOPE : request, answered.clone()).catch(() => {}));
    return answered;
  }
  if (await hostHasAnotherBuild()) return answered;
  return (await kept()) || answered;
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET' || !event.request.url.startsWith(SCOPE)) return;
  event.respondWith(answer(event, fileOf(event.request.url)));
});
