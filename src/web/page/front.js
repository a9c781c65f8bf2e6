// front.js -- the front: the show, the gallery beside it with its posters and share links, and
// the take-over (a new recording from the picture shown, or from the program's own start).
import { $, setStatus, showMessage } from './dom.js';
import {
  dosHas, dosWrite, noteFiles, notKeptLine, queued, renderFiles, saveTogether, store,
} from './files.js';
import { showKeyPanel } from './keys.js';
import { linkTo, offerToKeep, toClipboard } from './links.js';
import { canvas, showImage } from './picture.js';
import { Module, dosDir, galleryDir, renewProgram, wakeForKey } from './program.js';
import { start, startArguments } from './runs.js';
import { hideStartHint, showStartHint } from './start-hint.js';
import {
  frontShows, noted, posterDrawn, postersDone, showEnds, showPlays, showSeeded, showStarts, state,
} from './state.js';

// Opened without a start, the page plays the show: movies composed from the seed, the gallery's
// between them in an order of the seed's, without end (vx_show, the program's own show). Before the first
// show the page says once that the pictures flash; with reduced motion it shows a poster and
// waits for Play. A click or a key in the picture during the show offers to take over.
const flashNoticeKey = 'vortanex.flashNotice';
let gallery = [];  // [{name, movie, palette, image, description, frames}]
let showEnded = Promise.resolve();
const showSeedText = new URLSearchParams(location.search).get('show');
const showSeed = showSeedText !== null && /^\d{1,15}$/.test(showSeedText)
  ? Number(showSeedText)
  : Math.floor(Math.random() * 1000000);
showSeeded(showSeed);

function flashNoticeSeen() {
  try {
    return localStorage.getItem(flashNoticeKey) === 'seen';
  } catch (e) {
    return false;
  }
}

function rememberFlashNotice() {
  $('flashnote').hidden = true;
  try {
    localStorage.setItem(flashNoticeKey, 'seen');
  } catch (e) {
    // no storage: said again at the next visit
  }
}

async function fetchBytes(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(path + ': ' + response.status);
  return new Uint8Array(await response.arrayBuffer());
}

// The gallery's index and files into /gallery, as the program's gallery folder.
export async function loadGallery() {
  const FS = Module.FS;
  try {
    FS.mkdir(galleryDir);
    FS.writeFile(galleryDir + '/gallery.txt', await fetchBytes('gallery/gallery.txt'));
    const list = JSON.parse(Module.ccall('vx_gallery', 'string', [], []));
    if (!Array.isArray(list)) throw new Error('its index, ' + list.error);
    const names = new Set();
    for (const e of list) {
      for (const n of [e.movie, e.palette, e.image]) if (n !== '-') names.add(n);
    }
    await Promise.all([...names].map(async (n) => {
      FS.writeFile(galleryDir + '/' + n, await fetchBytes('gallery/' + n));
    }));
    gallery = JSON.parse(Module.ccall('vx_gallery', 'string', [], []));
  } catch (e) {
    gallery = [];
    try {
      FS.unlink(galleryDir + '/gallery.txt');
    } catch (ignored) {
      // none written
    }
    $('gallerynote').textContent = 'The gallery could not be loaded (' +
        (e && e.message ? e.message : e) + '): the show composes its own movies.';
  }
  renderGallery();
}

// A gallery movie's files, as a link carries them.
function galleryFiles(entry) {
  const files = [];
  const add = (kind, name) => {
    if (name !== '-') {
      files.push({ kind, name, bytes: Module.FS.readFile(galleryDir + '/' + name) });
    }
  };
  add('M', entry.movie);
  add('P', entry.palette);
  add('R', entry.image);
  return files;
}

function renderGallery() {
  const list = $('gallerylist');
  list.textContent = '';
  for (const entry of gallery) {
    const li = document.createElement('li');
    li.dataset.name = entry.name;
    const poster = document.createElement('canvas');
    poster.className = 'poster';
    poster.width = 320;
    poster.height = 200;
    poster.setAttribute('aria-hidden', 'true');
    const about = document.createElement('div');
    about.className = 'about';
    const name = document.createElement('h3');
    name.textContent = entry.name;
    const line = document.createElement('p');
    line.textContent = entry.description;
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    const play = document.createElement('button');
    play.type = 'button';
    play.textContent = 'Play';
    play.dataset.play = entry.name;
    play.onclick = () => playGallery(entry);
    const link = document.createElement('a');
    link.textContent = 'Share link';
    link.className = 'sharelink';
    link.dataset.link = entry.name;
    link.onclick = (e) => {
      e.preventDefault();
      copyGalleryLink(entry, link);
    };
    buttons.append(play, link);
    about.append(name, line, buttons);
    li.append(poster, about);
    list.appendChild(li);
    galleryLink(entry).then((href) => {
      link.href = href;
    }, () => {});
  }
}

