// SPDX-License-Identifier: MIT
// The page's virtual-clock mode, in a worker of its own: a run of a virtual
// day takes seconds and writes a gigabyte of trace, so it must neither hold
// up the page nor fill its memory. The page posts { module, args, keep }: the
// compiled module, kestro-sim's arguments and the most trace lines it keeps. The worker posts the lines in
// batches, { lines }, and at last { done } with one of: ended (the program
// ended), refused (the options cannot be read, and why), cut (the trace came
// to `keep` lines and the run was stopped there), fault (and what it said).
// MIT License, (c) The Kestro Authors.
import { ProgramExit, instantiate } from './wasm_module.js';

const batchLines = 5000;

// Thrown out of the module's trace_line: stops the run where the trace is cut.
class TraceCut {}

async function simulate(module, args, keep) {
  let batch = [];
  let kept = 0;
  const flush = () => {
    if (batch.length) postMessage({ lines: batch });
    batch = [];
  };
  const run = await instantiate(module, ({ text }) => ({
    trace_line(at, size) {
      if (kept === keep) throw new TraceCut();
      batch.push(text(at, size));
      ++kept;
      if (batch.length === batchLines) flush();
    },
  }));
  run.writeArgs(args);
  if (run.exports.kestro_read_options() !== 0) return { refused: run.said() };
  try {
    run.exports.kestro_simulate();
    return { fault: 'the run did not end' };
  } catch (e) {
    if (e instanceof ProgramExit) return { ended: true };
    if (e instanceof TraceCut) return { cut: true };
    return { fault: run.said() || String(e) };
  } finally {
    flush();
  }
}

onmessage = ({ data: { module, args, keep } }) => {
  simulate(module, args, keep).then((done) => postMessage({ done }), (e) => postMessage({ done: { fault: String(e) } }));
};
