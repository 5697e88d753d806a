// SPDX-License-Identifier: MIT
// The page explains itself and works from the keyboard, in headless Chromium:
// the caption that says what Kestro is, the controls reached with Tab and
// worked with Enter and Space, what it says where touch is present and when
// opened from disk or without JavaScript, the contrast of all it shows, the
// page on a phone's screen and a desktop's, and the zip it ships in.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import {
  assetOf, endWithKeys, events, notice, pixels, pushing, query, screenshotPath, servedPage, toPixels, trace,
  waitUntilDone,
} from './harness.mjs';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const shown = (page, selector) => page.$eval(selector, (n) => n.checkVisibility());
const focused = (page) => page.evaluate(() => document.activeElement?.id ?? '');
// Until the caption shows, held there (its fade paused in the same frame), so
// that a slow machine cannot let it fade before a test looks at it.
const holdCaption = (page) => page.waitForFunction(() => {
  const caption = document.getElementById('caption');
  if (caption.hidden) return false;
  for (const a of caption.getAnimations()) a.pause();
  return true;
});
const ranAgain = (page) => page.waitForFunction(() => !window.kestroDone && window.kestroTrace.length > 0);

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

// Every text and control the page shows (not the program's own windows'
// contents, which its layouts colour), with the contrast of its colour
// against what lies under it: its own and its ancestors' backgrounds (each
// stop of a gradient), over black and over white, since what floats over the
// saver may lie over any of its pictures. Animations are held at their start.
function contrasts() {
  for (const a of document.getAnimations()) {
    a.pause();
    a.currentTime = 0;
  }
  const parse = (c) => {
    const [r, g, b, a = 1] = /rgba?\(([^)]*)\)/.exec(c)[1].split(/[\s,/]+/).filter(Boolean).map(Number);
    return { r, g, b, a };
  };
  const over = (top, under, alpha = top.a) => ({
    r: top.r * alpha + under.r * (1 - alpha), g: top.g * alpha + under.g * (1 - alpha),
    b: top.b * alpha + under.b * (1 - alpha), a: 1,
  });
  const luminance = ({ r, g, b }) => {
    const f = (v) => ((v /= 255) <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
    return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
  };
  const ratio = (x, y) => {
    const [hi, lo] = [luminance(x), luminance(y)].sort((p, q) => q - p);
    return (hi + 0.05) / (lo + 0.05);
  };
  const found = [];
  for (const node of document.body.querySelectorAll('*')) {
    if (node.tagName === 'SCRIPT' || node.closest('.area')) continue;
    if (!node.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true })) continue;
    const ownText = [...node.childNodes].some((c) => c.nodeType === Node.TEXT_NODE && c.textContent.trim());
    if (!ownText && node.tagName !== 'BUTTON') continue;
    const chain = [];
    for (let n = node; n; n = n.parentElement) chain.unshift(n);
    let under = [{ r: 0, g: 0, b: 0, a: 1 }, { r: 255, g: 255, b: 255, a: 1 }];
    let opacity = 1;
    for (const n of chain) {
      const style = getComputedStyle(n);
      opacity *= Number(style.opacity);
      const colour = parse(style.backgroundColor);
      under = under.map((u) => over(colour, u));
      const stops = [...style.backgroundImage.matchAll(/rgba?\([^)]*\)/g)].map((m) => parse(m[0]));
      if (stops.length) under = stops.flatMap((stop) => under.map((u) => over(stop, u)));
    }
    const fore = parse(getComputedStyle(node).color);
    const worst = Math.min(...under.map((u) => ratio(over(over(fore, u), u, opacity), u)));
    const where = (n) => n.tagName.toLowerCase() + (n.id ? '#' + n.id : '') +
      (n.className ? '.' + n.className.split(' ').join('.') : '');
    const text = node.textContent.trim().slice(0, 30);
    found.push({ what: `${where(node.parentElement)} > ${where(node)} "${text}"`, worst });
  }
  return found;
}