const galleryLink = (entry) => linkTo(galleryFiles(entry));

async function copyGalleryLink(entry, anchor) {
  const note = $('gallerynote');
  const link = anchor.href || (await galleryLink(entry));
  if (await toClipboard(link)) {
    note.textContent = 'The link to ' + entry.name + ' is copied (' + link.length +
                       ' characters).';
  } else {
    note.textContent = 'Copy the link to ' + entry.name +
                       ' from its "Share link" (the browser\'s menu on it).';
  }
  noted('lastLink', link);
  return link;
}

async function playGallery(entry) {
  rememberFlashNotice();
  const files = galleryFiles(entry);
  const byKind = {};
  for (const f of files) byKind[f.kind] = f.name;
  const args = startArguments(byKind).join(' ');
  $('args').value = args;
  offerToKeep(null);
  return start(args, { link: files, label: 'Gallery: ' + entry.name });
}

// The posters: a frame of each gallery movie as the program computes it, made off the page's
// thread by a program of their own (posters.js), which goes when they are done.
const posterPoints = [0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9];

export function makePosters() {
  const done = () => postersDone();
  if (!gallery.length || !window.Worker) return done();
  const files = {};
  for (const name of Module.FS.readdir(galleryDir)) {
    const path = galleryDir + '/' + name;
    if (Module.FS.isFile(Module.FS.stat(path).mode)) files[name] = Module.FS.readFile(path);
  }
  const worker = new Worker('posters.js');
  worker.onmessage = (e) => {
    const m = e.data;
    const entry = gallery.find((g) => g.name === m.name);
    if (entry && m.picture) {
      drawPoster(entry, m.picture, m.frame);
    }
    if (m.error) console.warn('posters: ' + m.error);
    if (m.done) {
      worker.terminate();
      done();
    }
  };
  worker.onerror = (e) => {
    console.warn('posters: ' + (e.message || 'the worker failed'));
    worker.terminate();
    done();
  };
  worker.postMessage({ gallery, files, points: posterPoints });
}

// A picture of 64000 colour indices and a 6-bit palette as RGBA.
function pictureImage(vga) {
  const rgba = new Uint8ClampedArray(64000 * 4);
  const level = (v) => ((v & 63) << 2) | ((v & 63) >> 4);
  for (let i = 0; i < 64000; i++) {
    const c = 64000 + vga[i] * 3;
    rgba[i * 4] = level(vga[c]);
    rgba[i * 4 + 1] = level(vga[c + 1]);
    rgba[i * 4 + 2] = level(vga[c + 2]);
    rgba[i * 4 + 3] = 255;
  }
  return new ImageData(rgba, 320, 200);
}

const posterImages = new Map();  // gallery name -> ImageData

function drawPoster(entry, vga, frame) {
  const image = pictureImage(vga);
  posterImages.set(entry.name, image);
  const li = document.querySelector('#gallerylist li[data-name="' + entry.name + '"]');
  if (li) li.querySelector('canvas').getContext('2d').putImageData(image, 0, 0);
  posterDrawn(entry.name, frame);
  if (state.front === 'poster') showFrontPoster();
}

// The front's poster in the picture: the first gallery movie of the show (the second movie,
// after the composed one it opens with).
function showFrontPoster() {
  const first = firstOfShow(showSeed);
  const image = posterImages.get(first) || posterImages.values().next().value;
  if (!image || state.showing || state.running) return;
  showImage(image);
}

// The gallery movie the show of seed plays first.
export const firstOfShow = (seed) => Module.UTF8ToString(Module._vx_show_first(seed));

// The front as the page opens without a start: the show, or its poster until Play.
export function openFront() {
  const reduced = window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches;
  const seen = flashNoticeSeen();
  if (!reduced && seen) {
    startShow();
    return;
  }
  frontShows('poster');
  $('flashnote').hidden = seen;
  $('front').hidden = false;
  setStatus(reduced ? 'The show waits for Play (reduced motion).' : 'The show waits for Play.');
  showFrontPoster();
}

export function hideFront() {
  $('front').hidden = true;
  $('takeover').hidden = true;
  if (state.front === 'poster') frontShows('');
}

$('frontplay').addEventListener('click', () => {
  rememberFlashNotice();
  startShow();
});

