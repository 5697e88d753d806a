// SPDX-License-Identifier: MIT
// The page on the real clock in headless Chromium: what it draws, the input
// and focus it takes, the dialog, the end and the run after it. The trace
// (?trace) says what the program shows; screenshots say what the page shows.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  assetOf, box as factBox, endWithKeys, events, notice, pixels, pushing, query, screenshotPath, serve, servedPage,
  toPixels, trace, until, waitUntilDone,
} from './harness.mjs';

const states = (lines) => lines.filter((r) => 'stage' in r);

// The screen a state record describes: black, with the stage's picture and the
// banner (above it in the layout) unstretched at their whole-pixel places.
function expectedScreen(width, height, shown) {
  const rgb = Buffer.alloc(width * height * 3);
  const put = (file, left, top) => {
    const p = pixels(file);
    for (let y = 0; y < p.height; ++y) {
      for (let x = 0; x < p.width; ++x) {
        const sx = toPixels(left) + x, sy = toPixels(top) + y;
        if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
        p.rgb.copy(rgb, (sy * width + sx) * 3, (y * p.width + x) * 3, (y * p.width + x) * 3 + 3);
      }
    }
  };
  put(assetOf(shown.picture), shown.stage[0], shown.stage[1]);
  if (shown.banner) put(assetOf('Image1'), shown.banner[0], shown.banner[1]);
  return rgb;
}

// What the page says and offers over the saver, out of a screenshot of what the program drew.
const hideOverlays = (page) => page.$$eval('.say, .control', (nodes) => {
  for (const n of nodes) n.style.visibility = 'hidden';
});

const lit = (rgb) => {
  let n = 0;
  for (let i = 0; i < rgb.length; i += 3) if (rgb[i] || rgb[i + 1] || rgb[i + 2]) ++n;
  return n;
};

