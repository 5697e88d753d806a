// SPDX-License-Identifier: MIT
// The page records its runs (?record) on the real clock, and kestro-sim
// replays them identically: the saver through a focus loss and regain to the
// fourth click, and the dialog to its Okay. The page offers the recording as
// a file once the run ends; the recordings stay in the test's folder.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { describe, test } from 'node:test';

import { env, fact, screenshotPath, servedPage, until, waitUntilDone } from './harness.mjs';

// kestro-sim --replay on the page's recording, kept as `name`: its status and what it said.
function replay(lines, name) {
  const file = screenshotPath(name);
  writeFileSync(file, lines.map((l) => l + '\n').join(''));
  try {
    return { status: 0, said: execFileSync(env('KESTRO_SIM'), ['--replay', file], { encoding: 'utf8' }) };
  } catch (e) {
    return { status: e.status, said: e.stdout + e.stderr };
  }
}

const recording = (page) => page.evaluate(() => window.kestroRecording);
const count = (page, line) => page.evaluate((l) => window.kestroRecording.filter((r) => r === l).length, line);

describe('recordings of the page', () => {
  const site = servedPage();

  test('the saver, its focus lost and regained, ended by the fourth click, replays identically', async () => {
    const page = await site.open({ screen: '320x240', flags: ['record'] });
    const gained = '{"event":"focus-gained","window":0}';
    await until(page, (l) => window.kestroRecording.includes(l), {}, gained);
    const other = await site.browser.newPage();
    await other.bringToFront();
    await until(page, () => window.kestroRecording.includes('{"event":"focus-lost","window":0}'));
    await page.bringToFront();
    await until(page, (l) => window.kestroRecording.filter((r) => r === l).length === 2, {}, gained);
    await other.close();
    for (let i = 0; i < Number(fact('input', 'ending_count')); ++i) await page.mouse.click(30 + i, 30);
    await waitUntilDone(page);

    const lines = await recording(page);
    assert.equal(lines[0], '{"recording":1,"binding":"web","per-second":1000000,"slack":1000}');
    assert.equal(lines.at(-1), '{"end":"mouse-down"}');
    assert.equal(await count(page, gained), 2);
    const r = replay(lines, 'saver_focus_clicks.jsonl');
    assert.equal(r.status, 0, r.said);
    assert.match(r.said, /agrees/);

    // What the page offers to download is the recording itself.
    assert.equal(await page.$eval('#recording', (a) => a.hidden), false);
    const offered = await page.$eval('#recording', (a) => fetch(a.href).then((f) => f.text()));
    assert.equal(offered, lines.map((l) => l + '\n').join(''));
    await page.close();
  });

  test('the dialog, ended by its Okay, replays identically', async () => {
    const page = await site.open({ cmd: '/c', flags: ['record'] });
    await page.waitForSelector('button.element');
    await page.click('button.element');
    await waitUntilDone(page);
    const lines = await recording(page);
    assert.equal(lines.at(-1), '{"end":"okay"}');
    assert.ok(lines.some((l) => l.startsWith('{"event":"click","window":0,"element":')), lines.join('\n'));
    const r = replay(lines, 'dialog_okay.jsonl');
    assert.equal(r.status, 0, r.said);
    await page.close();
  });

  test('without ?record the page records nothing and offers nothing', async () => {
    const page = await site.open({ screen: '320x240' });
    await until(page, () => window.kestroRecording !== undefined);
    for (let i = 0; i < Number(fact('input', 'ending_count')); ++i) await page.keyboard.press('KeyA');
    await waitUntilDone(page);
    assert.deepEqual(await recording(page), []);
    assert.equal(await page.$eval('#recording', (a) => a.hidden), true);
    await page.close();
  });
});