export async function startShow() {
  if (!Module || !showStarts()) return;
  rememberFlashNotice();
  hideFront();
  $('showbutton').textContent = 'Stop show';
  Module.FS.chdir(dosDir);
  let ended;
  showEnded = new Promise((ok) => {
    ended = ok;
  });
  canvas.focus();
  let code;
  try {
    code = await Module.ccall('vx_show', 'number', ['number'], [showSeed], { async: true });
  } catch (e) {
    code = 3;
    showMessage('The show stopped: ' + (e && e.message ? e.message : e));
    await renewProgram();
  }
  showEnds();
  $('takeover').hidden = true;
  $('showbutton').textContent = 'Show';
  for (const li of document.querySelectorAll('#gallerylist li')) li.classList.remove('playing');
  document.title = 'VORTANEX';
  // A show that could not start or stopped on an error says why (vx_show: 2 and 1).
  const failure = code === 1 || code === 2 ? Module.UTF8ToString(Module._vx_show_failure()) : '';
  if (failure) {
    showMessage((code === 2 ? 'The show could not start: ' : 'The show stopped: ') + failure);
  }
  setStatus(code === 2 ? 'The show could not start.'
                       : failure ? 'The show stopped on an error.' : 'The show ended.');
  ended(code);
}

// Ends the show; resolves once its last movie has ended.
export function stopShow() {
  if (!state.showing) return showEnded;
  Module._vx_show_stop();
  wakeForKey();
  return showEnded;
}

// The show's movie now starting (the host's JSON).
export function showMovieStarted(json) {
  let movie;
  try {
    movie = JSON.parse(json);
  } catch (e) {
    return;  // not the show's
  }
  showPlays(movie);
  const entry = gallery.find((e) => e.name === movie.gallery);
  for (const li of document.querySelectorAll('#gallerylist li')) {
    li.classList.toggle('playing', li.dataset.name === movie.gallery);
  }
  const what = entry ? entry.name + ': ' + entry.description : movie.title;
  setStatus('Show ' + movie.seed + ' \u00b7 ' + what);
  document.title = movie.windowTitle;
}

$('showbutton').addEventListener('click', () => {
  if (state.showing) stopShow();
  else startShow();
});

// The first VTXnnnn name none of whose .MOV, .PAL and .RAW is a file here.
function freeName() {
  for (let n = 1; n <= 9999; n++) {
    const base = 'VTX' + String(n).padStart(4, '0');
    if (!['.MOV', '.PAL', '.RAW'].some((x) => dosHas(base + x))) return base;
  }
  return null;
}

// A new recording under a free name, with the key panel.
async function create(pictureShown) {
  rememberFlashNotice();
  const base = freeName();
  if (!base) {
    showMessage('Every name from VTX0001.MOV to VTX9999.MOV is taken: delete a movie first.');
    return null;
  }
  let args = base + '.MOV';
  if (pictureShown) {
    // The picture and the palette go in together, or neither is kept.
    const pair = [{ name: base + '.PAL', bytes: pictureShown.slice(64000) },
                  { name: base + '.RAW', bytes: pictureShown.slice(0, 64000) }];
    let names = pair.map((f) => f.name);
    if (store) {
      const entries = pair.map((f) => ({ name: f.name, bytes: f.bytes, ownInDos: false }));
      const r = await queued(() => saveTogether(entries));
      if (r) names = r.names.map((n, i) => n || names[i]);
      if (r && !r.kept) noteFiles([notKeptLine(names, r.why)]);
    } else {
      for (const f of pair) dosWrite(f.name, f.bytes);
    }
    args += ' ' + names.join(' ');
    renderFiles();
  }
  $('args').value = args;
  showKeyPanel(true);
  // What to try, from the program's key tables (a recording saved at its end); a direct call,
  // as the show's run may be waiting.
  showStartHint($('starthint'), JSON.parse(Module.UTF8ToString(Module._vx_start_hint(1))));
  return start(args, {}).finally(hideStartHint);
}

let shownAtOffer = null;  // the picture shown when the take-over was offered

// The picture (64000 bytes) and palette (768) shown now.
export function pictureShown() {
  const at = Module._vx_picture_shown();
  return Module.HEAPU8.slice(at, at + 64768);
}

export const pictureAtOffer = () => shownAtOffer;

export function offerTakeOver() {
  if (!state.showing || !$('takeover').hidden) return;
  shownAtOffer = pictureShown();
  $('takeover').hidden = false;
  $('fromhere').focus();
}

$('fromhere').addEventListener('click', () => create(shownAtOffer));
$('newrun').addEventListener('click', () => create(null));
$('watchon').addEventListener('click', () => {
  $('takeover').hidden = true;
  canvas.focus();
});
$('takeover').addEventListener('keydown', (e) => {
  if (e.key === 'Escape') {
    e.preventDefault();
    $('takeover').hidden = true;
    canvas.focus();
  }
});
$('create').addEventListener('click', () => create(null));
