// runs.js -- the user's runs of the program: on the stored files (/dos), or in a directory of
// their own (/run: a script's, a link's, with a copy of the stored files), one at a time and
// never with the show; the program's status while one runs, and its end: the exit code and
// what became of its movie, and its files written.
import { $, download, setStatus, showMessage } from './dom.js';
import {
  dosRead, forgetKeptInstead, keptAs, keptInsteadOf, knownNow, listFiles, noteFiles,
  notKeptLine, placeLocally, queued, refresh, renderFiles, sameBytes, saveTogether, seal, store,
  storeChanges, unseal, whenStored,
} from './files.js';
import { hideFront, stopShow } from './front.js';
import { canvas } from './picture.js';
import { Module, dosDir, programJson, renewProgram, runDir } from './program.js';
import { endRecording, holdRecording, restoreRecordings } from './recording.js';
import {
  claimRun, movieKept, runEnds, runStarts, state, statusShown,
} from './state.js';

const scriptFile = '/script.txt';  // a script run's script, outside the run's directory

// The words of a start as the user types them: separated by white space.
function argumentsOf(text) {
  return String(text).trim().split(/\s+/).filter(Boolean);
}

// The start of a movie with its palette and RAW ({M, P, R}: names).
export function startArguments(byKind) {
  return [byKind.M, byKind.P || (byKind.R ? '-' : ''), byKind.R || ''].filter(Boolean);
}

// A run of its own directory (a script's, a link's) starts with a copy of the stored files
// and the files given (a link's), which it plays without storing them.
function prepareRunDir(given) {
  const FS = Module.FS;
  try {
    for (const f of listFiles(runDir)) FS.unlink(runDir + '/' + f.name);
  } catch (e) {
    FS.mkdir(runDir);
  }
  for (const f of listFiles(dosDir)) FS.writeFile(runDir + '/' + f.name, dosRead(f.name));
  for (const f of given) FS.writeFile(runDir + '/' + f.name, f.bytes);
  return new Map(listFiles(runDir).map((f) => [f.name, FS.readFile(runDir + '/' + f.name)]));
}

// What a run of its own directory saved (from its save menu) is kept as a run's save is: over
// what was stored when the run began.
function keepRunWrites(before, seenBefore) {
  return queued(async () => {
    const lines = [];
    for (const f of listFiles(runDir)) {
      const bytes = Module.FS.readFile(runDir + '/' + f.name);
      if (sameBytes(bytes, before.get(f.name))) continue;
      if (!store) {
        const at = placeLocally(f.name, bytes);
        if (at !== f.name) lines.push('The run\'s ' + keptAs(f.name, at) + ' is here.');
        continue;
      }
      const r = await saveTogether([{ name: f.name, bytes, seen: seenBefore.get(f.name),
                                      ownInDos: false }]);
      if (!r.kept) lines.push(notKeptLine([r.names[0] || f.name], r.why));
      else if (r.moved[0]) lines.push('The run\'s ' + keptAs(f.name, r.names[0]) + ' is kept.');
    }
    noteFiles(lines);
    renderFiles();
  });
}

// Runs the program with the words of argsText (options: script, fps, link, label: see
// state.js); resolves to the exit code once the run's files are written, null when it cannot
// start. The show ends first.
export async function start(argsText, options) {
  if (state.showing) await stopShow();
  const script = options.script || '';
  const kind = script ? 'script' : options.link ? 'link' : 'stored';
  // Taken at once: the store's work below comes first.
  if (!Module || !claimRun(kind, options.label)) return null;
  hideFront();
  const fps = options.fps !== undefined ? options.fps : script ? -1 : 70;
  $('run').disabled = true;
  showMessage('');
  const run = await prepareRun(kind, script, options.link || []);
  const args = argumentsOf(argsText);
  runStarts(args, run.dir);
  canvas.focus();
  let code;
  try {
    code = await Module.ccall('vx_run', 'number', ['string', 'string', 'number'],
                              [args.join('\n'), kind === 'script' ? scriptFile : '', fps],
                              { async: true });
  } catch (e) {
    code = 3;
    showMessage('The program stopped: ' + (e && e.message ? e.message : e));
    // A program that stopped cannot run again: the next start has a new one, with the files.
    await renewProgram();
  }
  await endRun(run, code);
  return code;
}

