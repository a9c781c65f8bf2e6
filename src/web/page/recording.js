// recording.js -- a recording in progress kept in the browser, so that it outlives a tab that
// goes without ending its run, and the recordings of such runs kept as files by a later start.
/* global vxStore */
import { $, offerDownloads } from './dom.js';
import {
  dosHas, noteFiles, placeStored, queued, renderFiles, store, storeChanges,
} from './files.js';
import { Module } from './program.js';
import { recordingKept, state } from './state.js';

// A recording in progress, as the end of the recording would save it, is kept in a record of
// the run's own; a tab that starts later saves it under its name (or a fallback name) once the
// run is gone without ending: its tab closed or crashed. A run that ends saves its recording
// itself. The record follows the recording: each recorded order is kept within a frame or
// two, and the frames of the open pair every few seconds and when the page is hidden or
// closed. A write begun as the page goes away is the browser's to finish or drop (it drops
// it when the page is gone first), so nothing waits for that one.
let keepWriting = false;  // a write of the record not yet complete
let keptPosition = 0;     // the recording's position in the last record written
let runId = '';           // the record's key: this run's own
let releaseRun = () => {};

// A run on the stored files begins: its record's key, held (a Web Lock) while it runs.
export function holdRecording() {
  runId = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
  releaseRun = vxStore.holdRun(runId);
  keptPosition = 0;
}

// The run has ended: its record's key and the release of its hold, for the run to use once its
// files are written (the record goes then).
export function endRecording() {
  const ended = { id: runId, release: releaseRun };
  runId = '';
  return ended;
}

function keepRecording() {
  if (!Module || !state.running || state.runKind !== 'stored' || !store || !runId) return;
  const position = Module._vx_recording_position() >>> 0;
  const length = Module._vx_recording_so_far();
  if (length <= 0) return;
  const name = Module.UTF8ToString(Module._vx_recording_name());
  const at = Module._vx_recording_bytes();
  const bytes = Module.HEAPU8.slice(at, at + length);
  keepWriting = true;
  keptPosition = position;
  store.keepPending(runId, name, bytes).then((ok) => {
    keepWriting = false;
    if (ok) recordingKept({ name, length });
  });
}

// At each picture: a recording that has moved on since its last record is kept again.
export function keepGrowingRecording() {
  if (!state.running || state.runKind !== 'stored' || keepWriting) return;
  const position = Module._vx_recording_position() >>> 0;
  if (position !== 0 && position !== keptPosition) keepRecording();
}

// The recordings of runs that went without ending, each kept under its name or a fallback name
// (or left to wait, offered to download).
export function restoreRecordings() {
  return queued(async () => {
    if (!store) return;
    const restored = await store.restorePending(dosHas);
    const lines = [];
    const waiting = [];
    for (const r of restored) {
      if (!r.name) {
        // Its record stays: a later start keeps it once it can.
        waiting.push({ name: r.wanted, bytes: r.bytes });
        lines.push('A recording of ' + r.wanted + ' that did not end is not kept yet: ' +
                   r.why + '. It waits, and a start keeps it once a name is free; download ' +
                   'it meanwhile.');
        continue;
      }
      placeStored(r.name, r.bytes);
      lines.push(r.name === r.wanted
        ? 'A recording that did not end is kept as ' + r.name + '.'
        : 'A recording of ' + r.wanted + ' that did not end is kept as ' + r.name + ' (' +
          r.wanted + ' is another file).');
    }
    noteFiles(lines);
    offerDownloads($('waiting'), waiting);  // not kept yet: each to download
    if (restored.length) renderFiles();
  });
}


document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') keepRecording();
});
window.addEventListener('pagehide', keepRecording);
window.addEventListener('beforeunload', keepRecording);
// And every few seconds while a movie records, should the page go without a word; a file
// the run has saved (its save menu) is kept then too.
setInterval(() => {
  keepRecording();
  if (state.running && state.runKind === 'stored' && store) storeChanges(false);
}, 3000);

