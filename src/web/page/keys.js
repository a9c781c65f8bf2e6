// keys.js -- the page's keys and mouse for the program: a key in the picture goes to the host's
// one rule (vx_host_command: the window's host keys as page controls), else to the program as
// a host key or a character; the mouse is captured by a click into the picture and moves in
// mickeys. The key panel gives the program's keys by touch. The host hands over its keys, the
// modifiers' bits and its commands with their keys (vx_host_keys) once at the start.
import { $ } from './dom.js';
import { offerTakeOver } from './front.js';
import { canvas, layout, screenshot, toggleCapture, toggleFullScreen } from './picture.js';
import { Module, programJson, wakeForKey } from './program.js';
import { state } from './state.js';

// codes: KeyboardEvent.code -> the program's neutral host key id; modifiers: a getModifierState
// name -> its bit; commands: [{command, keys, does}], the key help's names for the keys.
let hostKeys = { codes: {}, modifiers: {}, commands: [] };
let pointerLocked = false;

const hostKeyId = (code) => hostKeys.codes[code] || 0;
const modifierBits = (e) => Object.entries(hostKeys.modifiers)
  .reduce((bits, [name, bit]) => (e.getModifierState(name) ? bits | bit : bits), 0);
// The keys of a host command as the key help names them ("" where it has none).
const commandKeys = (command) =>
  (hostKeys.commands.find((c) => c.command === command) || { keys: '' }).keys;

// What the page does for each host command (hostKey); a command not here is no page control
// (the page keeps no show movie) and its key does nothing. once: not again while the key
// repeats.
const commandActions = {
  fullScreen: { once: true, act: () => toggleFullScreen() },
  releaseMouse: {
    once: false,
    act: () => {
      if (document.pointerLockElement) document.exitPointerLock();
    },
  },
  screenshot: { once: true, act: () => screenshot() },
  capture: { once: true, act: () => toggleCapture() },
  keyHelp: { once: true, act: () => showKeyPanel($('keypanel').hidden) },
};

// The host's keys from the program, the page's controls with their keys in their titles, and
// the key panel.
export function takeHostKeys() {
  hostKeys = JSON.parse(Module.ccall('vx_host_keys', 'string', [], []));
  for (const b of document.querySelectorAll('[data-command]')) {
    b.title = commandKeys(b.dataset.command);
  }
  showMouseNote();
  buildKeyPanel();
}

function showMouseNote() {
  const release = 'Esc or ' + commandKeys('releaseMouse') + ' releases it.';
  $('mousenote').textContent = pointerLocked
    ? 'The mouse is captured: ' + release
    : 'A click on the picture captures the mouse (for the voxel views); ' + release;
}

// The window's host keys (the program's one rule for them), as page controls: never given to
// the program. The window's key help shows and hides the key panel.
function hostKey(e) {
  const id = hostKeyId(e.code);
  if (!id) return false;
  const command = Module.UTF8ToString(Module._vx_host_command(id, modifierBits(e)));
  if (!command) return false;
  const action = commandActions[command];
  if (action && !(action.once && e.repeat)) action.act();
  return true;
}

