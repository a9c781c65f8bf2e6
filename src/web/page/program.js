// program.js -- the program (vortanex.js / .wasm) in the page: the one instance the page runs
// (`Module`, read-only to the other modules), a new one in the place of one that stopped, the
// waits it sleeps in (web_library.js calls the page's side: main.js gives it), and calls with
// texts while a run waits. The program's folders: /dos the stored files, /run a run's own
// directory, /gallery the gallery.
/* global createVortanex */
import { printed } from './state.js';

export const dosDir = '/dos';
export const runDir = '/run';
export const galleryDir = '/gallery';

export let Module = null;  // the program the page runs (null while none is ready)
let pageSide = null;  // what the program calls in the page (web_library.js's Module.vxPage)

let keyWake = null;
let lastTime = 0;

// The page's time (ms), never back.
export function now() {
  lastTime = Math.max(lastTime, performance.now());
  return lastTime;
}

const channel = new MessageChannel();
const turnWaiters = [];
channel.port1.onmessage = () => {
  const wake = turnWaiters.shift();
  if (wake) wake(now());
};

// 0: the next animation frame; 1: a key or the timeout; 2: the next turn of the event loop.
export function wait(kind, timeoutMs, wakeUp) {
  if (kind === 0) {
    requestAnimationFrame((t) => {
      lastTime = Math.max(lastTime, t);
      wakeUp(lastTime);
    });
  } else if (kind === 1) {
    let timer = 0;
    keyWake = () => {
      keyWake = null;
      clearTimeout(timer);
      wakeUp(now());
    };
    timer = setTimeout(() => keyWake && keyWake(), Math.max(1, timeoutMs));
  } else {
    turnWaiters.push(wakeUp);
    channel.port2.postMessage(0);
  }
}

// A program waiting for a key or its timeout goes on at once (it has input).
export function wakeForKey() {
  if (keyWake) keyWake();
}

function makeProgram() {
  return createVortanex({
    vxPage: pageSide,
    print: (text) => printed('stdout', text + '\n'),
    printErr: (text) => {
      printed('stderr', text + '\n');
      console.warn(text);
    },
  });
}

// The page's program, with side (the page's answers to web_library.js) and /dos made.
export async function openProgram(side) {
  pageSide = side;
  Module = await makeProgram();
  Module.FS.mkdir(dosDir);
}

// After the program stopped (out of memory, a fault): a new instance in its place, with the
// files of the one that stopped, whose file system is still there to read.
export async function renewProgram() {
  const old = Module;
  Module = null;
  const renewed = await makeProgram();
  renewed.FS.mkdir(dosDir);
  for (const name of old.FS.readdir(dosDir)) {
    const path = dosDir + '/' + name;
    if (old.FS.isFile(old.FS.stat(path).mode)) renewed.FS.writeFile(path, old.FS.readFile(path));
  }
  renewed.FS.chdir(dosDir);
  Module = renewed;
}

// A call of the program's that takes and gives texts, also while a run waits (a ccall would
// wait for the run's end then): the texts in the program's memory for the call.
export function textCall(fn, texts) {
  const at = texts.map((text) => {
    const bytes = new TextEncoder().encode(text);
    const p = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, p);
    Module.HEAPU8[p + bytes.length] = 0;
    return p;
  });
  try {
    return Module.UTF8ToString(fn(...at));
  } finally {
    at.forEach((p) => Module._free(p));
  }
}

// The program's JSON answer of a call without arguments, or fallback where it is none.
export function programJson(name, fallback) {
  try {
    return JSON.parse(Module.ccall(name, 'string', [], []));
  } catch (e) {
    return fallback;
  }
}
