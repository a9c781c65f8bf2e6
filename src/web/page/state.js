// state.js -- the page's one state: what runs (a run, the show or nothing), what the last start
// did, and what the page last said or made. The page's modules read it through `state`, a
// read-only view, and change it only through the functions below, each one step of the page
// (a run is claimed, starts, ends; the show starts, plays a movie, ends; ...). window.vortanex,
// the page's automation interface, is `automation(state, calls)`: the state's fields,
// read-only, and the calls the page gives it. Free of the DOM, so node runs it on its own
// (state_test.mjs).
//
// The fields (window.vortanex.NAME, read-only):
//   ready         the page has started: its program, its files, its gallery and its keys are in
//   running       a run is on: from start's first step (before the stored files are read) to
//                 its end
//   runKind       the run's kind, also after it: 'stored' (on the stored files, /dos), 'script'
//                 or 'link' (each in a directory of its own, /run); '' before the first
//   scriptRun     a script run is on (it takes no keys or mouse)
//   label         what the status line says before the program's status ("Gallery: flight"),
//                 while a run is on; '' otherwise
//   lastStart     {args, dir}: the words of the last start and the directory it ran in
//   outputs       {path: bytes}: the output items the last start's script wrote
//   stdout, stderr  what the program printed since the last start
//   ended, exitCode  the last start has ended, and its exit code (false and null until then)
//   status        the running program's status, {title, movie, recording, playing, paused,
//                 bufferFull, fileNote}; null between runs and while the show plays
//   movieKept     {line, file}: what the last run did with its movie (file '' for none)
//   kept          {name, length}: the recording in progress as last kept in IndexedDB
//   showing       the show plays (between the user's runs)
//   show          the show's movie now playing, {position, gallery, title, seed, windowTitle}
//   showSeed      the seed of the page's show (?show=N, else drawn as the page opens)
//   front         what the front shows: 'show', 'poster' (reduced motion, the flash notice), ''
//   posters       the gallery's posters drawn so far
//   posterFrames  {gallery name: the frame of its movie that its poster shows}
//   postersDone   the posters' program has done its work and gone
//   message       the line over the picture ('' for none)
//   fileNote      the page's latest line about the files (kept as, not kept)
//   storeNote     where the browser keeps no files for the page: the line that says so
//   storing       the page's pieces of work on the stored files not yet complete
//   lastLink      the link last made to copy (Copy link, a gallery movie's Share link)
//   lastCapture   {size, type, durationMs, blob}: the canvas's last recording (Record)
//   keyboardLock  in full screen: 'asked', 'locked' (Esc is the program's) or 'refused'; null
//                 otherwise
//
// The calls (main.js gives them; window.vortanex.NAME):
//   start(args, options)  starts a run of the words args (options: script, the text of a
//                 headless script; fps; link, the files [{kind, name, bytes}] a run of its own
//                 directory plays; label); resolves to its exit code once its files are
//                 written, null when it could not start
//   startShow(), stopShow()  the show; stopShow resolves once its last movie has ended
//   firstOfShow(seed)  the gallery movie the show of seed plays first
//   pictureShown(), pictureAtOffer()  the picture (64000 bytes) and palette (768) shown now,
//                 and when the take-over was last offered (null before)
//   keepLinkFiles()  "Keep these files" for the link that played
//   screenText()  what the text console holds now (as the script's dump-text writes it)
//   pixel(x, y)   the emulated screen's pixel as [r, g, b]
//   files(dir)    [{name, size}] in a directory of the program's (the stored files: /dos)
//   readFile(name)  a file of the last start's directory (bytes, or null)
//   memory()      {inUse, total}: the program's heap in use, and the fixed wasm memory
//   mouse()       {x, y, buttons}: the mickeys the program has not read yet, the buttons held
//   computedImages  the images the program has computed (a field that reads the program)

export const callNames = ['start', 'startShow', 'stopShow', 'firstOfShow', 'pictureShown',
  'pictureAtOffer', 'keepLinkFiles', 'screenText', 'pixel', 'files', 'readFile', 'memory',
  'mouse', 'computedImages'];

// What noted() may set: the page's latest line or thing of each kind.
const notes = ['message', 'fileNote', 'storeNote', 'lastLink', 'lastCapture', 'keyboardLock'];
const runKinds = ['stored', 'script', 'link'];
const fronts = ['show', 'poster', ''];

const frozen = (value) => (value && typeof value === 'object' ? Object.freeze(value) : value);

