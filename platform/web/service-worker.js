// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps every file of the site on the first visit, so that later visits
// play without the network, and through a network or a server in trouble.
// Each build names its own cache, after every file of the site and the
// worker's scope (two copies of the site on one host keep theirs apart),
// and knows each file's SHA-256: only this build's files, whole, go into
// its cache.
//
// A load asks the host for the page alone, and waits for it a short
// while: the page names its build, so the answer tells whether the host
// holds this build or another. This build's page takes every other file
// from the cache at once, whatever the network does; so does the page
// whenever the host does not answer it in time, or answers it with a
// failure. Another build's page is the host's answer, and its files come
// from the network as they arrive (the page watches them for stalls),
// each handed on to that build's worker, which installs from them.
'use strict';
const VERSION = '@SITE_VERSION@';
const SCOPE = self.registration.scope;
const CACHE_PREFIX = `oxtavel ${SCOPE} `;
const CACHE = `${CACHE_PREFIX}${VERSION}`;
// The files a page has just downloaded, for the next build's worker to
// install from.
const HANDED = `oxtavel-handed ${SCOPE}`;
// Every file of the site by its path in the scope ('./' is the page), with
// its SHA-256.
const FILES = {@SITE_FILES@};
// How long a load waits for the host's page before the kept one answers.
const PAGE_WAIT_MS = 3000;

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

const keyOf = (file) => new URL(file, SCOPE).href;

// A response made from a body already read whole.
const whole = (response, body) =>
  new Response(body, {status: response.status, statusText: response.statusText, headers: response.headers});

// The files the page downloads by itself (the rest the browser asks for).
const DOWNLOADED = ['oxtavel.js', 'oxtavel.wasm', 'oxtavel.data'];
// How long an install waits for the page to hand over a file it is still
// downloading before it downloads the file itself.
const HANDED_WAIT_MS = 60000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// This build's copy of a file from the first source that has it whole:
// the files a page handed over, an earlier build's cache (a file the new
// build left as it was), the page downloading it still, the browser's HTTP
// cache (whatever its freshness: the page has just downloaded most of
// them), and last the network past the HTTP cache.
async function installFile(cache, handed, earlier, file, digest) {
  const request = (mode) => fetch(new Request(file, {cache: mode, credentials: 'same-origin'}));
  const coming = async () => {
    const until = Date.now() + HANDED_WAIT_MS;
    for (;;) {
      const response = await handed.match(keyOf(file));
      if (response) {
        const body = await response.clone().arrayBuffer();
        if (await sha256(body) === digest) return response;
      }
      if (Date.now() > until) return undefined;
      await sleep(250);
    }
  };
  // A file the page is downloading may be half in the HTTP cache: the
  // page's copy is waited for first.
  const sources = [
    ...[handed, ...earlier].map((c) => () => c.match(keyOf(file))),
    ...(DOWNLOADED.includes(file) ? [coming] : []),
    () => request('force-cache'),
    () => request('no-cache'),
  ];
  for (const source of sources) {
    const response = await source().catch(() => undefined);
    if (!response || !response.ok) continue;
    const body = await response.arrayBuffer().catch(() => undefined);
    if (body === undefined || await sha256(body) !== digest) continue;
    await cache.put(new Request(file), whole(response, body));
    return;
  }
  throw new Error(`${file}: no copy of this build's came`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const handed = await caches.open(HANDED);
    const names = (await caches.keys()).filter((k) => k.startsWith(CACHE_PREFIX) && k !== CACHE);
    const earlier = await Promise.all(names.map((name) => caches.open(name)));
    await Promise.all(Object.entries(FILES).map(([file, digest]) => installFile(cache, handed, earlier, file, digest)));
    await self.skipWaiting();
  })());
});

