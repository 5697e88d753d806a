// SPDX-License-Identifier: MIT
// Kestro in a browser: the page's side of the web binding (runtime/web).
// MIT License, (c) The Kestro Authors.
//
// The program is kestro.wasm; this module gives it a clock, a screen, windows
// and pictures, and drives its loop: the browser cannot block, so after every
// call the module says when it wants the next one, and a timer (not an
// animation frame, which would cap the steps at the display's rate) makes it.
// Keys, mouse buttons, where the pointer is, and the page losing or regaining
// the focus are posted to the module as they come; the module tells a move
// from a report of the same place.
//
// Query: cmd (the command line, default "/s"), screen=WxH (a fixed screen in
// the program's pixels; otherwise the viewport's device pixels divided by the
// whole part of devicePixelRatio), trace (collect the trace on the real
// clock), record (record the run, runtime/common/recording.h: its lines gather
// in window.kestroRecording, and once the program ends the page offers them
// as a file to download). With clock=virtual the program runs on the simulator's virtual clock
// instead, as kestro-sim does with the same screen, seconds, at=T:EVENT
// (repeated) and other-copy, in a worker (virtual_clock.js); either way the
// trace's lines gather in window.kestroTrace and window.kestroDone turns true
// when the program ends. The query is read by kestro-sim's own option parser
// in the module, so its limits hold in both modes.

import { ProgramExit, instantiate } from './wasm_module.js';

const params = new URLSearchParams(location.search);
const screenBox = document.getElementById('screen');
const notice = document.getElementById('notice');
const fullScreen = document.getElementById('full-screen');
const runAgain = document.getElementById('run-again');
const caption = document.getElementById('caption');
const commandLine = params.get('cmd') ?? '/s';
const recordingLink = document.getElementById('recording');

// The most trace lines the virtual-clock mode keeps: a run that writes more is
// stopped there, and the page says so (a virtual day can write ten million).
const keptLines = 200000;

// The module's inputs, numbered as rt::InputKind (runtime/common/input.h); the
// module's build reads this line and checks the numbers.
const Input = { focusLost: 0, focusGained: 1, keyDown: 2, buttonDown: 3, pointerAt: 4, click: 5 };
const ElementKind = { label: 1, frame: 2, pushButton: 3 };

// The page stops a run that it cannot show.
class CannotShow extends Error {}

const css = (rgb) => '#' + rgb.toString(16).padStart(6, '0');

// Runs `task` after `delay` ms. A task with a delay where the browser has
// them, as Chromium does: nested timeouts are held back to 4 ms, and a wake
// that finds a wait a hair short of its end (the page's clock is coarse) must
// come again at once. Nothing is cancelled: a task that is no longer wanted
// finds so and returns, which costs less than an AbortController a step.
const later = globalThis.scheduler?.postTask
  ? (task, delay) => { scheduler.postTask(task, { delay }); }
  : (task, delay) => { setTimeout(task, delay); };

function startTrace() {
  window.kestroTrace = [];
  window.kestroRecording = [];
  window.kestroDone = false;
  recordingLink.hidden = true;
}

// The recording as a file, offered once the run has ended.
function offerRecording() {
  if (!params.has('record') || window.kestroRecording.length === 0) return;
  URL.revokeObjectURL(recordingLink.href);
  const text = window.kestroRecording.join('\n') + '\n';
  recordingLink.href = URL.createObjectURL(new Blob([text], { type: 'application/jsonl' }));
  recordingLink.hidden = false;
}

function say(message) {
  notice.textContent = message;
  notice.hidden = false;
}

// The query's values become command-line arguments, which cannot hold a NUL:
// one would end an argument early and start another. The name of the first
// parameter that holds one, or null.
function holdingNul() {
  for (const [name, value] of params) if (name.includes('\0') || value.includes('\0')) return name;
  return null;
}

// ---- The virtual clock ----------------------------------------------------------

