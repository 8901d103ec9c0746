// SPDX-License-Identifier: GPL-3.0-or-later
// A copy of the site in a folder of a test's own, and a new build of it as
// a rebuild would make: its page changed (it names the build), and so the
// page's digest and the cache name its worker carries.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const {check} = require('./session.cjs');

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// The version the worker of build number `build` names.
const versionOf = (build) => `${build}`.padStart(16, '0');

function copyOf(site, to) {
  fs.cpSync(site, to, {recursive: true});
  return to;
}

function rebuild(dir, build) {
  const page = path.join(dir, 'index.html');
  const before = fs.readFileSync(page, 'utf8');
  const html = before.replace(/<meta name="build"[^>]*>\n/, '');
  fs.writeFileSync(page, html.replace('<title>', `<meta name="build" content="${build}">\n<title>`));
  const worker = path.join(dir, 'service-worker.js');
  const script = fs.readFileSync(worker, 'utf8');
  const version = /[0-9a-f]{16}/.exec(script);
  check(version, 'the service worker names no version');
  check(script.includes(sha256(before)), 'the service worker lacks the page\'s digest');
  fs.writeFileSync(worker, script.replace(version[0], versionOf(build))
    .replaceAll(sha256(before), sha256(fs.readFileSync(page))));
  // A server tells a changed file by its time, to the second: a rebuild
  // made within a second of the last is given a later one.
  const later = new Date((Math.floor(Date.now() / 1000) + 10 * build) * 1000);
  for (const file of [page, worker]) fs.utimesSync(file, later, later);
}

// The build the page shows: the number its rebuild gave it, or 'the first'.
const buildShown = (s) => s.page.evaluate(() => {
  const m = document.querySelector('meta[name="build"]');
  return m ? m.content : 'the first';
});

module.exports = {buildShown, copyOf, rebuild, versionOf};
