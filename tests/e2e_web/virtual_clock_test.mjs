// SPDX-License-Identifier: MIT
// The page's virtual-clock mode against kestro-sim: for the same screen,
// seconds and events, the trace the page collects equals kestro-sim's output,
// line for line and byte for byte.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { notice, query, servedPage, simulate, waitUntilDone } from './harness.mjs';

const runs = [
  { name: 'the focus lost and regained', cmd: '/s', screen: '640x480', seconds: '30',
    at: ['10:focus-lost', '12.5:focus-gained'] },
  { name: 'the fourth key ends it', cmd: '/s', screen: '1024x768', seconds: '20',
    at: ['3:key-down', '4.25:key-down', '4.25:key-down', '6:key-down'] },
  { name: 'a mouse button and moves of each kind, short of the fourth', cmd: '/s', screen: '800x600',
    seconds: '8', at: ['1:mouse-down', '2:mouse-move', '2:mouse-move', '3:mouse-move', '5:focus-gained'] },
  { name: 'every phase of the cycle on a large screen', cmd: '/s', screen: '1920x1080', seconds: '150' },
  { name: 'the options dialog and a click on Okay', cmd: '/c', screen: '800x600', seconds: '10', at: ['2:click'] },
  { name: 'a bad command line', cmd: '/x', seconds: '10' },
  { name: 'no command line at all', cmd: '', seconds: '10' },
];

describe('virtual clock', () => {
  const site = servedPage();

  for (const run of runs) {
    test(`${run.name}: the trace equals kestro-sim's`, async () => {
      const page = await site.browser.newPage();
      await page.goto(site.server.url + query({ ...run, clock: 'virtual' }));
      await waitUntilDone(page);
      const lines = await page.evaluate(() => window.kestroTrace);
      const expected = simulate(run).lines;
      assert.ok(expected.length > 0);
      assert.deepEqual(lines, expected);
      await page.close();
    });
  }

  test('options kestro-sim cannot read: the page says what kestro-sim says', async () => {
    const run = { cmd: '/s', seconds: '12.3456789' };
    const page = await site.browser.newPage();
    await page.goto(site.server.url + query({ ...run, clock: 'virtual' }));
    await waitUntilDone(page);
    assert.deepEqual(await page.evaluate(() => window.kestroTrace), []);
    const said = await notice(page);
    assert.equal(said, simulate(run).error);
    await page.close();
  });
});
