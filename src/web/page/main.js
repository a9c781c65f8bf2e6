// main.js -- the VORTANEX page: runs the program (vortanex.js / .wasm) in the canvas, gives it
// the page's keys, mouse and frame times, keeps its DOS files in the browser (store.js), and
// offers the window's host features as page controls. This module starts the page: the
// program, the stored files, the keys, the gallery, then what the address asks for (a script, a
// share link, a start) or the front's show; window.vortanex is the page's automation interface
// (state.js lists its fields and calls).
//
// The page's modules, each one part of it: state.js (the one state), program.js (the program
// and its waits), picture.js (the picture, full screen, screenshot and capture), keys.js (keys,
// mouse, the key panel), files.js (the files panel and the store's sync), recording.js (the
// recording in progress kept), runs.js (the user's runs), links.js (share links, the export's
// movie), front.js (the show, the gallery, the take-over), start-hint.js (the hint over a create
// start); dom.js what they share of the page.
/* global vxExport, vxShare */
import { $, showMessage } from './dom.js';
import { listFiles, openStore, refresh, renderFiles, whenStored } from './files.js';
import {
  firstOfShow, loadGallery, makePosters, openFront, pictureAtOffer, pictureShown,
  showMovieStarted, startShow, stopShow,
} from './front.js';
import { showKeyPanel, takeHostKeys } from './keys.js';
import { exportMovie, keepLinkFiles, playShared } from './links.js';
import { pixel, pngOf, present } from './picture.js';
import { Module, dosDir, now, openProgram, wait } from './program.js';
import { restoreRecordings } from './recording.js';
import { showProgramStatus, start } from './runs.js';
import { automation, outputWritten, pageReady, printed, runEnds, state } from './state.js';

const query = new URLSearchParams(location.search);
const fragment = location.hash.replace(/^#/, '');
const fragmentParams = new URLSearchParams(fragment);

// What the program calls in the page (web_library.js).
const pageSide = {
  now,
  wait,
  present,
  encodePng: pngOf,
  output(path) {
    try {
      outputWritten(path, Module.FS.readFile(path));
    } catch (e) {
      printed('stderr', 'vortanex: output ' + path + ' not readable\n');
    }
  },
  status: showProgramStatus,
  showMovie: showMovieStarted,
};

window.vortanex = automation(state, {
  start: (args, options) => start(args || '', options || {}),
  startShow: () => startShow(),
  stopShow: () => stopShow(),
  firstOfShow: (seed) => firstOfShow(seed),
  pictureShown: () => pictureShown(),
  pictureAtOffer: () => pictureAtOffer(),
  keepLinkFiles: () => keepLinkFiles(),
  screenText: () => (Module ? Module.UTF8ToString(Module._vx_dump_text()) : ''),
  pixel: (x, y) => pixel(x, y),
  files: (dir) => listFiles(dir),
  readFile(name) {
    const dir = state.lastStart ? state.lastStart.dir : dosDir;
    try {
      return Module.FS.readFile(dir + '/' + name);
    } catch (e) {
      return null;
    }
  },
  memory: () => ({ inUse: Module._vx_heap_in_use() >>> 0, total: Module.HEAPU8.length }),
  mouse: () => ({
    x: Module._vx_mouse_counter(0),
    y: Module._vx_mouse_counter(1),
    buttons: Module._vx_mouse_counter(2),
  }),
  get computedImages() {
    return Module ? Module._vx_computed_images() >>> 0 : 0;
  },
});

// The script a #script= address carries, or null (and the page says why) where it is none.
function addressScript() {
  try {
    const bytes = vxShare.fromBase64Url(fragmentParams.get('script') || '');
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch (e) {
    showMessage('The script in the address is not base64url UTF-8 text. Nothing was started.');
    return null;
  }
}

async function boot() {
  await openProgram(pageSide);
  await openStore();
  await refresh();
  await restoreRecordings();
  await whenStored();
  Module.FS.chdir(dosDir);
  renderFiles();
  takeHostKeys();
  await loadGallery();
  vxExport.mount($('export'), exportMovie);
  // A touch screen without a mouse (a phone opening a shared link): the key panel shows.
  const touchOnly = navigator.maxTouchPoints > 0 && window.matchMedia &&
                    !matchMedia('(any-pointer: fine)').matches;
  // Not over the front's show, which takes no keys: Create shows it.
  const front = !fragment.startsWith('script=') && !vxShare.isShareFragment(fragment) &&
                !query.has('args');
  showKeyPanel(touchOnly && !front);
  pageReady();

  const args = query.get('args') || '';
  $('args').value = args;
  const fpsText = fragmentParams.get('fps') || query.get('fps');
  const fps = fpsText !== null && /^\d+$/.test(fpsText) ? Number(fpsText) : undefined;
  if (fragment.startsWith('script=')) {
    const script = addressScript();
    if (script === null) {
      runEnds(2);
      return;
    }
    start(args, { script: script.length ? script : '\n', fps });
  } else if (vxShare.isShareFragment(fragment)) {
    playShared(fragment);
  } else if (query.has('args')) {
    start(args, { fps });
  } else {
    openFront();
  }
  makePosters();
}

boot().catch((e) => showMessage('The page could not start: ' + (e && e.message ? e.message : e)));