// The run's directory made ready, after the other tabs' saves and the recordings of runs that
// went without ending are in: {kind, dir, before (a run of its own directory: its files at the
// start), seenBefore (the stored files as the page saw them)}.
async function prepareRun(kind, script, linkFiles) {
  await refresh();
  await restoreRecordings();
  await whenStored();
  const dir = kind === 'stored' ? dosDir : runDir;
  const before = kind === 'stored' ? null : prepareRunDir(linkFiles);
  const seenBefore = knownNow();
  // The script goes to the program as a file: a script of any length, not on its stack.
  if (kind === 'script') {
    Module.FS.writeFile(scriptFile, script);
    seal(runDir);
  }
  if (kind === 'stored') {
    forgetKeptInstead();
    holdRecording();
  }
  Module.FS.chdir(dir);
  return { kind, dir, before, seenBefore };
}

// The run has ended with code: the page's controls back, the status, and its files written
// (resolves then).
function endRun({ kind, dir, before, seenBefore }, code) {
  unseal();
  try {
    if (kind === 'script') Module.FS.unlink(scriptFile);
  } catch (e) {
    // no script file left
  }
  runEnds(code);
  $('run').disabled = false;
  if (document.pointerLockElement) document.exitPointerLock();
  document.title = 'VORTANEX';
  showEnd(code, dir);
  let saved = Promise.resolve();
  if (kind === 'stored') {
    const { id, release } = endRecording();
    // A movie the store kept under a fallback name (another tab saved one of its name, and
    // this tab was not told in time; written now or at a keep during the run): the status
    // names the file it is in.
    const kept = state.movieKept;
    const movedAside = () => {
      const at = kept.file && keptInsteadOf(kept.file);
      if (at && state.movieKept === kept && !state.running) {
        showKept({ line: 'Movie saved as ' + at, file: at }, code, dir);
      }
    };
    saved = storeChanges(false, movedAside).then(() => store && store.dropPending(id))
      .finally(release);
  } else if (kind === 'link') {
    saved = keepRunWrites(before, seenBefore);
  }
  renderFiles();
  return saved;
}

// The running program's status (the host's JSON): the window's title for it, the status line
// (the title's parts after the program's name) and its parts (movie, recording, playing,
// paused, bufferFull, fileNote); the show's status says which movie plays instead.
export function showProgramStatus(json) {
  let line;
  let status;
  try {
    ({ line, ...status } = JSON.parse(json));
  } catch (e) {
    return;
  }
  if (!statusShown(status)) return;
  document.title = status.title;
  const said = line || 'running';
  setStatus(state.label ? state.label + ' \u00b7 ' + said : said);
}

// The status after a run: its end, and what became of the movie it made, with the kept file's
// download.
function showEnd(code, dir) {
  showKept(programJson('vx_movie_kept', { line: '', file: '' }), code, dir);
}

function showKept(kept, code, dir) {
  movieKept(kept);
  const ended = code === 0 ? 'ended' : 'ended with exit code ' + code;
  setStatus(kept.line ? ended + ' - ' + kept.line : ended);
  if (!kept.file) return;
  const path = kept.file.startsWith('/') ? kept.file : dir + '/' + kept.file;
  const name = kept.file.replace(/^.*[/\\]/, '');
  const get = document.createElement('button');
  get.type = 'button';
  get.id = 'keptdownload';
  get.textContent = 'Download ' + name;
  get.onclick = () => {
    try {
      download(Module.FS.readFile(path), name, 'application/octet-stream');
    } catch (e) {
      showMessage(name + ' is no longer there.');
    }
  };
  $('status').append(' ', get);
}

$('start').addEventListener('submit', (e) => {
  e.preventDefault();
  start($('args').value, {});
});