describe('the page explains itself', () => {
  const site = servedPage();
  const { open } = site;

  test('the caption says what Kestro is and how it ends, takes no input, and goes by itself', async () => {
    const page = await open({ screen: '640x480', flags: ['trace'] });
    await pushing(page);
    assert.equal(await shown(page, '#caption'), true);
    assert.match(await page.$eval('#caption', (n) => n.textContent.replace(/\s+/g, ' ')),
      /^Kestro is a screen saver: .* The fourth key, click, tap or pointer move ends it\.$/);
    // A click on the caption is a click on the saver.
    const box = await (await page.$('#caption')).boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction(() => window.kestroTrace.some((l) => l.includes('"event":"mouse-down"')));
    await page.waitForFunction(() => document.getElementById('caption').hidden, { timeout: 20000 });
    assert.deepEqual(events(await trace(page)).filter((e) => e !== 'mouse-move'), ['focus-gained', 'mouse-down']);
    assert.equal(await page.evaluate(() => window.kestroDone), false);
    await page.close();
  });

  test('Tab reaches Full screen while the saver runs, and Enter on it goes full screen; only the Tab counts',
    async () => {
      const page = await open({ screen: '640x480', flags: ['trace'] });
      await pushing(page);
      await page.keyboard.press('Tab');
      assert.equal(await focused(page), 'full-screen');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.fullscreenElement !== null);
      assert.equal(await page.evaluate(() => window.kestroDone), false);
      assert.deepEqual(events(await trace(page)), ['focus-gained', 'key-down']);
      await page.close();
    });

  test('after the end Run again has the focus: Enter runs it again, Space too, but not the Space that ended it',
    async () => {
      const page = await open({ screen: '320x240', flags: ['trace'] });
      await pushing(page);
      await endWithKeys(page);
      assert.equal(await shown(page, '#run-again'), true);
      assert.equal(await focused(page), 'run-again');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => !window.kestroDone && window.kestroTrace.length > 0);
      assert.equal(await shown(page, '#run-again'), false);

      await pushing(page);
      for (let i = 0; i < 4; ++i) await page.keyboard.press('Space');
      await waitUntilDone(page, 10000);
      assert.equal((await trace(page)).at(-1).end, 'key-down');
      assert.equal(await focused(page), 'run-again');
      assert.equal(await page.evaluate(() => window.kestroDone), true, 'the fourth Space\'s release runs nothing');
      await page.keyboard.press('Space');
      await page.waitForFunction(() => !window.kestroDone && window.kestroTrace.length > 0);
      await page.close();
    });

  test('where touch is present the notice says "click or tap", and a tap runs it again', async () => {
    const page = await open({ screen: '320x240', flags: ['trace'] }, { width: 800, height: 600, hasTouch: true });
    await pushing(page);
    await endWithKeys(page);
    assert.equal(await notice(page), 'ended — click or tap to run again');
    await page.touchscreen.tap(100, 100);
    await page.waitForFunction(() => !window.kestroDone && window.kestroTrace.length > 0);
    await page.close();
  });

  test('opened from disk, the page says it has to be served, and how', async () => {
    const page = await site.browser.newPage();
    await page.goto('file://' + path.join(process.env.KESTRO_WEB_SITE, 'index.html'));
    await page.waitForSelector('#served-only', { visible: true });
    const said = await page.$eval('#served-only', (n) => n.textContent.replace(/\s+/g, ' '));
    assert.match(said, /has to be served/);
    assert.match(said, /python3 -m http\.server/);
    const low = (await page.evaluate(contrasts)).filter((c) => c.worst < 4.5);
    assert.deepEqual(low, []);
    await page.close();
  });

  test('every text and control of the page has a contrast of at least 4.5:1: running, ended, the dialog\'s title bar',
    async () => {
      const page = await open({ screen: '640x480', flags: ['trace'] });
      await pushing(page);
      await page.keyboard.press('Tab');   // the control as the keyboard shows it
      const running = await page.evaluate(contrasts);
      const has = (found, what) => found.some((c) => c.what.includes(what));
      assert.ok(has(running, '> p#caption') && has(running, '> button#full-screen'));
      await page.keyboard.press('Tab');
      await endWithKeys(page);
      const ended = await page.evaluate(contrasts);
      assert.ok(has(ended, '> button#run-again') && has(ended, '> p#notice'));
      await page.close();

      const dialog = await open({ cmd: '/c' });
      await dialog.waitForSelector('button.element');
      const inDialog = await dialog.evaluate(contrasts);
      assert.ok(inDialog.some((c) => c.what.startsWith('div.title > span')), 'the title bar');
      await dialog.close();
      for (const found of [running, ended, inDialog]) assert.deepEqual(found.filter((c) => c.worst < 4.5), []);
    });

  // Whatever the fourth input is, the caption is gone with the saver, Run
  // again has the focus, and Enter runs it again. A row is done again until
  // the saver ends.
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
        for (let i = 0; i < 8 && !(await page.evaluate(() => window.kestroDone)); ++i) await act(page, viewport, i);
        await waitUntilDone(page, 10000);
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
          await page.waitForSelector('#full-screen', { visible: true });
          const shows = JSON.parse(await page.evaluate(() => window.kestroTrace[0]));
          assert.deepEqual([shows.width, shows.height], [viewport.width * 15, viewport.height * 15]);
        }
        if (run?.cmd) await page.waitForSelector('button.element');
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

  test('the page has a language, a description, the program\'s icon and a name for the saver\'s picture', async () => {
    const page = await open({ screen: '320x240', flags: ['trace'] });
    await pushing(page);
    assert.equal(await page.$eval('html', (n) => n.lang), 'en');
    assert.match(await page.$eval('meta[name=description]', (n) => n.content), /^Kestro, a screen saver/);
    const icon = await page.$eval('link[rel=icon]',
      async (n) => [...new Uint8Array(await (await fetch(n.href)).arrayBuffer())]);
    assert.deepEqual(Buffer.from(icon), readFileSync(path.join(process.env.KESTRO_ASSETS, 'kestro.ico')));
    const find = (node) => (['img', 'image'].includes(node.role) ? node : (node.children ?? []).map(find).find(Boolean));
    const picture = find(await page.accessibility.snapshot());
    assert.match(picture?.name ?? '', /^Kestro, the screen saver/);
    await page.close();
  });
});

