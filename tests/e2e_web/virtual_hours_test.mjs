// SPDX-License-Identifier: MIT
// Two virtual hours in the module, run as the page's virtual-clock worker
// runs it (wasm_module.js, in node): the run ends by its time limit, with
// kestro-sim's trace whole, line for line. The module's stack lies in its own
// memory below its data, unguarded: a stack that grew by 16 bytes a pass (a
// wasm32 stack frame's least) would have run over that data within some 20
// virtual minutes, and the run would have stopped or gone astray there.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

const site = process.env.KESTRO_WEB_SITE;
const args = ['--screen', '640x480', '--seconds', '7200', '--', '/s'];

// The trace's line count and digest, and how the run ended.
async function moduleRun() {
  const { ProgramExit, instantiate } = await import(path.join(site, 'wasm_module.js'));
  const module = await WebAssembly.compile(readFileSync(path.join(site, 'kestro.wasm')));
  const hash = createHash('sha256');
  let lines = 0;
  const run = await instantiate(module, ({ text }) => ({
    trace_line(at, size) {
      hash.update(text(at, size) + '\n');
      ++lines;
    },
  }));
  run.writeArgs(args);
  assert.equal(run.exports.kestro_read_options(), 0);
  let ended = 'the run did not end';
  try {
    run.exports.kestro_simulate();
  } catch (e) {
    ended = e instanceof ProgramExit ? `status ${e.code}` : `a fault: ${run.said() || e}`;
  }
  return { ended, lines, digest: hash.digest('hex') };
}

function simRun() {
  const sim = spawn(process.env.KESTRO_SIM, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const hash = createHash('sha256');
  let lines = 0;
  sim.stdout.on('data', (chunk) => {
    hash.update(chunk);
    for (let i = chunk.indexOf(10); i >= 0; i = chunk.indexOf(10, i + 1)) ++lines;
  });
  return new Promise((resolve) => {
    sim.on('close', (code) => resolve({ ended: `status ${code}`, lines, digest: hash.digest('hex') }));
  });
}

test('two virtual hours in the module end at their limit with kestro-sim\'s whole trace', async () => {
  const [ours, sims] = await Promise.all([moduleRun(), simRun()]);
  assert.ok(sims.lines > 100000, `kestro-sim wrote ${sims.lines} lines`);
  assert.deepEqual(ours, sims);
});
