// SPDX-License-Identifier: MIT
// Kestro in a browser: the page's side of the web binding (runtime/web).
// MIT License, (c) The Kestro Authors.
//
// The program is kestro.wasm; this module gives it a clock, a screen, windows
// and pictures, and drives its loop: the browser cannot block, so after every
// call the module says when it wants the next one, and a timer (not an
// animation frame, which would cap the steps at the display's rate) makes it.
// Keys, mouse buttons, pointer moves that change the position, and the page
// losing or regaining the focus are posted to the module as they come.
//
// Query: cmd (the command line, default "/s"), screen=WxH (a fixed screen in
// device pixels; otherwise the viewport), trace (collect the trace on the real
// clock). With clock=virtual the program runs on the simulator's virtual clock
// instead, as kestro-sim does with the same screen, seconds, at=T:EVENT
// (repeated) and other-copy; either way the trace's lines gather in
// window.kestroTrace and window.kestroDone turns true when the program ends.

const params = new URLSearchParams(location.search);
const screenBox = document.getElementById('screen');
const notice = document.getElementById('notice');
const fullScreen = document.getElementById('full-screen');
const commandLine = params.get('cmd') ?? '/s';
// Compiled while it downloads where the server says it is WebAssembly
// (application/wasm), as python3 -m http.server does; after it elsewhere.
const compiled = fetch(new URL('kestro.wasm', import.meta.url)).then((response) => {
  if (!response.ok) throw new Error(`kestro.wasm: ${response.status} ${response.statusText}`);
  return WebAssembly.compileStreaming(response.clone())
    .catch(() => response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)));
});

// The module's inputs, numbered as runtime/sim's EventKind.
const Input = { focusLost: 0, focusGained: 1, keyDown: 2, mouseDown: 3, mouseMove: 4, click: 5 };
const ElementKind = { label: 1, frame: 2, pushButton: 3 };

class ProgramExit {
  constructor(code) { this.code = code; }
}

const css = (rgb) => '#' + rgb.toString(16).padStart(6, '0');

// Runs `task` after `delay` ms unless `signal` aborts it first. A task with a
// delay where the browser has them, as Chromium does: nested timeouts are held
// back to 4 ms, and a wake that finds a wait a hair short of its end (the
// page's clock is coarse) must come again at once.
const later = globalThis.scheduler?.postTask
  ? (task, delay, signal) => { scheduler.postTask(task, { delay, signal }).catch(() => {}); }
  : (task, delay, signal) => {
    const timeout = setTimeout(task, delay);
    signal.addEventListener('abort', () => clearTimeout(timeout));
  };

// One instance of the module, that is one run of the program. `makeImports`
// makes the host functions of runtime/web/host_imports.h, given readers of the
// instance's memory.
async function instantiate(makeImports) {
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
    // Ending the program: unwinds out of the module's call to `call` below.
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
  const module = await compiled;
  const kestro = makeImports({ text, bytes });
  // A mode gives only the host functions it uses; the others are faults.
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    if (from === 'kestro' && !(name in kestro)) kestro[name] = () => { throw new Error(`${name} is not for this mode`); };
  }
  const instance = await WebAssembly.instantiate(module, { kestro, wasi_snapshot_preview1: wasi });
  memory = instance.exports.memory;
  instance.exports._initialize();
  const exports = instance.exports;
  return {
    exports,
    errors,
    // Puts text into the module's buffer for the next call.
    write(value) {
      const encoded = new TextEncoder().encode(value);
      const at = exports.kestro_buffer(encoded.length);
      bytes().set(encoded, at);
    },
  };
}

function startTrace() {
  window.kestroTrace = [];
  window.kestroDone = false;
}

function say(message) {
  notice.textContent = message;
  notice.hidden = false;
}

// ---- The virtual clock ----------------------------------------------------------

async function runVirtualClock() {
  startTrace();
  const args = [];
  for (const name of ['screen', 'seconds']) if (params.has(name)) args.push('--' + name, params.get(name));
  if (params.has('other-copy')) args.push('--other-copy');
  for (const at of params.getAll('at')) args.push('--at', at);
  args.push('--', commandLine);
  const run = await instantiate(({ text }) => ({
    trace_line: (at, size) => window.kestroTrace.push(text(at, size)),
  }));
  run.write(args.map((a) => a + '\0').join(''));
  try {
    if (run.exports.kestro_simulate() !== 0) say(run.errors.join('').trim());
  } catch (e) {
    if (e instanceof ProgramExit) {
      say(`virtual clock: ${window.kestroTrace.length} lines, the last ${window.kestroTrace.at(-1)}`);
    } else {
      say(`Kestro stopped on a fault: ${run.errors.join('').trim() || e}`);
    }
  }
  window.kestroDone = true;
}

// ---- The real clock ---------------------------------------------------------------

// The screen in device pixels: the one the query fixes, or the viewport's.
function screenSize() {
  const fixed = /^(\d+)x(\d+)$/.exec(params.get('screen') ?? '');
  if (fixed) return { width: Number(fixed[1]), height: Number(fixed[2]) };
  const ratio = devicePixelRatio || 1;
  return { width: Math.round(innerWidth * ratio), height: Math.round(innerHeight * ratio) };
}

