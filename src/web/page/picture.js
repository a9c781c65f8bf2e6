// picture.js -- the picture: the emulated screen the program presents, laid out at 4:3 as large
// as the screen area allows and scaled sharply into the canvas; full screen with the keyboard
// lock; the screenshot, the canvas's recording and PNGs through the browser's encoder.
/* global vxWebm */
import { $, download, showMessage, stamp } from './dom.js';
import { Module } from './program.js';
import { keepGrowingRecording } from './recording.js';
import { noted } from './state.js';

export const canvas = $('picture');
const ctx = canvas.getContext('2d');
const source = document.createElement('canvas');  // the emulated screen, 1:1
source.width = 320;
source.height = 200;
const sourceCtx = source.getContext('2d');
const middle = document.createElement('canvas');  // its whole-multiple enlargement
const middleCtx = middle.getContext('2d');
let drawPending = false;

function sourceSize(w, h) {
  if (source.width !== w || source.height !== h) {
    source.width = w;
    source.height = h;
    layout();
  }
}

// The program's picture (RGBA, w x h), drawn at the next animation frame.
export function present(pixels, w, h) {
  sourceSize(w, h);
  const clamped = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length);
  sourceCtx.putImageData(new ImageData(clamped, w, h), 0, 0);
  if (!drawPending) {
    drawPending = true;
    requestAnimationFrame(draw);
  }
}

// A picture of the page's own (320 x 200 ImageData: a poster) in the program's place, now.
export function showImage(image) {
  sourceSize(320, 200);
  sourceCtx.putImageData(image, 0, 0);
  draw();
}

// The emulated screen's pixel at (x, y) as [r, g, b].
export const pixel = (x, y) => Array.from(sourceCtx.getImageData(x, y, 1, 1).data.slice(0, 3));

// The picture at 4:3, as large as the screen area allows, in device pixels, and the blocks of
// its first, whole-number step: the window's rules for both (host/picture_layout.h).
let blocks = { x: 1, y: 1 };
export function layout() {
  if (!Module) return;
  const area = $('screen');
  const dpr = window.devicePixelRatio || 1;
  const outW = Math.max(1, Math.floor(area.clientWidth * dpr));
  const outH = Math.max(1, Math.floor(area.clientHeight * dpr));
  const at = Module._vx_picture_layout(outW, outH, source.width, source.height) >> 2;
  const [w, h, bx, by] = Module.HEAP32.subarray(at, at + 4);
  blocks = { x: bx, y: by };
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
  canvas.style.width = w / dpr + 'px';
  canvas.style.height = h / dpr + 'px';
  draw();
}

// Sharp scaling: each emulated pixel a block of whole pixels in a first step, then one smooth
// step down to the picture's size, so pixels stay crisp with soft edges of one pixel.
function draw() {
  drawPending = false;
  if (Module) keepGrowingRecording();
  const w = canvas.width;
  const h = canvas.height;
  const kx = blocks.x;
  const ky = blocks.y;
  if (kx * source.width === w && ky * source.height === h) {
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(source, 0, 0, w, h);
    return;
  }
  if (middle.width !== kx * source.width || middle.height !== ky * source.height) {
    middle.width = kx * source.width;
    middle.height = ky * source.height;
  }
  middleCtx.imageSmoothingEnabled = false;
  middleCtx.drawImage(source, 0, 0, middle.width, middle.height);
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'medium';
  ctx.drawImage(middle, 0, 0, w, h);
}

window.addEventListener('resize', layout);

// ---- Full screen ------------------------------------------------------------------------------

// In full screen the keyboard lock gives Esc to the program (the browser's way out of full
// screen is then holding Esc); state.keyboardLock says how it went.
document.addEventListener('fullscreenchange', () => {
  $('full').setAttribute('aria-pressed', document.fullscreenElement ? 'true' : 'false');
  const keyboard = navigator.keyboard;
  if (document.fullscreenElement && keyboard && keyboard.lock) {
    noted('keyboardLock', 'asked');
    keyboard.lock(['Escape']).then(
      () => {
        if (document.fullscreenElement) noted('keyboardLock', 'locked');
      },
      () => {
        noted('keyboardLock', 'refused');
      });
  } else if (!document.fullscreenElement) {
    if (keyboard && keyboard.unlock) keyboard.unlock();
    noted('keyboardLock', null);
  }
  requestAnimationFrame(layout);
});

export function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
    return;
  }
  const r = $('screen').requestFullscreen();
  if (r && r.then) r.then(() => canvas.focus(), () => {});
}
$('full').addEventListener('click', toggleFullScreen);

// ---- PNG, screenshot and capture --------------------------------------------------------------

// An RGBA picture as PNG through the browser's own encoder.
export function pngOf(rgba, w, h) {
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  const clamped = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
  c.getContext('2d').putImageData(new ImageData(clamped, w, h), 0, 0);
  return canvasPng(c);
}

function canvasPng(c) {
  return new Promise((resolve) => {
    c.toBlob((blob) => {
      if (!blob) return resolve(null);
      blob.arrayBuffer().then((b) => resolve(new Uint8Array(b)), () => resolve(null));
    }, 'image/png');
  });
}

export async function screenshot() {
  const bytes = await canvasPng(source);
  if (bytes) download(bytes, 'vortanex-' + stamp() + '.png', 'image/png');
  return bytes;
}
$('shot').addEventListener('click', screenshot);

let recorder = null;
export function toggleCapture() {
  const button = $('record');
  if (recorder) {
    recorder.stop();
    return;
  }
  if (!window.MediaRecorder || !canvas.captureStream) {
    showMessage('This browser cannot record the canvas.');
    return;
  }
  const type = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm']
    .find((t) => MediaRecorder.isTypeSupported(t));
  const chunks = [];
  recorder = new MediaRecorder(canvas.captureStream(60), type ? { mimeType: type } : {});
  recorder.ondataavailable = (e) => e.data && e.data.size && chunks.push(e.data);
  recorder.onstop = async () => {
    const recorded = new Blob(chunks, { type: 'video/webm' });
    recorder = null;
    button.setAttribute('aria-pressed', 'false');
    button.textContent = 'Record';
    // The recorder leaves the duration out: written in, players can seek.
    const { bytes, durationMs } = vxWebm.withDuration(await recorded.arrayBuffer());
    const blob = new Blob([bytes], { type: 'video/webm' });
    noted('lastCapture', { size: blob.size, type: blob.type, durationMs, blob });
    download(bytes, 'vortanex-' + stamp() + '.webm', 'video/webm');
  };
  recorder.start(250);
  button.setAttribute('aria-pressed', 'true');
  button.textContent = 'Stop recording';
}
$('record').addEventListener('click', toggleCapture);
