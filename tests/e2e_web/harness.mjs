// SPDX-License-Identifier: MIT
// What the web page's tests share: the built page served from 127.0.0.1 by
// Python's http.server (as the README tells users to serve it), Debian's
// chromium, headless, driven by puppeteer-core, kestro-sim for the traces to
// match, and ImageMagick to read screenshots and pictures back as pixels.
//
// Environment: KESTRO_WEB_SITE (the page's folder), KESTRO_SIM, KESTRO_ASSETS,
// KESTRO_E2E_OUT (where screenshots are left).
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

// fact(scenario, name): a fact of the end-to-end behaviours, described once for
// every harness in tests/scenarios.tsv (SCENARIO<TAB>FACT<TAB>VALUE), as written;
// box() reads a box X,Y,W,H (or a point, or a size WxH) as numbers.
const facts = new Map(readFileSync(new URL('../scenarios.tsv', import.meta.url), 'utf8').split('\n')
  .filter((line) => line && !line.startsWith('#'))
  .map((line) => line.split('\t'))
  .map(([scenario, name, value]) => [`${scenario} ${name}`, value]));
export function fact(scenario, name) {
  if (!facts.has(`${scenario} ${name}`)) throw new Error(`no fact ${name} of ${scenario} in tests/scenarios.tsv`);
  return facts.get(`${scenario} ${name}`);
}
export const box = (scenario, name) => fact(scenario, name).split(/[,x]/).map(Number);
// Caps on waits, in ms: a wait ends at its event; these only bound one that never comes.
const lookCap = 1000 * Number(fact('caps', 'look_seconds'));
const endCap = 1000 * Number(fact('caps', 'end_seconds'));

export const env = (name) => {
  if (!process.env[name]) throw new Error(`${name} is not set`);
  return process.env[name];
};

// Serves `folder` on a free port; resolves to its address and a way to stop it.
// `wasmType` is the type said for .wasm files, where not http.server's own.
export function serve(folder = env('KESTRO_WEB_SITE'), { wasmType } = {}) {
  const typed = 'import functools, http.server, sys\n' +
    'class Handler(http.server.SimpleHTTPRequestHandler):\n' +
    '    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": sys.argv[2]}\n' +
    'http.server.test(functools.partial(Handler, directory=sys.argv[1]), port=0, bind="127.0.0.1")';
  const args = wasmType ? ['-u', '-c', typed, folder, wasmType]
    : ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder];
  const server = spawn('python3', args, { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    let said = '';
    server.on('exit', (code) => reject(new Error(`http.server ended with ${code}: ${said}`)));
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (port) resolve({ url: `http://127.0.0.1:${port[1]}/`, stop: () => server.kill() });
    });
  });
}

export function launch() {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    // Chromium's sandbox refuses to run as root, as CI runs.
    args: process.getuid() === 0 ? ['--no-sandbox'] : [],
  });
}

// For the tests of the enclosing describe(): the page served and a browser,
// started before them and stopped after them. Read `site.server` and
// `site.browser` inside the tests; `site.open(run, viewport)` opens a new
// page at the run's query (see query()).
export function servedPage() {
  const site = {
    async open(run, viewport = { width: 800, height: 600 }) {
      const page = await site.browser.newPage();
      await page.setViewport(viewport);
      await page.goto(site.server.url + query(run));
      return page;
    },
  };
  before(async () => {
    site.server = await serve();
    site.browser = await launch();
  });
  after(async () => {
    await site.browser?.close();
    site.server?.stop();
  });
  return site;
}

// The page's query for a run: { clock, cmd, screen, seconds, at: [...], flags: [...] }.
export function query({ clock, cmd, screen, seconds, at = [], flags = [] }) {
  const q = new URLSearchParams();
  for (const f of flags) q.append(f, '');
  if (clock) q.set('clock', clock);
  if (screen) q.set('screen', screen);
  if (seconds) q.set('seconds', seconds);
  for (const a of at) q.append('at', a);
  if (cmd !== undefined) q.set('cmd', cmd);
  return '?' + q.toString();
}

