// SPDX-License-Identifier: MIT
// The page on a desktop's viewport and on a phone's screen, in headless
// Chromium: whatever the fourth input is, what the page says and offers after
// the end; and in each state of the page, all of it on the screen, its controls
// reachable, and over the running saver as little of it covered as can be.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';

import {
  assetOf, endWithKeys, fact, pixels, pushing, query, screenshotPath, servedPage, toPixels, trace, until,
  waitUntilDone,
} from './harness.mjs';

const shown = (page, selector) => page.$eval(selector, (n) => n.checkVisibility());
const focused = (page) => page.evaluate(() => document.activeElement?.id ?? '');
// Until the caption shows, held there (its fade paused in the same frame), so
// that a slow machine cannot let it fade before a test looks at it.
const holdCaption = (page) => until(page, () => {
  const caption = document.getElementById('caption');
  if (caption.hidden) return false;
  for (const a of caption.getAnimations()) a.pause();
  return true;
});
const ranAgain = (page) => until(page, () => !window.kestroDone && window.kestroTrace.length > 0);

// A desktop browser's window, and a phone's screen (a finger, three device pixels to a CSS pixel).
const viewports = {
  desktop: { width: 1280, height: 800 },
  phone: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
};

// What the page itself shows (not the program's screen), each with its box,
// whether it fits the viewport, and for a control whether it is what lies on
// top at its middle, so that a click or tap there reaches it.
function pageParts() {
  const parts = [...document.querySelectorAll('.say, .control, .window.framed')].filter((n) => n.checkVisibility());
  return parts.map((n) => {
    const r = n.getBoundingClientRect();
    const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return {
      id: n.id || n.className, control: n.classList.contains('control'), width: r.width, height: r.height,
      fits: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
      onTop: n.contains(top), box: [r.left, r.top, r.right, r.bottom],
    };
  });
}

describe('the page at a desktop\'s size and a phone\'s', () => {
  const site = servedPage();
  const { open } = site;

  // Whatever the fourth input is, the caption is gone with the saver, Run
  // again has the focus, and Enter runs it again. A row is done again until
  // the saver ends (Shift+Tab is two keys).
  const endings = [
    { input: 'a letter key', end: 'key-down', act: (page) => page.keyboard.press('KeyA') },
    { input: 'Tab', end: 'key-down', act: (page) => page.keyboard.press('Tab') },
    {
      input: 'Shift+Tab', end: 'key-down', act: async (page) => {
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
      },
    },
    { input: 'Enter', end: 'key-down', act: (page) => page.keyboard.press('Enter') },
    { input: 'Escape', end: 'key-down', act: (page) => page.keyboard.press('Escape') },
    { input: 'a click', end: 'mouse-down', act: (page, { height }) => page.mouse.click(20, height / 2) },
    { input: 'a pointer move', end: 'mouse-move', on: ['desktop'],
      act: (page, { height }, i) => page.mouse.move(20 + 10 * i, height / 2) },
    { input: 'a tap', end: 'mouse-down', on: ['phone'], act: (page, { height }) => page.touchscreen.tap(20, height / 2) },
  ];
  for (const { input, end, act, on = Object.keys(viewports) } of endings) {
    for (const size of on) {
      test(`${size}: ended by ${input}, the caption is gone, Run again has the focus and Enter runs it`, async () => {
        const viewport = viewports[size];
        const page = await open({ flags: ['trace'] }, viewport);
        await holdCaption(page);
        await pushing(page);
        const most = 2 * Number(fact('input', 'ending_count'));
        for (let i = 0; i < most && !(await page.evaluate(() => window.kestroDone)); ++i) await act(page, viewport, i);
        await waitUntilDone(page);
        assert.equal((await trace(page)).at(-1).end, end);
        assert.equal(await page.$eval('#caption', (n) => n.checkVisibility({ checkOpacity: true })), false);
        assert.equal(await shown(page, '#notice'), true);
        assert.equal(await focused(page), 'run-again');
        await page.keyboard.press('Enter');
        await ranAgain(page);
        await page.close();
      });
    }
  }

  // On a phone's screen and a desktop's: all the page shows fits the screen,
  // its controls are on top and large enough for a finger where one is used,
  // and over the running saver they cover little of it and none of the row
  // its banner is pushed along. The program sees the whole viewport.
  const states = [
    { state: 'running', run: { flags: ['trace'] }, parts: ['caption', 'full-screen'] },
    { state: 'ended', run: { flags: ['trace'] }, end: true, parts: ['notice', 'run-again', 'full-screen'] },
    { state: 'the dialog', run: { cmd: '/c' }, parts: ['window framed'] },
    { state: 'without JavaScript', run: {}, script: false, parts: ['no-script'] },
    { state: 'opened from disk', file: true, parts: ['served-only'] },
  ];
  for (const size of Object.keys(viewports)) {
    for (const { state, run, end, script = true, file, parts } of states) {
      test(`${size}, ${state}: the page fits the screen and its controls are reachable`, async () => {
        const viewport = viewports[size];
        const page = await site.browser.newPage();
        await page.setViewport(viewport);
        await page.setJavaScriptEnabled(script);
        await page.goto(file ? 'file://' + path.join(process.env.KESTRO_WEB_SITE, 'index.html')
          : site.server.url + query(run));
        if (run?.flags) {
          await holdCaption(page);
          await pushing(page);
          await until(page, () => document.getElementById('full-screen').checkVisibility());
          const shows = JSON.parse(await page.evaluate(() => window.kestroTrace[0]));
          assert.deepEqual([shows.width, shows.height], [viewport.width * 15, viewport.height * 15]);
        }
        if (run?.cmd) await until(page, () => document.querySelector('button.element'));
        if (end) await endWithKeys(page);
        await page.screenshot({ path: screenshotPath(`layout-${size}-${state.replaceAll(' ', '-')}.png`) });

        const found = await page.evaluate(pageParts);
        assert.deepEqual(found.map((p) => p.id).sort(), [...parts].sort());
        const sizes = await page.evaluate(() => [document.documentElement.scrollWidth,
          document.documentElement.scrollHeight, innerWidth, innerHeight]);
        assert.deepEqual(sizes.slice(0, 2), sizes.slice(2), 'the page scrolls no further than the screen');
        for (const p of found) assert.ok(p.fits, `${p.id} lies outside the screen: ${p.box}`);
        const least = viewport.hasTouch ? 44 : 24;
        for (const p of found.filter((f) => f.control)) {
          assert.ok(p.onTop, `${p.id} is under something else`);
          assert.ok(p.width >= least && p.height >= least, `${p.id} is ${p.width}x${p.height}`);
        }
        if (state === 'running') {
          const controls = found.filter((p) => p.control);
          const covered = controls.reduce((sum, p) => sum + p.width * p.height, 0);
          assert.ok(covered < 0.01 * viewport.width * viewport.height, `the controls cover ${covered} of the screen`);
          // The banner's row, in CSS pixels: at these densities a program pixel is one.
          const banner = (await trace(page)).findLast((r) => r.banner).banner;
          const bottom = toPixels(banner[1]) + pixels(assetOf('Image1')).height;
          for (const p of controls) assert.ok(p.box[1] >= bottom, `${p.id} lies over the banner's row (0 to ${bottom})`);
        }
        await page.close();
      });
    }
  }
});