function fitScreen() {
  const size = screenSize();
  screenBox.style.width = size.width + 'px';
  screenBox.style.height = size.height + 'px';
  screenBox.style.transform = `scale(${1 / (devicePixelRatio || 1)})`;
  return size;
}

const pageFocused = () => document.hasFocus() && !document.hidden;

// What one run of the program shows: its pictures and windows.
function makeScreen(run, { text, bytes }) {
  const pictures = new Map();     // id: a canvas holding the picture
  const windows = new Map();      // id: { box, area, canvas, context, back, elements }
  let painting = null;

  function place(w, x, y, width, height) {
    w.box.style.left = x - w.inset.x + 'px';
    w.box.style.top = y - w.inset.y + 'px';
    w.canvas.width = width;
    w.canvas.height = height;
    w.area.style.width = width + 'px';
    w.area.style.height = height + 'px';
  }

  function titleBar(title) {
    const bar = document.createElement('div');
    bar.className = 'title';
    const caption = document.createElement('span');
    caption.textContent = title;
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = '×';
    close.title = 'Close';
    close.addEventListener('click', () => run.close());
    bar.append(caption, close);
    return bar;
  }

  function textElement(kind, content, fore, back, font) {
    const node = document.createElement(kind === ElementKind.pushButton ? 'button' : 'div');
    node.style.font = font;
    if (kind === ElementKind.pushButton) {
      node.type = 'button';
      node.textContent = content;
      return node;
    }
    node.style.color = css(fore);
    node.style.background = css(back);
    if (kind === ElementKind.label) {
      node.textContent = content;
      return node;
    }
    const groove = document.createElement('div');
    groove.className = 'groove';
    const caption = document.createElement('span');
    caption.className = 'caption';
    caption.style.background = css(back);
    caption.textContent = content;
    node.append(groove, caption);
    return { node, groove, caption };
  }

  return {
    screen_width: () => screenSize().width,
    screen_height: () => screenSize().height,
    has_focus: () => (pageFocused() ? 1 : 0),
    picture(id, width, height, at) {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      const pixels = new Uint8ClampedArray(bytes().slice(at, at + width * height * 4).buffer);
      canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
      pictures.set(id, canvas);
    },
    window(id, x, y, width, height, back, framed, titleAt, titleSize, icon, pointer) {
      const box = document.createElement('div');
      box.className = 'window' + (framed ? ' framed' : '');
      const area = document.createElement('div');
      area.className = 'area';
      area.style.background = css(back);
      const canvas = document.createElement('canvas');
      area.append(canvas);
      if (framed) box.append(titleBar(text(titleAt, titleSize)));
      box.append(area);
      if (pointer >= 0) box.style.cursor = `url(${pictures.get(pointer).toDataURL()}) 0 0, none`;
      if (icon >= 0) document.getElementById('icon').href = pictures.get(icon).toDataURL();
      screenBox.append(box);
      // Where the working area lies inside the box: below the title bar, inside the border.
      const inset = framed ? { x: area.offsetLeft + box.clientLeft, y: area.offsetTop + box.clientTop } : { x: 0, y: 0 };
      const w = { box, area, canvas, context: canvas.getContext('2d'), back: css(back), elements: new Map(), inset };
      windows.set(id, w);
      place(w, x, y, width, height);
      run.shown = true;
      if (!framed) run.showsSaver = true;
    },
    place(id, x, y, width, height) { place(windows.get(id), x, y, width, height); },
    element(id, element, kind, container, x, y, width, height, textAt, textSize, fore, back, faceAt, faceSize,
            fontPx, italic, weight, tabIndex, visible, isDefault) {
      const w = windows.get(id);
      const face = text(faceAt, faceSize);
      const font = `${italic ? 'italic ' : ''}${weight} ${fontPx || 12}px ${face ? `"${face}", ` : ''}sans-serif`;
      const made = textElement(kind, text(textAt, textSize), fore, back, font);
      const node = made.node ?? made;
      node.classList.add('element');
      if (made.groove) node.classList.add('frame');
      Object.assign(node.style, { left: x + 'px', top: y + 'px', width: width + 'px', height: height + 'px' });
      node.hidden = !visible;
      if (tabIndex >= 0) node.tabIndex = tabIndex + 1;
      if (kind === ElementKind.pushButton) node.addEventListener('click', () => run.post(Input.click, element));
      (container >= 0 ? w.elements.get(container) : w.area).append(node);
      // The groove runs through the middle of the caption, as a frame's does.
      if (made.groove) made.groove.style.top = made.caption.offsetHeight / 2 + 'px';
      w.elements.set(element, node);
      if (isDefault) node.focus();
    },
    paint(id, x, y, width, height) {
      painting = windows.get(id).context;
      painting.save();
      painting.beginPath();
      painting.rect(x, y, width, height);
      painting.clip();
    },
    paint_fill(x, y, width, height, colour) {
      painting.fillStyle = css(colour);
      painting.fillRect(x, y, width, height);
    },
    paint_picture(id, x, y, scale) {
      const picture = pictures.get(id);
      painting.imageSmoothingEnabled = false;   // enlarged pixel art stays crisp
      painting.drawImage(picture, x, y, picture.width * scale, picture.height * scale);
    },
    paint_done() { painting.restore(); },
  };
}

