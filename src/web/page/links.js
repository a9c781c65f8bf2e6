// links.js -- share links and the export's movie: "Copy link" puts the last start's movie with
// its palette and RAW into the address (share.js); a link's files play from a directory of their
// own and are kept only at "Keep these files"; the movie to export (export.js) with the files
// it needs.
/* global vxShare */
import { $, offerDownloads, showMessage } from './dom.js';
import {
  dosRead, keptAs, listFiles, noteFiles, notKeptLine, placeLocally, queued, renderFiles,
  sameBytes, saveTogether, store,
} from './files.js';
import { Module, textCall } from './program.js';
import { start, startArguments } from './runs.js';
import { noted, state } from './state.js';

// The bytes of the file a start's argument names, as the program finds it from the start's
// directory (a path reaches another folder: /gallery/PLASMAS.MOV), or null.
function startFile(arg) {
  const lastStart = state.lastStart;
  if (!lastStart || !arg || arg === '-') return null;
  const path = textCall(Module._vx_start_file, [lastStart.dir, arg]);
  return path ? Module.FS.readFile(path) : null;
}

const ownName = (arg) => arg.replace(/^.*[\\/]/, '');

// The movie of the last start (recorded or played), with the palette and RAW it used, each
// under its own name.
function shareFiles() {
  if (!state.lastStart) return null;
  const [movie, palette, raw] = state.lastStart.args;
  if (!movie || ['XM', 'XD', 'X', '?', '/?'].includes(movie.toUpperCase())) return null;
  const movieBytes = startFile(movie);
  if (!movieBytes) return null;
  const files = [{ kind: 'M', name: ownName(movie),
                   bytes: movieBytes.slice(0, vxShare.limits.M) }];
  const paletteBytes = startFile(palette);
  if (paletteBytes) {
    files.push({ kind: 'P', name: ownName(palette), bytes: paletteBytes.slice(0, 768) });
  }
  const rawBytes = startFile(raw);
  if (rawBytes) files.push({ kind: 'R', name: ownName(raw), bytes: rawBytes.slice(0, 64000) });
  return files;
}

// The movie to export (export.js): the last start's arguments with the files of its
// directory, and a recording under way as its end would save it. A file the start named by a
// path (another folder's: /gallery/PLASMAS.MOV) goes in beside them under its own name, and the
// export is given that name (./PLASMAS.MOV).
export function exportMovie() {
  const lastStart = state.lastStart;
  if (!lastStart || !lastStart.args.length) return null;
  const FS = Module.FS;
  const dir = lastStart.dir;
  const upper = (n) => n.replace(/[a-z]/g, (c) => c.toUpperCase());
  let files = listFiles(dir)
    .map((f) => ({ name: f.name, bytes: FS.readFile(dir + '/' + f.name) }));
  const args = lastStart.args.slice();
  const recorded = state.running ? Module._vx_recording_so_far() : 0;
  let recording = null;
  if (recorded > 0) {
    const at = Module._vx_recording_bytes();
    recording = {
      name: Module.UTF8ToString(Module._vx_recording_name()),
      bytes: Module.HEAPU8.slice(at, at + recorded),
    };
  }
  const put = (name, bytes) => {
    files = files.filter((f) => upper(f.name) !== upper(name)).concat([{ name, bytes }]);
  };
  if (recording && !/[\\/]/.test(recording.name)) put(recording.name, recording.bytes);
  // A name of its own: free among the files, or holding the same bytes.
  const free = (name, bytes) => name && files.every((f) => upper(f.name) !== upper(name) ||
                                                         sameBytes(f.bytes, bytes));
  args.slice(0, 3).forEach((arg, i) => {
    if (!/[\\/]/.test(arg) || (i === 0 && arg === '/?')) return;
    const bytes = i === 0 && recording ? recording.bytes : startFile(arg);
    if (!bytes) return;  // the export says that it finds no such file
    const own = ownName(arg);
    let name = own;
    for (let n = 1; !free(name, bytes); n++) name = 'START' + n + own;
    put(name, bytes);
    args[i] = './' + name;
  });
  return { files, args };
}

const longestLinkToCopy = 65536;

// The files of a link that cannot be passed on, each to download.
const offerFiles = (files) => offerDownloads($('sharefiles'), files);

