// files.js -- the files panel and the store's sync (below); uploads, drops and Open files; what
// a script run must not change (its seal).
/* global vxStore */
import { $, download, showMessage } from './dom.js';
import { Module, dosDir } from './program.js';
import { start, startArguments } from './runs.js';
import { noted, storeWork } from './state.js';

// The program works on the stored files in its in-memory file system (/dos). The page keeps
// each file in the browser on its own, over what it last saw stored under its name: a file
// another tab has saved meanwhile stays, and this page's goes under a fallback name, as the
// program saves a movie whose name was taken during its run. Other tabs' saves come into /dos
// as they are told, and all of them at each start.
export const sameBytes = vxStore.sameBytes;
export let store = null;        // null: the browser keeps no files for the page
const known = new Map();        // name -> the bytes this page last saw stored under it
const notedUnkept = new Map();  // name -> the bytes the page said it could not keep
const together = new Map();     // name -> the names of the files not kept yet that go with it
const keptInstead = new Map();  // name -> the fallback name its file was kept as, this run
let storeQueue = Promise.resolve();
let sealedModes = null;         // while a script run runs: [path, mode] made read-only

// The page's work on the store, one piece after the other; state.storing counts it.
export function queued(work) {
  storeWork(1);
  const done = storeQueue.then(work).catch((e) => console.warn(e)).finally(() => {
    storeWork(-1);
  });
  storeQueue = done;
  return done;
}

const dosPath = (name) => dosDir + '/' + name;

export function dosRead(name) {
  try {
    return Module.FS.readFile(dosPath(name));
  } catch (e) {
    return undefined;
  }
}

export function dosHas(name) {
  const upper = name.toUpperCase();
  return listFiles(dosDir).some((f) => f.name.toUpperCase() === upper);
}

// The page's own changes of /dos, also while a script run has it read-only (a file the page
// adds then is read-only too).
function dosChange(act) {
  const FS = Module.FS;
  const was = FS.ignorePermissions;
  FS.ignorePermissions = true;
  try {
    act(FS);
  } finally {
    FS.ignorePermissions = was;
  }
}

export function dosWrite(name, bytes) {
  dosChange((FS) => {
    const path = dosPath(name);
    const isNew = dosRead(name) === undefined;
    FS.writeFile(path, bytes);
    if (sealedModes && isNew) {
      const mode = FS.stat(path).mode;
      sealedModes.push([path, mode]);
      FS.chmod(path, mode & ~0o222);
    }
  });
}

function dosRemove(name) {
  dosChange((FS) => FS.unlink(dosPath(name)));
}

// The name a file goes under in /dos only: its own where that is free (or holds the same
// bytes), else the first free fallback name.
export function placeLocally(name, bytes) {
  const mine = dosRead(name);
  const free = mine === undefined || sameBytes(mine, bytes);
  const at = free ? name : vxStore.fallbackName(name, dosHas);
  if (at) dosWrite(at, bytes);
  return at;
}

// The page's line about the files, the latest event's (several lines of one event together).
export function noteFiles(lines) {
  if (!lines.length) return;
  const note = $('filenote');
  note.textContent = lines.join(' ');
  note.hidden = false;
  noted('fileNote', note.textContent);
}

// Said once, where the browser keeps nothing for the page: it runs, and files go at reload.
function noteNoStore(why) {
  const note = $('storenote');
  note.textContent = 'Files will not be kept in this browser: ' + why +
                     '. Download the ones you want to keep.';
  note.hidden = false;
  noted('storeNote', note.textContent);
}

// Keeps files ([{name, bytes, seen, ownInDos}]) together, all of them or none: each as name
// over what the page saw stored there (seen), or under a fallback name where another tab has
// stored something else; /dos and known follow. ownInDos: /dos holds these bytes under name
// already (a change of a file of /dos). Files the store cannot take stay in /dos, to download,
// and are kept together later (together). Resolves {kept, why, names: where each went}.
export async function saveTogether(entries) {
  const upper = (n) => n.toUpperCase();
  const taken = (n) => {
    const own = entries.find((e) => upper(e.name) === upper(n));
    return own ? !own.ownInDos && dosHas(n) && !sameBytes(dosRead(n), own.seen) : dosHas(n);
  };
  const r = await store.writeAll(
      entries.map((e) => ({ name: e.name, bytes: e.bytes, expected: e.seen })), taken);
  if (!r.kept) {
    const names = entries.map((e) => (e.ownInDos ? e.name : placeLocally(e.name, e.bytes)));
    entries.forEach((e, i) => {
      if (names[i]) notedUnkept.set(names[i], e.bytes);
    });
    const group = names.filter(Boolean);
    if (group.length > 1) for (const name of group) together.set(name, group);
    return { kept: false, why: r.why, names };
  }
  entries.forEach((e, i) => {
    const at = r.files[i];
    notedUnkept.delete(at.name);
    together.delete(e.name);
    known.set(at.name, e.bytes);
    dosWrite(at.name, e.bytes);
    const ownUnchanged = e.ownInDos || sameBytes(dosRead(e.name), known.get(e.name));
    if (at.moved && at.stored !== undefined && ownUnchanged) {
      dosWrite(e.name, at.stored);
      known.set(e.name, at.stored);
    }
  });
  return { kept: true, names: r.files.map((f) => f.name), moved: r.files.map((f) => f.moved) };
}

