// SPDX-License-Identifier: MIT
// The web module (kestro.wasm) as the page and its virtual-clock worker run
// it: one instance a run of the module the page compiled (index.html), with
// the little of WASI the module uses. MIT License, (c) The Kestro Authors.

// Ending the program: thrown out of the module's proc_exit, so it unwinds
// whatever call of the module was running.
export class ProgramExit {
  constructor(code) { this.code = code; }
}

// One instance of the compiled `module`, that is one run of the program.
// `makeImports` makes the host functions of runtime/web/host_imports.h, given
// readers of the instance's memory.
export async function instantiate(module, makeImports) {
  let memory = null;
  const decoder = new TextDecoder();
  const bytes = () => new Uint8Array(memory.buffer);
  const text = (at, size) => decoder.decode(bytes().subarray(at, at + size));
  const errors = [];
  const wasi = {
    // Only standard error is written to: a fault's message.
    fd_write(fd, iovs, count, written) {
      const view = new DataView(memory.buffer);
      let total = 0;
      for (let i = 0; i < count; ++i) {
        const at = view.getUint32(iovs + 8 * i, true), size = view.getUint32(iovs + 8 * i + 4, true);
        errors.push(text(at, size));
        total += size;
      }
      view.setUint32(written, total, true);
      return 0;
    },
    proc_exit(code) { throw new ProgramExit(code); },
    environ_sizes_get(count, size) {
      const view = new DataView(memory.buffer);
      view.setUint32(count, 0, true);
      view.setUint32(size, 0, true);
      return 0;
    },
    environ_get() { return 0; },
    fd_close() { return 0; },
    fd_seek() { return 70; },   // ESPIPE: nothing is seekable
  };
  const kestro = makeImports({ text, bytes });
  // A mode gives only the host functions it uses; the others are faults.
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    if (from === 'kestro' && !(name in kestro)) kestro[name] = () => { throw new Error(`${name} is not for this mode`); };
  }
  const instance = await WebAssembly.instantiate(module, { kestro, wasi_snapshot_preview1: wasi });
  memory = instance.exports.memory;
  instance.exports._initialize();
  const exports = instance.exports;
  // Puts text into the module's buffer for the next call.
  const write = (value) => {
    const encoded = new TextEncoder().encode(value);
    const at = exports.kestro_buffer(encoded.length);
    bytes().set(encoded, at);
  };
  return {
    exports,
    // What the module said on standard error.
    said: () => errors.join('').trim(),
    write,
    // Puts arguments into the buffer, each ended by a NUL (the page lets no
    // NUL into an argument).
    writeArgs: (args) => write(args.map((a) => a + '\0').join('')),
  };
}