// Earlier builds named their caches "oxtavel-" and a version, whatever
// their scope; nothing reads those any more.
const FORMER_CACHE = /^oxtavel-[0-9a-f]{16}$/;
const outdated = (key) =>
  (key.startsWith(CACHE_PREFIX) && key !== CACHE) || key === HANDED || FORMER_CACHE.test(key);

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter(outdated).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The pages of another build than this one, by their client's id ('' where
// the browser names none), with the digests of that build's files: the
// files it shares with this build come from the cache, the others from
// the network.
const otherBuild = new Map();
const otherBuildOf = (event) => otherBuild.get(event.clientId) || otherBuild.get('');

// fetch() that gives up after the time left until deadline (ms since the epoch).
async function fetchBy(request, deadline) {
  const stop = new AbortController();
  const timer = setTimeout(() => stop.abort(), Math.max(0, deadline - Date.now()));
  try {
    const response = await fetch(request, {signal: stop.signal});
    return {response, body: response.ok ? await response.arrayBuffer() : undefined};
  } finally {
    clearTimeout(timer);
  }
}

// The digests of the files of the build the host serves when it is
// another than this one (its worker names another version), else
// undefined; unknown (the host unreachable, or too slow) counts as this.
async function hostsOtherBuild(deadline) {
  try {
    const {body} = await fetchBy(new Request(`${SCOPE}service-worker.js`, {cache: 'no-cache'}), deadline);
    const script = body === undefined ? `'${VERSION}'` : new TextDecoder().decode(body);
    if (script.includes(`'${VERSION}'`)) return undefined;
    return Object.fromEntries([...script.matchAll(/'([^']+)': '([0-9a-f]{64})'/g)].map((m) => [m[1], m[2]]));
  } catch (error) {
    return undefined;
  }
}

// A load of the page (file './') or of another address in the scope.
async function navigate(event, file) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(SCOPE);
  const client = event.resultingClientId || '';
  otherBuild.delete(client);
  // A navigation's request cannot be copied with other settings: asked
  // again by its address, past the HTTP cache, as it would be followed.
  const request = new Request(event.request.url, {cache: 'no-cache', credentials: 'same-origin', redirect: 'manual'});
  const deadline = Date.now() + PAGE_WAIT_MS;
  let answer;
  try {
    answer = await fetchBy(request, kept ? deadline : Infinity);
  } catch (error) {
    return kept || Response.error();
  }
  const {response, body} = answer;
  if (response.type === 'opaqueredirect') return response;
  if (body === undefined) return kept || response;
  const answered = whole(response, body);
  if (file === undefined) return answered;
  if (await sha256(body) === FILES['./']) return answered;
  const theirs = await hostsOtherBuild(kept ? deadline : Infinity);
  if (kept && !theirs) return kept;
  otherBuild.set(client, theirs || {});
  event.waitUntil(caches.open(HANDED).then((handed) => handed.put(SCOPE, answered.clone())).catch(() => {}));
  return answered;
}

// The answer from the network, passed on as it arrives; once whole, this
// build's files are kept, another build's handed on.
async function passOn(event, file, other) {
  const response = await fetch(new Request(event.request, {cache: 'no-cache', credentials: 'same-origin'}));
  if (response.ok && file !== undefined) {
    const copy = response.clone();
    event.waitUntil((async () => {
      const body = await copy.arrayBuffer();
      if (other) await (await caches.open(HANDED)).put(keyOf(file), whole(copy, body));
      else if (await sha256(body) === FILES[file]) await (await caches.open(CACHE)).put(keyOf(file), whole(copy, body));
    })().catch(() => {}));
  }
  return response;
}

async function answer(event, file) {
  const theirs = otherBuildOf(event);
  const kept = (!theirs || theirs[file] === FILES[file]) && (await (await caches.open(CACHE)).match(keyOf(file)));
  if (kept) return kept;
  if (!theirs) return passOn(event, file, false);
  // The page runs the script it has just downloaded: that copy answers.
  const handed = event.request.destination === 'script' && (await (await caches.open(HANDED)).match(keyOf(file)));
  return handed || passOn(event, file, true);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(SCOPE)) return;
  const file = fileOf(request.url);
  if (request.mode === 'navigate') event.respondWith(navigate(event, file));
  else if (file !== undefined) event.respondWith(answer(event, file));
});
