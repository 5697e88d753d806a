// SPDX-License-Identifier: MIT
// The page's query against hostile values: what kestro-sim cannot take is
// refused on the page in every mode, never passed on in another form, and a
// link that asks for a virtual day keeps the page working.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { notice, servedPage, simulate, simulateFirst, until, waitUntilDone } from './harness.mjs';

const screenRefusal = (screen) =>
  `Kestro did not start: screen=${screen}: ${simulate({ cmd: '/s', screen, seconds: '1' }).error.replace(/^kestro-sim: /, '')}`;

// Links that must not run at all: the page says why, and nothing is traced or shown.
const refused = [
  { name: 'a NUL in a virtual-clock value adds no option', query: '?clock=virtual&seconds=2%00--other-copy',
    says: 'Kestro did not start: the link\'s "seconds" holds a NUL character (%00), which no command line can hold.' },
  { name: 'a NUL in an event adds no event', query: '?clock=virtual&seconds=8&at=1:focus-lost%00--at%001.5:key-down',
    says: 'Kestro did not start: the link\'s "at" holds a NUL character (%00), which no command line can hold.' },
  { name: 'a NUL in the real clock\'s command line', query: '?trace&cmd=/s%00/c',
    says: 'Kestro did not start: the link\'s "cmd" holds a NUL character (%00), which no command line can hold.' },
  { name: 'a real-clock screen whose width in twips passes 32 bits', query: '?trace&screen=143165577x10',
    says: screenRefusal('143165577x10') },
  { name: 'a real-clock screen of 2^32 - 1 pixels', query: '?trace&screen=4294967295x768',
    says: screenRefusal('4294967295x768') },
  { name: 'a real-clock screen of no pixels', query: '?trace&screen=0x768', says: screenRefusal('0x768') },
];

describe('hostile queries', () => {
  const site = servedPage();

  for (const row of refused) {
    test(`${row.name}: refused on the page`, async () => {
      const page = await site.browser.newPage();
      await page.goto(site.server.url + row.query);
      await waitUntilDone(page);
      assert.equal(await notice(page), row.says);
      assert.deepEqual(await page.evaluate(() => window.kestroTrace), []);
      assert.equal(await page.$eval('#screen', (s) => s.childElementCount), 0);
      await page.close();
    });
  }

  test('a wide screen within kestro-sim\'s limits runs with kestro-sim\'s geometry', async () => {
    const page = await site.browser.newPage();
    await page.goto(site.server.url + '?trace&screen=30000x20');
    await until(page, () => window.kestroTrace.length > 0);
    const shown = JSON.parse(await page.evaluate(() => window.kestroTrace[0]));
    const expected = JSON.parse(simulate({ cmd: '/s', screen: '30000x20', seconds: '1' }).lines[0]);
    assert.deepEqual({ ...shown, t: 0 }, expected);
    await page.close();
  });

  test('the largest screen kestro-sim takes, more than the browser can draw: the page says so', async () => {
    const page = await site.browser.newPage();
    await page.goto(site.server.url + '?trace&screen=100000x768');
    await waitUntilDone(page);
    assert.equal(await notice(page), 'Kestro stopped: this browser cannot draw a screen of 100000x768 pixels.');
    await page.close();
  });

  test('a virtual day on the largest screen: the page keeps working, keeps the trace\'s first lines, and says so',
    async () => {
      const run = { cmd: '/s', screen: '100000x100000', seconds: '86400' };
      const page = await site.browser.newPage();
      await page.goto(site.server.url + `?clock=virtual&seconds=${run.seconds}&screen=${run.screen}`);
      // The page's own timers run while the trace comes in.
      await until(page, () => window.kestroTrace?.length > 0 && !window.kestroDone, { polling: 10 });
      await waitUntilDone(page);
      const lines = await page.evaluate(() => window.kestroTrace);
      assert.equal(lines.length, 200000);
      assert.deepEqual(lines, await simulateFirst(run, lines.length));
      assert.equal(await notice(page), 'virtual clock: the page keeps 200000 lines of a trace, and stopped the run ' +
        'there; kestro-sim with the same options writes all of it');
      await page.close();
    });
});