function runVirtualClock() {
  startTrace();
  const args = [];
  for (const name of ['screen', 'seconds']) if (params.has(name)) args.push('--' + name, params.get(name));
  if (params.has('other-copy')) args.push('--other-copy');
  for (const at of params.getAll('at')) args.push('--at', at);
  args.push('--', commandLine);
  const worker = new Worker(new URL('virtual_clock.js', import.meta.url), { type: 'module' });
  const finish = (message) => {
    worker.terminate();
    say(message);
    window.kestroDone = true;
  };
  worker.onmessage = ({ data: { lines, done } }) => {
    if (lines) for (const line of lines) window.kestroTrace.push(line);
    if (!done) return;
    const count = window.kestroTrace.length;
    if (done.refused) finish(`kestro-sim: ${done.refused}`);
    else if (done.fault) finish(`Kestro stopped on a fault: ${done.fault}`);
    else if (done.cut) {
      finish(`virtual clock: the page keeps ${keptLines} lines of a trace, and stopped the run there; ` +
        'kestro-sim with the same options writes all of it');
    } else finish(`virtual clock: ${count} lines, the last ${window.kestroTrace.at(-1)}`);
  };
  worker.onerror = (e) => finish(`Kestro could not start: ${e.message}`);
  window.kestroModule.then((module) => worker.postMessage({ module, args, keep: keptLines }),
    (e) => finish(`Kestro could not start: ${e}`));
}

// ---- The real clock ---------------------------------------------------------------

// The screen the query fixes, read by kestro-sim's rules and limits, or null.
let fixedScreen = null;

// The module's rule for the display's scale (kestro_display_scale), from an
// instance of the module kept for it.
let scaleRule = null;

// Reads ?screen= as kestro-sim reads --screen; throws what it says of a value it
// refuses. Sets the scale's rule on the way.
async function readScreen() {
  const probe = await instantiate(await window.kestroModule, () => ({}));
  scaleRule = probe.exports.kestro_display_scale;
  if (!params.has('screen')) return;
  probe.writeArgs(['--screen', params.get('screen')]);
  if (probe.exports.kestro_read_options() !== 0) throw new Error(`screen=${params.get('screen')}: ${probe.said()}`);
  fixedScreen = { width: probe.exports.kestro_option_width(), height: probe.exports.kestro_option_height() };
}

// Device pixels a side to one of the program's pixels: the whole part of the
// display's density, so pixel art is enlarged by whole pixels and stays crisp,
// as far as the viewport still holds the program's least screen (the rule of
// every binding, display_scale.h).
function displayScale() {
  const ratio = devicePixelRatio || 1;
  return scaleRule(ratio, Math.round(innerWidth * ratio), Math.round(innerHeight * ratio));
}

// The screen in the program's pixels: the one the query fixes, or the
// viewport's device pixels divided by the scale.
function screenSize() {
  if (fixedScreen) return fixedScreen;
  const ratio = devicePixelRatio || 1, scale = displayScale();
  return { width: Math.floor(Math.round(innerWidth * ratio) / scale),
    height: Math.floor(Math.round(innerHeight * ratio) / scale) };
}

// The screen's box is laid out in the program's pixels, and scaled as a whole
// so that each is `scale` device pixels a side; a window's canvas holds device
// pixels, so nothing is stretched again.
function fitScreen() {
  const size = screenSize();
  screenBox.style.width = size.width + 'px';
  screenBox.style.height = size.height + 'px';
  screenBox.style.transform = `scale(${displayScale() / (devicePixelRatio || 1)})`;
  return size;
}

// Runs `task` once the frame being drawn now is on the screen.
const afterNextFrame = (task) => requestAnimationFrame(() => setTimeout(task, 0));

const pageFocused = () => document.hasFocus() && !document.hidden;