// kestro-sim's lines for the same run, and what it said on standard error.
export function simulate({ cmd, screen, seconds, at = [] }) {
  const args = [];
  if (screen) args.push('--screen', screen);
  if (seconds) args.push('--seconds', seconds);
  for (const a of at) args.push('--at', a);
  args.push('--', cmd);
  try {
    const out = execFileSync(env('KESTRO_SIM'), args,
      { encoding: 'utf8', maxBuffer: 1 << 28, stdio: ['ignore', 'pipe', 'pipe'] });
    return { lines: out.split('\n').slice(0, -1), error: '' };
  } catch (e) {
    return { lines: [], error: e.stderr.trim() };
  }
}

// The first `count` lines of kestro-sim's trace for a run that writes more:
// it is stopped once they are read.
export function simulateFirst({ screen, seconds, cmd }, count) {
  const sim = spawn(env('KESTRO_SIM'), ['--screen', screen, '--seconds', seconds, '--', cmd],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    let text = '', lines = 0;
    sim.stdout.setEncoding('utf8');
    sim.stdout.on('data', (chunk) => {
      text += chunk;
      for (const c of chunk) if (c === '\n') ++lines;
      if (lines < count) return;
      sim.kill();
      resolve(text.split('\n').slice(0, count));
    });
    sim.on('exit', () => reject(new Error(`kestro-sim ended before writing ${count} lines`)));
  });
}

// Waits until `predicate(...args)`, run in the page, returns something true,
// and returns that (a handle); at most `timeout` ms, a cap well above the
// slowest loaded run (the page's module compiles first). A predicate that
// throws counts as false: puppeteer's own wait never settles, and so runs to
// its timeout, when the first call of its predicate throws, as one that reads
// the trace does before the page has started it.
export function until(page, predicate, { timeout = lookCap, polling = 'raf' } = {}, ...args) {
  return page.waitForFunction((source, ...values) => {
    try {
      return (0, eval)(`(${source})`)(...values);
    } catch {
      return false;
    }
  }, { timeout, polling }, predicate.toString(), ...args);
}

export async function waitUntilDone(page, timeout = lookCap + endCap) {
  await until(page, () => window.kestroDone === true, { timeout });
}

export const trace = (page) => page.evaluate(() => window.kestroTrace.map((line) => JSON.parse(line)));

// What the page says under the saver: the notice's text, '' while it is hidden.
export const notice = (page) => page.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));

// The inputs a trace records, by name.
export const events = (lines) => lines.filter((r) => r.event).map((r) => r.event);

// Until the saver has drawn `count` state records of its first phase.
export const pushing = (page, count = 10) => until(
  page, (n) => window.kestroTrace.filter((l) => l.includes('"mode":2')).length >= n, {}, count);

// The fourth key press ends the saver: four, then until the page says it ended.
export async function endWithKeys(page) {
  for (let i = 0; i < Number(fact('input', 'ending_count')); ++i) await page.keyboard.press('KeyA');
  await waitUntilDone(page);
}

export function screenshotPath(name) {
  const folder = env('KESTRO_E2E_OUT');
  mkdirSync(folder, { recursive: true });
  return path.join(folder, name);
}

// An image file as { width, height, rgb } through ImageMagick.
export function pixels(file) {
  const [width, height] = execFileSync('identify', ['-format', '%w %h', file + '[0]'], { encoding: 'utf8' })
    .split(' ').map(Number);
  const rgb = execFileSync('convert', [file + '[0]', '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 28 });
  return { width, height, rgb };
}

// A layout element's picture file: "Image2(1)" is frames/Image2_1.bmp.
export function assetOf(label) {
  const element = /^(\w+)\((\d+)\)$/.exec(label);
  return path.join(env('KESTRO_ASSETS'), element ? `frames/${element[1]}_${element[2]}.bmp` : 'banner.bmp');
}

// Twips to whole pixels, half a pixel upwards, as every binding rounds.
export const toPixels = (twips) => Math.floor(twips / 15 + 0.5);