// The line for files that were not kept.
export function notKeptLine(names, why) {
  const one = names.length === 1;
  const listed = one ? names[0] : names.slice(0, -1).join(', ') + ' and ' + names.at(-1);
  return listed + (one ? ' is' : ' are') + ' not kept: ' + why + '. ' +
         (one ? 'It stays' : 'They stay') + ' here until the page is closed: download ' +
         (one ? 'it' : 'them') + ' to keep ' + (one ? 'it' : 'them') + '.';
}

// How a file went in: "A.MOV", or "A.MOV as VXSAVE01.MOV (A.MOV is another file)".
export function keptAs(name, at) {
  return at === name ? name : name + ' as ' + at + ' (' + name + ' is another file)';
}

// Keeps every file of /dos that differs from what is stored, each on its own, or with the
// files it came with (together: a take-over's picture and palette, a link's files, the files
// opened to play together). Files the
// store could not take are tried again only when retry is set (after a deletion has made
// room): a write the browser refuses can use up its room for a while, and others' writes come
// first. then(), when given, is called when they are written.
export function storeChanges(retry, then) {
  return queued(async () => {
    if (!store) return;
    const lines = [];
    const changed = (name) => {
      const bytes = dosRead(name);
      return bytes !== undefined && !sameBytes(bytes, known.get(name));
    };
    const done = new Set();
    for (const f of listFiles(dosDir)) {
      if (done.has(f.name) || !changed(f.name)) continue;
      const unit = (together.get(f.name) || [f.name]).filter((n) => !done.has(n) && changed(n));
      if (!unit.includes(f.name)) unit.unshift(f.name);
      unit.forEach((n) => done.add(n));
      const noted = (n) => sameBytes(notedUnkept.get(n), dosRead(n));
      if (!retry && unit.every(noted)) continue;
      const entries = unit.map((n) => ({ name: n, bytes: dosRead(n), seen: known.get(n),
                                         ownInDos: true }));
      const wasNoted = unit.every(noted);
      const r = await saveTogether(entries);
      if (!r.kept) {
        if (!wasNoted) lines.push(notKeptLine(unit, r.why));
        continue;
      }
      unit.forEach((n, i) => {
        if (!r.moved[i]) return;
        keptInstead.set(n.toUpperCase(), r.names[i]);
        lines.push(n + ' was saved in another tab meanwhile and is kept; this page\'s ' + n +
                   ' is kept as ' + r.names[i] + '.');
      });
    }
    noteFiles(lines);
    renderFiles();
    if (then) then();
  });
}

// Takes the stored files into /dos (names only, or every file): a file this page has changed
// and not stored yet stays as it is (its write finds the other tab's and moves aside).
export function refresh(names) {
  return queued(async () => {
    if (!store) return;
    const stored = await store.read(names);
    const all = new Set(names || [...stored.keys(), ...known.keys()]);
    let changed = false;
    for (const name of all) {
      const theirs = stored.get(name);
      const seen = known.get(name);
      if (sameBytes(theirs, seen)) continue;
      if (!sameBytes(dosRead(name), seen)) continue;
      if (theirs === undefined) {
        if (dosRead(name) !== undefined) dosRemove(name);
        known.delete(name);
      } else {
        dosWrite(name, theirs);
        known.set(name, theirs);
      }
      changed = true;
    }
    if (changed) renderFiles();
  });
}

function deleteFile(name) {
  return queued(async () => {
    const r = store ? await store.remove(name, known.get(name)) : { removed: true };
    if (r.removed) {
      if (dosRead(name) !== undefined) dosRemove(name);
      known.delete(name);
      notedUnkept.delete(name);
      for (const [n, group] of together) {
        const rest = group.filter((m) => m !== name);
        if (n === name || rest.length < 2) together.delete(n);
        else together.set(n, rest);
      }
      if (notedUnkept.size) storeChanges(true);
    } else if (r.stored) {
      dosWrite(name, r.stored);
      known.set(name, r.stored);
      noteFiles([name + ' was changed in another tab meanwhile: that one is kept.']);
    } else {
      noteFiles([name + ' is not deleted: ' + r.why + '.']);
    }
    renderFiles();
  });
}

export function listFiles(dir) {
  const FS = Module.FS;
  const at = dir || dosDir;
  return FS.readdir(at)
    .filter((n) => n !== '.' && n !== '..' && FS.isFile(FS.stat(at + '/' + n).mode))
    .sort()
    .map((n) => ({ name: n, size: FS.stat(at + '/' + n).size }));
}