// One run of the program on the page's clock.
class RealClockRun {
  constructor(onEnd) {
    this.onEnd = onEnd;
    this.live = false;
    this.shown = false;        // a window was shown
    this.showsSaver = false;   // one that covers the screen
    this.cause = null;
    this.timer = null;
  }

  async start() {
    startTrace();
    screenBox.replaceChildren();
    fitScreen();
    const traced = params.has('trace');
    this.module = await instantiate((memory) => ({
      ...makeScreen(this, memory),
      now_ms: () => performance.now(),
      trace_line: (at, size) => window.kestroTrace.push(memory.text(at, size)),
      ended: (at, size) => { this.cause = memory.text(at, size); },
    }));
    this.live = true;
    this.module.write(commandLine);
    this.call(() => this.schedule(this.module.exports.kestro_start(traced ? 1 : 0)));
  }

  // Runs module code; the program's end and its faults come out of here.
  call(code) {
    if (!this.live) return;
    try {
      code();
    } catch (e) {
      this.live = false;
      this.timer?.abort();
      window.kestroDone = true;
      if (e instanceof ProgramExit) this.onEnd(this.cause);
      else this.onEnd(null, (this.module.errors.join('').trim() || String(e)));
    }
  }

  schedule(deadline) {
    this.timer?.abort();
    this.timer = null;
    if (deadline < 0) return;
    this.timer = new AbortController();
    later(() => this.wake(), Math.max(0, deadline - performance.now()), this.timer.signal);
  }

  wake() { this.call(() => this.schedule(this.module.exports.kestro_run())); }

  post(input, element = -1) {
    this.call(() => this.module.exports.kestro_post(input, element));
    this.wake();
  }

  screenChanged() {
    fitScreen();
    this.call(() => this.module.exports.kestro_screen_changed());
    this.wake();
  }

  // The dialog's close box: as closing a window on the desktop, the program ends.
  close() { this.call(() => this.module.exports.kestro_close()); }
}

function runRealClock() {
  let run = null;
  let focused = pageFocused();
  let pointer = null;          // where the pointer was last seen
  let downSinceEnd = false;    // a button went down after the end: its click runs it again

  let fault = null;
  const live = () => run && run.live;
  // Over the saver and after it, but not in full screen: it then runs the saver again.
  const offerFullScreen = () => {
    fullScreen.hidden = !run?.showsSaver || !!fault || !!document.fullscreenElement;
  };
  const onEnd = (cause, failure) => {
    fault = failure;
    offerFullScreen();
    for (const box of screenBox.children) box.style.cursor = '';   // the pointer back, to click
    if (fault) say(`Kestro stopped on a fault: ${fault}`);
    else if (!run.shown) say(`The command line "${commandLine}" opens no window, so Kestro ended at once.`);
    else say('ended — click to run again');
  };
  const start = () => {
    notice.hidden = true;
    downSinceEnd = false;
    fault = null;
    run = new RealClockRun(onEnd);
    run.start().then(offerFullScreen, (e) => say(`Kestro could not start: ${e}`));
  };

  const focusChanged = () => {
    if (pageFocused() === focused) return;
    focused = !focused;
    if (live()) run.post(focused ? Input.focusGained : Input.focusLost);
  };
  addEventListener('focus', focusChanged);
  addEventListener('blur', focusChanged);
  document.addEventListener('visibilitychange', focusChanged);

  addEventListener('keydown', (e) => {
    if (!live()) return;
    if (run.showsSaver) e.preventDefault();   // no scrolling, no focus moving: every key is input
    run.post(Input.keyDown);
  });
  addEventListener('pointerdown', (e) => {
    if (!live()) {
      downSinceEnd = true;
      return;
    }
    if (run.showsSaver) e.preventDefault();
    run.post(Input.mouseDown);
  });
  // The browser also reports moves when the page under a still pointer
  // changes; only a new position is a move. The first report only tells where
  // the pointer is.
  addEventListener('pointermove', (e) => {
    const at = `${e.screenX},${e.screenY}`;
    const moved = pointer !== null && at !== pointer;
    pointer = at;
    if (moved && live()) run.post(Input.mouseMove);
  });
  addEventListener('click', () => {
    if (!live() && downSinceEnd && run.shown && !fault) start();
  });
  addEventListener('resize', () => { if (live()) run.screenChanged(); });

  // The full-screen button is not part of the saver: what happens on it is no input.
  for (const type of ['pointerdown', 'pointermove', 'keydown', 'click']) {
    fullScreen.addEventListener(type, (e) => e.stopPropagation());
  }
  fullScreen.addEventListener('click', () => {
    document.documentElement.requestFullscreen().catch(() => {});
    if (!live()) start();
  });
  document.addEventListener('fullscreenchange', offerFullScreen);

  start();
}

if (params.get('clock') === 'virtual') runVirtualClock().catch((e) => say(`Kestro could not start: ${e}`));
else runRealClock();