// The page's address with the link's files (share.js).
export async function linkTo(files) {
  return location.href.split('#')[0].split('?')[0] + '#' + (await vxShare.encode(files));
}

// Puts text on the clipboard; false where the page cannot (plain http away from this machine,
// or the browser refuses).
export async function toClipboard(text) {
  try {
    if (!navigator.clipboard || !window.isSecureContext) return false;
    await navigator.clipboard.writeText(text);
    return true;
  } catch (e) {
    return false;
  }
}

async function copyLink() {
  const note = $('sharenote');
  const box = $('sharebox');
  box.hidden = true;
  offerFiles([]);
  const files = shareFiles();
  if (!files) {
    note.textContent = 'Record or play a movie first: the link carries the last one.';
    return null;
  }
  let link;
  try {
    link = await linkTo(files);
  } catch (e) {
    note.textContent = 'No link: ' + e.message + '. Download the files instead.';
    offerFiles(files);
    return null;
  }
  noted('lastLink', link);
  const names = files.map((f) => f.name).join(', ');
  if (link.length > longestLinkToCopy) {
    note.textContent = 'The link for ' + names + ' is ' + link.length +
        ' characters, too long to pass on well: download the files instead.';
    offerFiles(files);
    return link;
  }
  if (await toClipboard(link)) {
    note.textContent = 'Link copied (' + link.length + ' characters): ' + names + '.';
  } else {
    note.textContent = 'Copy this link by hand (' + link.length + ' characters): ' + names + '.';
    box.value = link;
    box.hidden = false;
    box.select();
  }
  return link;
}
$('copylink').addEventListener('click', copyLink);

// A link's files play from a run directory of their own and are not stored: a link never
// replaces a stored file. After it has played, "Keep these files" keeps them, each under its
// own name where that is free, else under a fallback name, and says which.
export async function playShared(text) {
  let files;
  try {
    files = await vxShare.decode(text);
  } catch (e) {
    const why = e instanceof vxShare.ShareError ? e.message : 'it cannot be read';
    showMessage('This link does not play: ' + why + '. Nothing was started.');
    return;
  }
  const byKind = {};
  for (const f of files) byKind[f.kind] = f.name;
  const args = startArguments(byKind);
  $('args').value = args.join(' ');
  offerToKeep(null);
  await start(args.join(' '), { link: files });
  offerToKeep(files);
}

let linkFiles = null;  // the files of the link that played, until they are kept

// Offers "Keep these files" for the link's files (null: no offer).
export function offerToKeep(files) {
  linkFiles = files;
  const offer = $('linkfiles');
  offer.hidden = !files;
  if (!files) return;
  $('linknote').textContent = 'The link\'s ' + files.map((f) => f.name).join(', ') +
      (files.length > 1 ? ' played from the link and are' : ' played from the link and is') +
      ' not stored here.';
}

// The link's files go in together: all of them are kept, or none (they stay here then, to
// download, and are kept together once there is room).
export function keepLinkFiles() {
  const files = linkFiles;
  if (!files) return null;
  offerToKeep(null);
  return queued(async () => {
    const said = [];
    const failed = [];
    const names = {};
    const fresh = [];
    for (const f of files) {
      if (sameBytes(dosRead(f.name), f.bytes)) {
        names[f.kind] = f.name;
        said.push(f.name + ' (stored already)');
      } else {
        fresh.push(f);
      }
    }
    if (!store) {
      for (const f of fresh) {
        names[f.kind] = placeLocally(f.name, f.bytes);
        said.push(keptAs(f.name, names[f.kind]));
      }
    } else if (fresh.length) {
      const r = await saveTogether(fresh.map((f) => ({ name: f.name, bytes: f.bytes,
                                                       seen: undefined, ownInDos: false })));
      fresh.forEach((f, i) => {
        names[f.kind] = r.names[i];
        if (r.kept) said.push(keptAs(f.name, r.names[i]));
      });
      if (!r.kept) failed.push(notKeptLine(fresh.map((f, i) => r.names[i] || f.name), r.why));
    }
    renderFiles();
    noteFiles((said.length ? ['Kept: ' + said.join(', ') + '.'] : []).concat(failed));
    // Start plays the kept files.
    if (names.M) {
      $('args').value = startArguments(names).join(' ');
    }
  });
}
$('keeplink').addEventListener('click', keepLinkFiles);