describe('real clock', () => {
  const site = servedPage();
  const { open } = site;

  test('the figure on black, unstretched; the fourth key ends it, the page says so, a click runs it again',
    async () => {
      const page = await open({ screen: '640x480', flags: ['trace'] });
      await pushing(page);
      await endWithKeys(page);
      const lines = await trace(page);
      assert.deepEqual(events(lines), ['focus-gained', 'key-down', 'key-down', 'key-down', 'key-down']);
      assert.equal(lines.at(-1).end, 'key-down');
      assert.equal(await notice(page), 'ended — click to run again');

      // The canvas still shows the last state the program drew (under what the page says over it).
      await hideOverlays(page);
      const file = screenshotPath('saver.png');
      await (await page.$('#screen')).screenshot({ path: file });
      const shot = pixels(file);
      assert.deepEqual([shot.width, shot.height], [640, 480]);
      const expected = expectedScreen(640, 480, states(lines).at(-1));
      // The banner shows for 1.7 s in every 64, and the keys may come after it has gone: what the last
      // state is sure to show is the figure (700 to 1100 lit pixels a frame), so the screen compared is no black one.
      assert.ok(lit(expected) > 500, 'the figure shows');
      let differing = 0;
      for (let i = 0; i < expected.length; ++i) if (expected[i] !== shot.rgb[i]) ++differing;
      assert.equal(differing, 0, `${differing} colour values differ from ${JSON.stringify(states(lines).at(-1))}`);

      await page.mouse.click(100, 100);
      await until(page, () => !window.kestroDone && window.kestroTrace.length > 0);
      assert.match((await page.evaluate(() => window.kestroTrace[0])), /"show":"frmSaver"/);
      assert.equal(await page.$eval('#notice', (n) => n.hidden), true);
      await page.close();
    });

  test('steps come by timers, not frames: steps a second during a row, measured from the page', async () => {
    const page = await open({ screen: '1024x768', flags: ['trace'] });
    await pushing(page, 250);
    const rows = states(await trace(page)).filter((r) => r.mode === 2);
    const steps = rows.filter((r, i) => i > 0 && r.stage[0] !== rows[i - 1].stage[0]);
    for (const s of steps) assert.equal(s.stage[0] % 60, 0, 'each step moves four pixels along the row');
    const seconds = steps.at(-1).t - steps[0].t;
    const intervals = steps.slice(1).map((s, i) => s.t - steps[i].t).sort((a, b) => a - b);
    console.log(`steps a second during a row: ${((steps.length - 1) / seconds).toFixed(1)} ` +
      `(median step ${(intervals[intervals.length >> 1] * 1000).toFixed(1)} ms, ${steps.length} steps)`);
    await page.close();
  });

  test('the page losing and regaining the focus: the saver loses it, and starts over when it comes back',
    async () => {
      const page = await open({ screen: '320x240', flags: ['trace'] });
      await pushing(page);
      const other = await site.browser.newPage();
      await other.bringToFront();
      await until(page, () => window.kestroTrace.some((l) => l.includes('focus-lost')));
      await page.bringToFront();
      await until(page, () => window.kestroTrace.filter((l) => l.includes('focus-gained')).length === 2);
      await until(page, () => JSON.parse(window.kestroTrace.at(-1)).stage);
      const lines = await trace(page);
      assert.deepEqual(events(lines), ['focus-gained', 'focus-lost', 'focus-gained']);
      const regained = lines.findLastIndex((r) => r.event === 'focus-gained');
      const first = lines.slice(regained).find((r) => r.stage);
      // The first step of the banner's first row, the banner just right of the figure.
      assert.deepEqual([first.stage[0], first.stage[1], first.banner], [60, 3285, [60 + first.stage[2], 0]]);
      await other.close();
      await page.close();
    });

  test('mouse buttons count, and moves only where the pointer changes place', async () => {
    const moves = await open({ screen: '320x240', flags: ['trace'] });
    await pushing(moves);
    for (const [x, y] of [[10, 10], [20, 10], [30, 10], [40, 10], [40, 10]]) await moves.mouse.move(x, y);
    assert.equal(await moves.evaluate(() => window.kestroDone), false);
    await moves.mouse.move(50, 10);
    await waitUntilDone(moves, 10000);
    const moved = await trace(moves);
    assert.deepEqual(events(moved).slice(1), ['mouse-move', 'mouse-move', 'mouse-move', 'mouse-move']);
    assert.equal(moved.at(-1).end, 'mouse-move');
    await moves.close();

    const clicks = await open({ screen: '320x240', flags: ['trace'] });
    await pushing(clicks);
    await clicks.mouse.move(30, 30);
    for (let i = 0; i < 4; ++i) await clicks.mouse.click(30, 30, { button: i % 2 ? 'right' : 'left' });
    await waitUntilDone(clicks, 10000);
    assert.equal((await trace(clicks)).at(-1).end, 'mouse-down');
    await clicks.close();
  });

  test('the screen is the viewport and follows it; the full-screen button is no input', async () => {
    const page = await open({ flags: ['trace'] }, { width: 700, height: 500 });
    await pushing(page);
    const canvasSize = () => page.$eval('canvas', (c) => [c.width, c.height]);
    assert.deepEqual(await canvasSize(), [700, 500]);
    assert.match((await page.evaluate(() => window.kestroTrace[0])), /"width":10500,"height":7500/);

    await page.setViewport({ width: 900, height: 650 });
    await until(page, () => document.querySelector('canvas').width === 900);
    assert.deepEqual(await canvasSize(), [900, 650]);
    const file = screenshotPath('resized.png');
    await pushing(page, (await page.evaluate(() => window.kestroTrace.length)) + 2);
    await page.screenshot({ path: file });
    // The banner shows for 1.7 s in every 64: what a look is sure to show is the figure, whole or in part.
    assert.ok(lit(pixels(file).rgb) > 0, 'the saver is painted again');

    await page.click('#full-screen');
    // Full screen, and then (at its fullscreenchange event) the button goes.
    await until(page, () => document.fullscreenElement !== null && document.getElementById('full-screen').hidden);
    assert.deepEqual(events(await trace(page)), ['focus-gained']);
    await page.close();
  });

  // High-density displays: the program's screen is the device size divided by
  // the whole part of devicePixelRatio, as far as it still holds the least
  // screen of every binding (320x360, where the options dialog fits), and each
  // picture pixel a block of scale x scale device pixels, nearest-neighbour.
  const densities = [
    { ratio: 2, viewport: [400, 400], scale: 2, screen: [400, 400] },
    { ratio: 3, viewport: [330, 370], scale: 3, screen: [330, 370] },
    { ratio: 1.5, viewport: [400, 300], scale: 1, screen: [600, 450] },
    { ratio: 3, viewport: [400, 300], scale: 2, screen: [600, 450] },   // 300 < 360: not 3
  ];
  for (const { ratio, viewport: [width, height], scale, screen } of densities) {
    test(`at devicePixelRatio ${ratio} the program sees ${screen.join('x')} and each picture pixel is ` +
      `${scale}x${scale} device pixels`, async () => {
      const page = await open({ flags: ['trace'] }, { width, height, deviceScaleFactor: ratio });
      await pushing(page);
      const shown = JSON.parse(await page.evaluate(() => window.kestroTrace[0]));
      assert.deepEqual([shown.width, shown.height], screen.map((n) => n * 15));
      await endWithKeys(page);
      assert.deepEqual(await page.$eval('canvas', (c) => [c.width, c.height]), screen.map((n) => n * scale));
      await hideOverlays(page);
      const file = screenshotPath(`density-${ratio}.png`);
      await (await page.$('#screen')).screenshot({ path: file });
      const shot = pixels(file);
      assert.deepEqual([shot.width, shot.height], screen.map((n) => n * scale));
      const expected = expectedScreen(screen[0], screen[1], states(await trace(page)).at(-1));
      // The banner shows for 1.7 s in every 64, and the keys may come after it has gone: what the last
      // state is sure to show is the figure (700 to 1100 lit pixels a frame), so the screen compared is no black one.
      assert.ok(lit(expected) > 500, 'the figure shows');
      let differing = 0;
      for (let y = 0; y < shot.height; ++y) {
        for (let x = 0; x < shot.width; ++x) {
          const at = (y * shot.width + x) * 3, from = (Math.floor(y / scale) * screen[0] + Math.floor(x / scale)) * 3;
          for (let c = 0; c < 3; ++c) if (shot.rgb[at + c] !== expected[from + c]) ++differing;
        }
      }
      assert.equal(differing, 0, `${differing} colour values differ from the pictures enlarged ${scale} times`);
      await page.close();
    });
  }

  test('a change of density while it runs (a zoom, another monitor) draws the canvas at the new scale', async () => {
    const page = await open({ flags: ['trace'] }, { width: 400, height: 400, deviceScaleFactor: 1 });
    await pushing(page);
    await page.setViewport({ width: 400, height: 400, deviceScaleFactor: 2 });
    // The screen stays 400x400: the canvas holds it twice as large.
    await until(page, () => document.querySelector('canvas').width === 800);
    await pushing(page, (await page.evaluate(() => window.kestroTrace.length)) + 2);
    await hideOverlays(page);
    const file = screenshotPath('density-changed.png');
    await page.screenshot({ path: file });
    // The banner shows for 1.7 s in every 64: what a look is sure to show is the figure, whole or in part.
    assert.ok(lit(pixels(file).rgb) > 0, 'the saver is painted again');
    assert.deepEqual(events(await trace(page)), ['focus-gained']);
    await page.close();
  });

  test('from a server that does not say application/wasm the module still runs, compiled after its download',
    async () => {
      const server = await serve(undefined, { wasmType: 'application/octet-stream' });
      try {
        const page = await site.browser.newPage();
        const type = page.waitForResponse((r) => r.url().endsWith('kestro.wasm'))
          .then((r) => r.headers()['content-type']);
        await page.goto(server.url + query({ screen: '320x240', flags: ['trace'] }));
        assert.equal(await type, 'application/octet-stream');
        await pushing(page);
        await page.close();
      } finally {
        server.stop();
      }
    });

  test('/c shows the dialog in HTML elements at the layout\'s places; a click on Okay ends it', async () => {
    const page = await open({ cmd: '/c', screen: '800x600', flags: ['trace'] });
    await page.waitForSelector('button.element');
    const box = (selector) => page.$eval(selector, (n) => {
      const r = n.getBoundingClientRect(), area = document.querySelector('.area').getBoundingClientRect();
      return [r.left - area.left, r.top - area.top, r.width, r.height];
    });
    // Twips of config_layout() in pixels; Label1 sits in Frame1 at (120, 120).
    assert.deepEqual(await box('button.element'), factBox('dialog', 'okay_button'));
    assert.deepEqual(await box('.frame'), [8, 8, 241, 137]);
    assert.deepEqual(await box('.frame > .element'), [32, 32, 193, 57]);
    assert.equal(await page.$eval('.frame > .element', (n) => n.textContent), 'Sorry, NO OPTIONS at this time.');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Okay');
    const area = await page.$eval('.area', (n) => {
      const r = n.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    });
    assert.deepEqual(area, factBox('dialog', 'area'));
    await page.screenshot({ path: screenshotPath('dialog.png') });

    await page.click('button.element');
    await waitUntilDone(page);
    const lines = await trace(page);
    assert.equal(lines[0].show, 'frmConfig');
    assert.deepEqual(events(lines), ['mouse-down', 'click']);
    assert.equal(lines.at(-1).end, 'okay');
    assert.equal(await notice(page), 'ended — click to run again');
    await page.close();
  });

  test('the dialog\'s close box ends it, as closing the window does on the desktop', async () => {
    const page = await open({ cmd: '/c', flags: ['trace'] });
    await page.waitForSelector('.title button');   // the page makes the dialog once the module runs
    await page.click('.title button');
    await waitUntilDone(page);
    assert.equal((await trace(page)).at(-1).end, 'no-window');
    assert.equal(await notice(page), 'ended — click to run again');
    await page.close();
  });

  test('any other command line ends at once, and the page says so', async () => {
    const page = await open({ cmd: '/p 1234', flags: ['trace'] });
    await waitUntilDone(page);
    assert.deepEqual((await trace(page)).map((r) => r.end), ['no-window']);
    assert.equal(await page.$eval('#screen', (s) => s.childElementCount), 0);
    assert.match(await notice(page), /"\/p 1234" opens no window/);
    await page.close();
  });
});