// What one run of the program shows: its pictures and windows.
function makeScreen(run, { text, bytes }) {
  const pictures = new Map();     // id: { width, height, rgba } and, once drawn, a canvas holding it

  function pictureCanvas(id) {
    const picture = pictures.get(id);
    if (!picture.canvas) {
      picture.canvas = document.createElement('canvas');
      picture.canvas.width = picture.width;
      picture.canvas.height = picture.height;
      const pixels = new Uint8ClampedArray(picture.rgba.buffer);
      picture.canvas.getContext('2d').putImageData(new ImageData(pixels, picture.width, picture.height), 0, 0);
      picture.rgba = null;
    }
    return picture.canvas;
  }
  const windows = new Map();      // id: { box, area, canvas, context, back, elements }
  let painting = null;

  function place(w, x, y, width, height) {
    w.box.style.left = x - w.inset.x + 'px';
    w.box.style.top = y - w.inset.y + 'px';
    const scale = displayScale();
    w.canvas.width = width * scale;
    w.canvas.height = height * scale;
    w.canvas.style.width = width + 'px';
    w.canvas.style.height = height + 'px';
    w.area.style.width = width + 'px';
    w.area.style.height = height + 'px';
    // A canvas beyond the browser's limits (Chromium's: about 2^28 pixels)
    // draws nothing; the page says so rather than stay black. Chromium finds
    // out at the first drawing call, which this clear is.
    w.context.clearRect(0, 0, 1, 1);
    if (w.context.isContextLost?.()) throw new CannotShow(`this browser cannot draw a screen of ${width}x${height} pixels`);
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
    scale: displayScale,
    has_focus: () => (pageFocused() ? 1 : 0),
    // Kept as pixels until first drawn: the saver's first picture comes
    // before the forty it may show later.
    picture(id, width, height, at) {
      pictures.set(id, { width, height, rgba: bytes().slice(at, at + width * height * 4) });
    },
    window(id, x, y, width, height, back, framed, titleAt, titleSize, icon, pointer) {
      const box = document.createElement('div');
      box.className = 'window' + (framed ? ' framed' : '');
      const area = document.createElement('div');
      area.className = 'area';
      area.style.background = css(back);
      const canvas = document.createElement('canvas');
      if (framed) {
        canvas.setAttribute('aria-hidden', 'true');   // the dialog's background: its elements say it all
      } else {
        canvas.setAttribute('role', 'img');
        canvas.setAttribute('aria-label', 'Kestro, the screen saver: a little figure pushing a banner, '
          + 'running, resting and spinning on a black screen');
      }
      area.append(canvas);
      if (framed) box.append(titleBar(text(titleAt, titleSize)));
      box.append(area);
      if (pointer >= 0) box.style.cursor = `url(${pictureCanvas(pointer).toDataURL()}) 0 0, none`;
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
      const picture = pictureCanvas(id);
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
    this.wanted = 0;           // the number of the one wake wanted; earlier ones return
  }

  // `pointer`: where the pointer was last seen, if anywhere.
  async start(pointer) {
    startTrace();
    screenBox.replaceChildren();
    fitScreen();
    this.ratio = devicePixelRatio;
    const traced = params.has('trace');
    const recorded = params.has('record');
    this.module = await instantiate(await window.kestroModule, (memory) => ({
      ...makeScreen(this, memory),
      now_ms: () => performance.now(),
      trace_line: (at, size) => window.kestroTrace.push(memory.text(at, size)),
      record_line: (at, size) => window.kestroRecording.push(memory.text(at, size)),
      ended: (at, size) => { this.cause = memory.text(at, size); },
    }));
    this.live = true;
    this.module.write(commandLine);
    this.call(() => this.schedule(this.module.exports.kestro_start(traced ? 1 : 0, recorded ? 1 : 0)));
    if (pointer) this.post(Input.pointerAt, pointer.x, pointer.y);
  }

  // Runs module code; the program's end and its faults come out of here.
  call(code) {
    if (!this.live) return;
    try {
      code();
    } catch (e) {
      this.live = false;
      ++this.wanted;
      offerRecording();
      window.kestroDone = true;
      if (e instanceof ProgramExit) this.onEnd(this.cause);
      else if (e instanceof CannotShow) this.onEnd(null, `Kestro stopped: ${e.message}.`);
      else this.onEnd(null, `Kestro stopped on a fault: ${this.module.said() || e}`);
    }
  }

  schedule(deadline) {
    const wake = ++this.wanted;
    if (deadline < 0) return;
    later(() => { if (wake === this.wanted) this.wake(); }, Math.max(0, deadline - performance.now()));
  }

  wake() {
    // A zoom, or the window moved to another monitor, changes the density
    // without always changing the viewport's size; the page looks at every wake.
    if (devicePixelRatio !== this.ratio) {
      this.ratio = devicePixelRatio;
      this.screenChanged();
      return;
    }
    this.call(() => this.schedule(this.module.exports.kestro_run()));
  }

  // A click names its push button (-1: the default one); a pointer report its place.
  post(input, a = -1, b = 0) {
    this.call(() => this.module.exports.kestro_post(input, a, b));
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
  let pointer = null;          // where the pointer was last seen, told to each run at its start
  let pressedSinceEnd = false;   // a key or button went down after the end: its click runs it again
  let captioned = false;

  let fault = null;
  const live = () => run && run.live;
  // Over the saver and after it, but not in full screen: it then runs the saver again.
  // Where the browser offers no full screen (a phone's may not), the button would cover the saver for nothing.
  const offerFullScreen = () => {
    fullScreen.hidden = !run?.showsSaver || !!fault || !!document.fullscreenElement || !document.fullscreenEnabled;
  };
  // What Kestro is and how it ends, once, over the saver's first moments.
  const showCaption = () => {
    if (captioned || !run.showsSaver) return;
    captioned = true;
    caption.hidden = false;
  };
  caption.addEventListener('animationend', () => { caption.hidden = true; });
  const touch = navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
  const onEnd = (cause, failure) => {
    fault = failure;
    caption.hidden = true;   // it would lie over what the page says now
    offerFullScreen();
    for (const box of screenBox.children) box.style.cursor = '';   // the pointer back, to click
    if (fault) say(fault);
    else if (!run.shown) say(`The command line "${commandLine}" opens no window, so Kestro ended at once.`);
    else {
      say(touch ? 'ended — click or tap to run again' : 'ended — click to run again');
      runAgain.hidden = false;
      runAgain.focus();   // Enter or Space runs it again
    }
  };
  const start = () => {
    notice.hidden = true;
    runAgain.hidden = true;
    pressedSinceEnd = false;
    fault = null;
    run = new RealClockRun(onEnd);
    // The saver's first picture goes to the screen first; what the page
    // offers and says over it comes with the next frame.
    run.start(pointer).then(() => afterNextFrame(() => {
      offerFullScreen();
      showCaption();
    }), (e) => say(`Kestro could not start: ${e}`));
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
    if (!live()) {
      pressedSinceEnd = true;
      return;
    }
    // Every key is input, and none scrolls; Tab still moves the focus, so the
    // keyboard reaches the full-screen button.
    if (run.showsSaver && e.key !== 'Tab') e.preventDefault();
    run.post(Input.keyDown);
    // The key that ended it does nothing more: a Tab would take the focus from Run again.
    if (!live()) e.preventDefault();
  });
  addEventListener('pointerdown', (e) => {
    if (!live()) {
      pressedSinceEnd = true;
      return;
    }
    if (run.showsSaver) e.preventDefault();
    run.post(Input.buttonDown);
  });
  // The browser also reports moves when the page under a still pointer
  // changes; the module counts only a new place as a move.
  addEventListener('pointermove', (e) => {
    pointer = { x: e.screenX, y: e.screenY };
    if (live()) run.post(Input.pointerAt, pointer.x, pointer.y);
  });
  const startAgain = () => {
    if (!live() && pressedSinceEnd && run.shown && !fault) start();
  };
  addEventListener('click', startAgain);
  addEventListener('resize', () => { if (live()) run.screenChanged(); });

  // The controls are not part of the saver: a click on one, or the Enter or
  // Space that presses it, is no input; other keys count wherever the focus
  // is. A key or button that goes down on them after the end still counts
  // for running it again, so the key that ended it does not (Space clicks a
  // button when it comes up).
  const presses = (e) => e.type !== 'keydown' || e.key === 'Enter' || e.key === ' ';
  for (const control of [fullScreen, runAgain]) {
    for (const type of ['pointerdown', 'pointermove', 'keydown', 'click']) {
      control.addEventListener(type, (e) => {
        if (type !== 'pointermove' && type !== 'click' && !live()) pressedSinceEnd = true;
        if (presses(e)) e.stopPropagation();
      });
    }
  }
  fullScreen.addEventListener('click', () => {
    document.documentElement.requestFullscreen().catch(() => {});
    if (!live()) start();
  });
  runAgain.addEventListener('click', startAgain);
  document.addEventListener('fullscreenchange', offerFullScreen);

  start();
}

// Nothing runs: the page says why, and a test waiting for the end sees it.
function refuse(why) {
  startTrace();
  say(`Kestro did not start: ${why}`);
  window.kestroDone = true;
}

const nul = holdingNul();
if (location.protocol === 'file:') {
  // Nothing loads from disk; the page itself says how to serve it.
} else if (nul !== null) {
  refuse(`the link's "${nul}" holds a NUL character (%00), which no command line can hold.`);
} else if (params.get('clock') === 'virtual') {
  runVirtualClock();
} else {
  readScreen().then(runRealClock, (e) => refuse(e.message));
}