function onKeyDown(e) {
  if (!Module) return;
  if (hostKey(e)) {
    e.preventDefault();
    return;
  }
  const id = hostKeyId(e.code);
  if (state.showing) {
    // A key in the picture during the show offers to take over; Tab still leaves the picture.
    if (e.code === 'Tab' || e.ctrlKey || e.metaKey || e.repeat) return;
    e.preventDefault();
    offerTakeOver();
    return;
  }
  if (!state.running || state.scriptRun) {
    // The program's keys keep their browser meaning away (F5, Backspace, ...) while the
    // picture has focus, also between runs; Tab still leaves the picture then.
    if (id && !e.ctrlKey && e.code !== 'Tab') e.preventDefault();
    return;
  }
  const given = Module._vx_key(id, modifierBits(e));
  if (given > 0) {
    e.preventDefault();  // F1, F3, F5, F10, Alt+digits, Backspace, arrows: the program's
    wakeForKey();
    return;
  }
  if (id !== 0 && e.altKey) e.preventDefault();
  // A character: as the layout gives it. Left Alt makes an Alt key (no character).
  const chars = Array.from(e.key || '');
  if (chars.length !== 1) return;
  const altGraph = e.getModifierState && e.getModifierState('AltGraph');
  const leftAlt = e.altKey && !altGraph;
  if (e.ctrlKey && !altGraph) return;  // the browser's shortcuts stay the browser's
  if (Module._vx_text(chars[0].codePointAt(0), leftAlt ? 1 : 0, altGraph ? 1 : 0)) {
    e.preventDefault();
    wakeForKey();
  } else if (e.altKey) {
    e.preventDefault();
  }
}

// A key of the key panel (a host key by its KeyboardEvent.code, or a character) to the run.
function giveKey(hostKeyName, text) {
  if (!state.running || state.scriptRun) return;
  if (hostKeyName) {
    Module._vx_key(hostKeyId(hostKeyName), 0);
  } else if (text) {
    Module._vx_text(text.codePointAt(0), 0, 0);
  }
  wakeForKey();
}

function giveAltDigit(digit) {
  if (!state.running || state.scriptRun) return;
  Module._vx_key(hostKeyId('Digit' + digit), hostKeys.modifiers.Alt);
  wakeForKey();
}

canvas.addEventListener('keydown', onKeyDown);
$('end').addEventListener('click', () => {
  giveKey('Escape');
  canvas.focus();
});

canvas.addEventListener('mousedown', (e) => {
  canvas.focus();
  if (state.showing) {
    e.preventDefault();
    offerTakeOver();
    return;
  }
  if (!pointerLocked) {
    if (state.running && !state.scriptRun && Module._vx_graphics() && canvas.requestPointerLock) {
      const r = canvas.requestPointerLock();
      if (r && r.catch) r.catch(() => {});
    }
    return;  // the click that captures the mouse is the page's
  }
  Module._vx_mouse_button(e.button, 1);
  e.preventDefault();
});
canvas.addEventListener('mouseup', (e) => {
  if (!pointerLocked) return;
  Module._vx_mouse_button(e.button, 0);
});
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
document.addEventListener('mousemove', (e) => {
  if (!pointerLocked || !state.running) return;
  const box = canvas.getBoundingClientRect();
  Module._vx_mouse_motion(e.movementX, e.movementY, box.width, box.height);
});
document.addEventListener('pointerlockchange', () => {
  pointerLocked = document.pointerLockElement === canvas;
  if (Module) Module._vx_mouse_captured(pointerLocked ? 1 : 0);
  showMouseNote();
});
window.addEventListener('blur', () => {
  if (document.pointerLockElement) document.exitPointerLock();
});

// ---- The key panel (from the program's key bindings and order catalogue) ----------------------

function buildKeyPanel() {
  const panel = $('keypanel');
  panel.textContent = '';
  const keys = programJson('vx_key_panel', []);
  let group = null;
  for (const k of keys) {
    if (k.group !== group) {
      group = k.group;
      const heading = document.createElement('h3');
      heading.textContent = group;
      panel.appendChild(heading);
    }
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.group = k.group;
    const label = document.createElement('b');
    label.textContent = k.label;
    b.append(label, document.createTextNode(k.name));
    b.title = k.title;
    b.addEventListener('click', () => {
      if (k.alt) giveAltDigit(k.alt);
      else giveKey(k.code, k.text);
    });
    panel.appendChild(b);
  }
}

export function showKeyPanel(show) {
  $('keypanel').hidden = !show;
  $('keys').setAttribute('aria-expanded', show ? 'true' : 'false');
  layout();
}
$('keys').addEventListener('click', () => showKeyPanel($('keypanel').hidden));
