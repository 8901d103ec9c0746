// SPDX-License-Identifier: GPL-3.0-or-later
// The README's picture of the game in the browser: a Classic game after the
// player's first move and the computer's reply, as the page shows it.
//
// Usage: node screenshot.cjs SITE OUT.png [WIDTHxHEIGHT]
'use strict';

const {waitUntil, withSession} = require('./session.cjs');

async function main() {
  const [site, out, size = '1280x720'] = process.argv.slice(2);
  if (!site || !out) {
    console.error('usage: screenshot.cjs SITE OUT.png [WIDTHxHEIGHT]');
    process.exit(2);
  }
  const [W, H] = size.split('x').map(Number);
  await withSession(site, W, H, async (s) => {
    await s.open();
    await s.waitView('the menu', 'menu');
    await s.click(s.l.play);
    await s.waitView('the Classic board', 'board3:');
    await s.click(s.l.cells[3][4]);
    await s.waitView('the computer\'s reply', /^board3:(\d,5|5,\d)$/);
    await waitUntil('a settled frame', async () => /^board3:(\d,5|5,\d)$/.test(await s.look()));
    await s.page.screenshot({path: out});
  });
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