export function renderFiles() {
  const list = $('filelist');
  list.textContent = '';
  for (const f of listFiles()) {
    const li = document.createElement('li');
    const name = document.createElement('span');
    const unkept = sameBytes(notedUnkept.get(f.name), dosRead(f.name));
    name.textContent = f.name + ' (' + f.size + ')' + (unkept ? ', not kept' : '');
    name.title = f.name;
    li.classList.toggle('unkept', unkept);
    li.dataset.file = f.name;
    const get = document.createElement('button');
    get.type = 'button';
    get.textContent = 'Download';
    get.dataset.file = f.name;
    get.onclick = () => download(Module.FS.readFile(dosPath(f.name)), f.name,
                                 'application/octet-stream');
    const del = document.createElement('button');
    del.type = 'button';
    del.textContent = 'Delete';
    del.dataset.file = f.name;
    del.onclick = () => deleteFile(f.name);
    li.append(name, get, del);
    list.appendChild(li);
  }
}

const longestName = 64;

// Each file is kept on its own; the files opened to play together (one), together.
async function addFiles(fileList, one) {
  const wrongKind = [];
  const tooLong = [];
  const taken = [];
  for (const file of fileList) {
    const name = String(file.name).split(/[\\/]/).pop().toUpperCase();
    if (!/\.(MOV|PAL|RAW)$/.test(name)) {
      wrongKind.push(file.name);
      continue;
    }
    if (name.length > longestName) {
      tooLong.push(file.name);
      continue;
    }
    dosWrite(name, new Uint8Array(await file.arrayBuffer()));
    taken.push(name);
  }
  if (one && taken.length > 1) for (const name of taken) together.set(name, taken);
  renderFiles();
  const lines = [];
  if (wrongKind.length) {
    lines.push('Only .MOV, .PAL and .RAW files: not taken ' + wrongKind.join(', '));
  }
  if (tooLong.length) {
    lines.push('A name has at most ' + longestName + ' characters: not taken ' +
               tooLong.join(', '));
  }
  showMessage(lines.join('. '));
  await storeChanges(false);
}

// Open files: the chosen files go in as any upload; a movie among them plays, with a palette
// and a RAW image chosen with it.
let openAfterPick = false;
$('openfiles').addEventListener('click', () => {
  openAfterPick = true;
  $('upload').click();
});

function playPicked(names) {
  const of = (x) => names.find((n) => n.endsWith(x));
  const byKind = { M: of('.MOV'), P: of('.PAL'), R: of('.RAW') };
  if (!byKind.M) return;
  const args = startArguments(byKind).join(' ');
  $('args').value = args;
  start(args, {});
}

$('upload').addEventListener('change', async (e) => {
  const picked = Array.from(e.target.files);
  const open = openAfterPick;
  openAfterPick = false;
  e.target.value = '';
  await addFiles(picked, open);
  if (open) playPicked(picked.map((f) => String(f.name).split(/[\\/]/).pop().toUpperCase()));
});
const drop = $('drop');
for (const target of [drop, $('screen')]) {
  target.addEventListener('dragover', (e) => {
    e.preventDefault();
    drop.classList.add('over');
  });
  target.addEventListener('dragleave', () => drop.classList.remove('over'));
  target.addEventListener('drop', (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    if (e.dataTransfer && e.dataTransfer.files) addFiles(Array.from(e.dataTransfer.files));
  });
}

// A script run's outputs stay in its directory: everything else is read-only while it runs,
// so an output elsewhere is refused as the program refuses a path it cannot write.
export function seal(keep) {
  const FS = Module.FS;
  const changed = [];
  const walk = (path) => {
    if (path === keep || path === '/dev' || path === '/proc') return;
    let st;
    try {
      st = FS.lstat(path);
    } catch (e) {
      return;
    }
    if (FS.isLink(st.mode)) return;
    if (FS.isDir(st.mode)) {
      for (const n of FS.readdir(path)) {
        if (n !== '.' && n !== '..') walk((path === '/' ? '' : path) + '/' + n);
      }
    }
    if (st.mode & 0o222) {
      changed.push([path, st.mode]);
      FS.chmod(path, st.mode & ~0o222);
    }
  };
  walk('/');
  sealedModes = changed;
}

export function unseal() {
  if (!sealedModes) return;
  for (const [path, mode] of sealedModes.reverse()) {
    try {
      Module.FS.chmod(path, mode);
    } catch (e) {
      // gone meanwhile
    }
  }
  sealedModes = null;
}

// The browser's store of the files (store.js), or a line that says the page keeps none.
export async function openStore() {
  const opened = await vxStore.open();
  store = opened.store;
  if (store) store.onChange((names) => refresh(names));
  else noteNoStore(opened.why);
}

// A file as the store holds it now goes into /dos.
export function placeStored(name, bytes) {
  dosWrite(name, bytes);
  known.set(name, bytes);
}

// Resolves once the page's work on the store so far is complete.
export const whenStored = () => storeQueue;

// The bytes the page last saw stored under each name, as they are now.
export const knownNow = () => new Map(known);

// A new run on the stored files: it names no fallback name yet.
export const forgetKeptInstead = () => keptInstead.clear();

// The fallback name a file of this run was kept as (name in any case), or undefined.
export const keptInsteadOf = (name) => keptInstead.get(name.toUpperCase());
