// SPDX-License-Identifier: GPL-3.0-or-later
// Visitors who come back: after a new build was put on a host that lets
// browsers keep its files for ten minutes, and to two copies of the site
// side by side on one host. Each case plays a copy of the site in a folder
// of its own, which it changes as a rebuild would.
//
// Usage: node visits_test.cjs SITE CASE; CASE is update or copies.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {Failure, check, waitUntil, withSession} = require('./session.cjs');
const {buildShown, copyOf, rebuild, versionOf} = require('./rebuild.cjs');

// The worker of the build with this version (of the copy's first build
// when none is given) has taken over and holds the site in its cache; the
// page asks for it only once its own downloads are done.
function workerReady(s, what, version = null) {
  let seen = null;
  return waitUntil(`the service worker of ${what} to hold the site`, async () => {
    seen = await s.page.evaluate((wanted) => navigator.serviceWorker.getRegistration().then(async (r) => {
      const kept = r ? (await caches.keys()).filter((k) => k.startsWith(`oxtavel ${r.scope} `)) : [];
      const state = r && {active: r.active && r.active.state, installing: !!r.installing, waiting: !!r.waiting,
                          controlled: !!navigator.serviceWorker.controller, kept};
      const ready = !!(state && state.active === 'activated' && !state.installing && !state.waiting &&
                       state.controlled && kept.length === 1 && (!wanted || kept[0].endsWith(` ${wanted}`)));
      return {ready, state};
    }), version);
    return seen.ready;
  }, 60000).catch((error) => {
    throw new Failure(`${error.message}; the registration: ${JSON.stringify(seen && seen.state)}`);
  });
}

async function menu(s, what) {
  await s.waitView(`the menu ${what}`, 'menu');
}

const cases = {
  // Behind a host that sends max-age=600, a rebuilt site reaches a
  // returning visitor at the next load: on a reload, and in a browser
  // that opens straight onto the game; the new build then plays offline.
  async update(site, root) {
    const copy = copyOf(site, path.join(root, 'site'));
    const options = {server: ['--max-age', '600'], userDataDir: path.join(root, 'profile')};
    await withSession(copy, 1280, 720, async (s) => {
      // A cache as earlier builds named theirs, left on the host.
      const former = 'oxtavel-0123456789abcdef';
      await s.open(`${s.url}oxtavel.webmanifest`);
      await s.page.evaluate((name) => caches.open(name).then(() => undefined), former);
      await s.open();
      await menu(s, 'on the first visit');
      await workerReady(s, 'the first build');
      const kept = await s.page.evaluate(() => caches.keys());
      check(!kept.includes(former), `the worker left the former cache ${former}: ${kept.join(', ')}`);
      rebuild(copy, 2);
      await s.page.reload({waitUntil: 'load'});
      await menu(s, 'after a reload');
      let shown = await buildShown(s);
      check(shown === '2', `after a new build and a reload the page is ${shown} build, not the second`);
      rebuild(copy, 3);
      await s.quit();
      await s.launch();
      await s.open();
      await menu(s, 'in a browser started again');
      shown = await buildShown(s);
      check(shown === '3', `a browser started on the page after a new build shows ${shown} build, not the third`);
      await workerReady(s, 'the third build', versionOf(3));
      await s.goOffline();
      await s.page.reload({waitUntil: 'load'});
      await menu(s, 'offline');
      shown = await buildShown(s);
      check(shown === '3', `offline the page is ${shown} build, not the third`);
    }, 1, options);
  },

  // Two copies on one host, the first visited by its address without the
  // trailing slash: a visit to the second leaves the first its cache, and
  // both play offline, the first by that same address.
  async copies(site, root) {
    const host = path.join(root, 'host');
    copyOf(site, path.join(host, 'oxtavel'));
    rebuild(copyOf(site, path.join(host, 'oxtavel-v2')), 2);
    await withSession(host, 1280, 720, async (s) => {
      const first = `${s.url}oxtavel`;
      const second = `${s.url}oxtavel-v2/`;
      await s.open(first);
      await menu(s, `at ${first}`);
      await workerReady(s, 'the first copy');
      await s.open(second);
      await menu(s, `at ${second}`);
      await workerReady(s, 'the second copy', versionOf(2));
      await s.goOffline();
      for (const [url, build] of [[first, 'the first'], [second, '2']]) {
        try {
          await s.open(url);
        } catch (error) {
          throw new Failure(`offline ${url} did not load: ${error.message}`);
        }
        await menu(s, `offline at ${url}`);
        const shown = await buildShown(s);
        check(shown === build, `offline ${url} shows ${shown} build`);
        await s.click(s.l.play);
        await s.waitView(`the Classic board offline at ${url}`, 'board3:');
        await s.click(s.l.cells[3][4]);
        await s.waitView('an x in cell 5 and the computer\'s reply', /^board3:(\d,5|5,\d)$/);
      }
    });
  },
};

async function main() {
  const [site, name] = process.argv.slice(2);
  if (!site || !(name in cases)) {
    console.error(`usage: visits_test.cjs SITE CASE; CASE is one of ${Object.keys(cases).join(', ')}`);
    process.exit(2);
  }
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'oxtavel-visits-'));
  try {
    await cases[name](site, root);
  } finally {
    fs.rmSync(root, {recursive: true, force: true});
  }
  console.log(`${name}: passed`);
}

main().catch((error) => {
  console.error(error instanceof Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
});