export function createState() {
  const s = {
    ready: false,
    running: false,
    runKind: '',
    label: '',
    lastStart: null,
    outputs: frozen({}),
    stdout: '',
    stderr: '',
    ended: false,
    exitCode: null,
    status: null,
    movieKept: null,
    kept: null,
    showing: false,
    show: null,
    showSeed: 0,
    front: '',
    posters: 0,
    posterFrames: frozen({}),
    postersDone: false,
    message: '',
    fileNote: '',
    storeNote: '',
    storing: 0,
    lastLink: null,
    lastCapture: null,
    keyboardLock: null,
  };

  const view = {};
  for (const name of Object.keys(s)) {
    Object.defineProperty(view, name, { enumerable: true, get: () => s[name] });
  }
  Object.defineProperty(view, 'scriptRun', {
    enumerable: true,
    get: () => s.running && s.runKind === 'script',
  });
  Object.freeze(view);

  return {
    state: view,

    // The page has started.
    pageReady() {
      s.ready = true;
    },

    // A run takes the program, before its files are read: false (and nothing changes) while a
    // run or the show is on.
    claimRun(kind, label) {
      if (!runKinds.includes(kind)) throw new Error('no such run: ' + kind);
      if (s.running || s.showing) return false;
      s.running = true;
      s.runKind = kind;
      s.label = label || '';
      return true;
    },

    // The claimed run starts in dir with the words args: what the last one left goes.
    runStarts(args, dir) {
      s.lastStart = frozen({ args: frozen(args.slice()), dir });
      s.outputs = frozen({});
      s.stdout = '';
      s.stderr = '';
      s.ended = false;
      s.exitCode = null;
      s.status = null;
      s.kept = null;
      s.movieKept = null;
    },

    // The start has ended with code (also one that never ran: a script in the address that
    // cannot be read).
    runEnds(code) {
      s.running = false;
      s.status = null;
      s.label = '';
      s.exitCode = code;
      s.ended = true;
    },

    // What the last run did with its movie: {line, file}.
    movieKept(kept) {
      s.movieKept = frozen({ ...kept });
    },

    // The running program's status ({title, movie, ...}); false (and nothing changes) while the
    // show plays, whose status says which movie plays.
    statusShown(status) {
      if (s.showing) return false;
      s.status = frozen({ ...status });
      return true;
    },

    printed(stream, text) {
      if (stream !== 'stdout' && stream !== 'stderr') throw new Error('no such stream: ' + stream);
      s[stream] += text;
    },

    outputWritten(path, bytes) {
      s.outputs = frozen({ ...s.outputs, [path]: bytes });
    },

    // The recording in progress was kept: {name, length}.
    recordingKept(kept) {
      s.kept = frozen({ ...kept });
    },

    // The show takes the program: false (and nothing changes) while a run or the show is on.
    showStarts() {
      if (s.running || s.showing) return false;
      s.showing = true;
      s.front = 'show';
      return true;
    },

    // The show's movie now starting.
    showPlays(movie) {
      if (s.showing) s.show = frozen({ ...movie });
    },

    showEnds() {
      s.showing = false;
      s.show = null;
      s.front = '';
    },

    showSeeded(seed) {
      s.showSeed = seed;
    },

    // What the front shows; 'show' only with the show.
    frontShows(front) {
      if (!fronts.includes(front) || (front === 'show') !== s.showing) {
        throw new Error('the front cannot show ' + JSON.stringify(front) + ' now');
      }
      s.front = front;
    },

    posterDrawn(name, frame) {
      s.posterFrames = frozen({ ...s.posterFrames, [name]: frame });
      s.posters++;
    },

    postersDone() {
      s.postersDone = true;
    },

    // A piece of the page's work on the stored files begins (+1) or is complete (-1).
    storeWork(step) {
      if (step !== 1 && step !== -1) throw new Error('store work goes by one');
      if (s.storing + step < 0) throw new Error('no store work to complete');
      s.storing += step;
    },

    // The page's latest line or thing of a kind (notes).
    noted(what, value) {
      if (!notes.includes(what)) throw new Error('no such note: ' + what);
      s[what] = value;
    },
  };
}

// window.vortanex: the state's fields, read-only, with the calls (callNames, each given; a
// getter for computedImages).
export function automation(view, calls) {
  const given = Object.getOwnPropertyDescriptors(calls);
  const names = Object.keys(given);
  const missing = callNames.filter((n) => !names.includes(n));
  const unknown = names.filter((n) => !callNames.includes(n));
  if (missing.length || unknown.length) {
    throw new Error('the automation calls differ: missing ' + missing + '; unknown ' + unknown);
  }
  const fields = {};
  for (const name of Object.keys(view)) {
    if (given[name]) throw new Error(name + ' is a field of the state');
    fields[name] = { enumerable: true, get: () => view[name] };
  }
  for (const d of Object.values(given)) {
    d.enumerable = true;
    d.configurable = false;
    if ('value' in d) d.writable = false;
  }
  return Object.freeze(Object.defineProperties({}, { ...fields, ...given }));
}

// The page's one state.
export const {
  state, pageReady, claimRun, runStarts, runEnds, movieKept, statusShown, printed,
  outputWritten, recordingKept, showStarts, showPlays, showEnds, showSeeded, frontShows,
  posterDrawn, postersDone, storeWork, noted,
} = createState();
