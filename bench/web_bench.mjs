// SPDX-License-Identifier: MIT
// The web page against a minimal page that moves one picture with
// setTimeout(10), in Debian's headless Chromium, in pairs taken in turn
// (which goes first alternates): the time to the first picture (the browser's
// first contentful paint, a fresh browser context each time, so nothing is
// cached) and the main thread's busy and script time over the seconds after
// it. Prints each figure's median and range and the ratios, never judges.
//
//   node bench/web_bench.mjs [SITE...]     (default: build/web/site)
//
// Each SITE is a built page; several (a build before and after a change)
// are measured in the same run against the same minimal page.
// Environment: KESTRO_BENCH_PAIRS (default 7), KESTRO_BENCH_SECONDS (5).
import { copyFileSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launch, serve } from '../tests/e2e_web/harness.mjs';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const sites = process.argv.length > 2 ? process.argv.slice(2) : [path.join(source, 'build/web/site')];
const pairs = Number(process.env.KESTRO_BENCH_PAIRS ?? 7);
const seconds = Number(process.env.KESTRO_BENCH_SECONDS ?? 5);
const viewport = { width: 1024, height: 768 };

const minimalPage = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>one picture</title>
<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #000; }</style></head>
<body><canvas id="screen"></canvas>
<script type="module">
  const canvas = document.getElementById('screen');
  canvas.width = innerWidth;
  canvas.height = innerHeight;
  const context = canvas.getContext('2d');
  context.fillStyle = '#000';
  const picture = await createImageBitmap(await (await fetch('picture.bmp')).blob());
  let x = 0;
  const step = () => {
    context.fillRect(x, 200, picture.width, picture.height);
    x = (x + 4) % (canvas.width - picture.width);
    context.drawImage(picture, x, 200);
    setTimeout(step, 10);
  };
  step();
</script></body></html>
`;

const firstPaint = () => new Promise((resolve) => {
  new PerformanceObserver((list) => {
    const entry = list.getEntriesByName('first-contentful-paint')[0];
    if (entry) resolve(entry.startTime);
  }).observe({ type: 'paint', buffered: true });
});

async function measure(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  await page.goto(url);
  const first = await page.evaluate(firstPaint);
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
    .map((m) => [m.name, m.value]));
  await new Promise((resolve) => setTimeout(resolve, 1000));   // past the start
  const before = await metrics();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = await metrics();
  await context.close();
  return {
    first,
    busy: (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp),
    script: (after.ScriptDuration - before.ScriptDuration) / (after.Timestamp - before.Timestamp),
  };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const spread = (values, digits = 2) => `${median(values).toFixed(digits)} ` +
  `(${Math.min(...values).toFixed(digits)}-${Math.max(...values).toFixed(digits)})`;

const minimalDir = mkdtempSync(path.join(tmpdir(), 'kestro-minimal-page-'));
writeFileSync(path.join(minimalDir, 'index.html'), minimalPage);
copyFileSync(path.join(source, 'assets/frames/imgSaver_0.bmp'), path.join(minimalDir, 'picture.bmp'));
const minimalServer = await serve(minimalDir);
const siteServers = await Promise.all(sites.map((site) => serve(site)));
const browser = await launch();
try {
  const runs = sites.map(() => []);
  const minimal = [];
  for (let pair = 0; pair < pairs; ++pair) {
    for (const [n, server] of siteServers.entries()) {
      const order = (pair + n) % 2 ? ['minimal', 'page'] : ['page', 'minimal'];
      const taken = {};
      for (const which of order) taken[which] = await measure(browser, which === 'page' ? server.url : minimalServer.url);
      runs[n].push({ page: taken.page, minimal: taken.minimal });
      minimal.push(taken.minimal);
    }
  }
  console.log(`web page vs a minimal page moving one picture with setTimeout(10), ${viewport.width}x${viewport.height}, ` +
    `${pairs} pairs a site, main thread over ${seconds} s; median (range)`);
  console.log(`  minimal page: first picture ${spread(minimal.map((m) => m.first), 1)} ms, ` +
    `main thread busy ${spread(minimal.map((m) => 100 * m.busy), 2)} %, script ${spread(minimal.map((m) => 100 * m.script), 2)} %`);
  for (const [n, site] of sites.entries()) {
    const r = runs[n];
    const ratio = (key) => spread(r.map((p) => p.page[key] / p.minimal[key]));
    console.log(`  ${site}: kestro.wasm ${statSync(path.join(site, 'kestro.wasm')).size} bytes`);
    console.log(`    first picture ${spread(r.map((p) => p.page.first), 1)} ms: ${ratio('first')} x the minimal page's`);
    console.log(`    main thread busy ${spread(r.map((p) => 100 * p.page.busy), 2)} %: ${ratio('busy')} x; ` +
      `script ${spread(r.map((p) => 100 * p.page.script), 2)} %: ${ratio('script')} x`);
  }
} finally {
  await browser.close();
  minimalServer.stop();
  for (const server of siteServers) server.stop();
  rmSync(minimalDir, { recursive: true, force: true });
}