test('the web zip holds the page, a README that says how to serve it, and the licence', () => {
  const dist = mkdtempSync(path.join(tmpdir(), 'kestro-web-zip-'));
  try {
    const zip = execFileSync('bash', [path.join(source, 'tools/release/web.sh'), dist], { encoding: 'utf8' }).trim();
    const project = readFileSync(path.join(source, 'CMakeLists.txt'), 'utf8');
    const version = /project\(Kestro VERSION ([0-9.]+)/.exec(project)[1];
    const folder = `kestro-web-${version}`;
    const read = 'import json, sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n' +
      'text = lambda n: z.read(n).decode() if n.endswith(("README.txt", "LICENSE")) else ""\n' +
      'print(json.dumps({n: text(n) for n in z.namelist()}))';
    const entries = JSON.parse(execFileSync('python3', ['-c', read, zip], { encoding: 'utf8' }));
    const names = Object.keys(entries).filter((n) => !n.endsWith('/')).sort();
    assert.deepEqual(names, ['LICENSE', 'README.txt', 'index.html', 'kestro.ico', 'kestro.js', 'kestro.wasm',
      'virtual_clock.js', 'wasm_module.js'].map((n) => `${folder}/${n}`));
    const readme = entries[`${folder}/README.txt`];
    assert.match(readme, /python3 -m http\.server/);
    assert.match(readme, /Tested in Chromium/);
    assert.equal(entries[`${folder}/LICENSE`], readFileSync(path.join(source, 'LICENSE'), 'utf8'));
  } finally {
    rmSync(dist, { recursive: true, force: true });
  }
});
