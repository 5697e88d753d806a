// SPDX-License-Identifier: MIT
// The page explains itself and works from the keyboard, in headless Chromium:
// the caption that says what Kestro is, the controls reached with Tab and
// worked with Enter and Space, what it says where touch is present and when
// opened from disk, the contrast of all it shows, and the zip it ships in.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { endWithKeys, events, notice, pushing, servedPage, trace, until, waitUntilDone } from './harness.mjs';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const shown = (page, selector) => page.$eval(selector, (n) => n.checkVisibility());
const focused = (page) => page.evaluate(() => document.activeElement?.id ?? '');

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
    await until(page, () => window.kestroTrace.some((l) => l.includes('"event":"mouse-down"')));
    await until(page, () => document.getElementById('caption').hidden);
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
      await until(page, () => document.fullscreenElement !== null);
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
      await until(page, () => !window.kestroDone && window.kestroTrace.length > 0);
      assert.equal(await shown(page, '#run-again'), false);

      await pushing(page);
      for (let i = 0; i < 4; ++i) await page.keyboard.press('Space');
      await waitUntilDone(page);
      assert.equal((await trace(page)).at(-1).end, 'key-down');
      assert.equal(await focused(page), 'run-again');
      assert.equal(await page.evaluate(() => window.kestroDone), true, 'the fourth Space\'s release runs nothing');
      await page.keyboard.press('Space');
      await until(page, () => !window.kestroDone && window.kestroTrace.length > 0);
      await page.close();
    });

  test('where touch is present the notice says "click or tap", and a tap runs it again', async () => {
    const page = await open({ screen: '320x240', flags: ['trace'] }, { width: 800, height: 600, hasTouch: true });
    await pushing(page);
    await endWithKeys(page);
    assert.equal(await notice(page), 'ended — click or tap to run again');
    await page.touchscreen.tap(100, 100);
    await until(page, () => !window.kestroDone && window.kestroTrace.length > 0);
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
