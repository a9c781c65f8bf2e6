// page.js -- the VORTANEX page: runs the program (vortanex.js / .wasm) in the canvas, gives it
// the page's keys, mouse and frame times, keeps its DOS files in the browser (store.js), and
// offers the window's host features as page controls. window.vortanex is the page's automation
// interface.
//
// Sections: state and helpers; the program's side (waits, picture, PNG); keys and mouse;
// picture layout; files; runs; share links; screenshot and capture; key panel; the front (the
// show, the gallery, the take-over); start-up.
(function () {
  'use strict';

  // ---- State and helpers ----------------------------------------------------------------

  const $ = (id) => document.getElementById(id);
  const canvas = $('picture');
  const ctx = canvas.getContext('2d');
  const source = document.createElement('canvas');  // the emulated screen, 1:1
  source.width = 320;
  source.height = 200;
  const sourceCtx = source.getContext('2d');
  const middle = document.createElement('canvas');  // its whole-multiple enlargement
  const middleCtx = middle.getContext('2d');

  const query = new URLSearchParams(location.search);
  const fragment = location.hash.replace(/^#/, '');
  const fragmentParams = new URLSearchParams(fragment);
  const dosDir = '/dos';
  const runDir = '/run';
  const scriptFile = '/script.txt';  // a script run's script, outside the run's directory

  let Module = null;
  let running = false;
  let scriptRun = false;
  let lastStart = null;  // {args, dir}: the movie, palette and RAW of the last start
  let keyWake = null;
  let lastTime = 0;
  let drawPending = false;
  let pointerLocked = false;
  let hostKeyIds = {};  // KeyboardEvent.code -> the program's neutral host key id
  let showing = false;  // the show plays (vx_show), between the user's runs

  const vortanex = (window.vortanex = {
    outputs: {},
    ended: false,
    exitCode: null,
    stdout: '',
    stderr: '',
    ready: false,
    message: '',
    get computedImages() {
      return Module ? Module._vx_computed_images() >>> 0 : 0;
    },
    get running() {
      return running;
    },
    get showing() {
      return showing;
    },
    show: null,  // the show's movie now playing: {position, gallery, title, seed}
    posters: 0,  // the gallery's posters drawn so far
    posterFrames: {},  // gallery name -> the frame of the movie its poster shows
    postersDone: false,  // the posters' program has done its work and gone
    front: '',  // what the front shows: 'show', 'poster' (reduced motion, the flash notice)
    startShow: () => startShow(),
    stopShow: () => stopShow(),
    // The gallery movie the show of seed plays first.
    firstOfShow: (seed) => Module.UTF8ToString(Module._vx_show_first(seed)),
    // The picture (64000 bytes) and palette (768) shown now, and when the take-over was offered.
    pictureShown: () => pictureShown(),
    pictureAtOffer: () => shownAtOffer,
    start: (args, options) => start(args || '', options || {}),
    // What the text console holds now (as the script's dump-text writes it).
    screenText: () => (Module ? Module.UTF8ToString(Module._vx_dump_text()) : ''),
    // The emulated screen's pixel at (x, y) as [r, g, b].
    pixel: (x, y) => Array.from(sourceCtx.getImageData(x, y, 1, 1).data.slice(0, 3)),
    files: (dir) => listFiles(dir),
    // A file of the last run's directory (the stored files, or a script run's copy of them).
    readFile(name) {
      const dir = lastStart ? lastStart.dir : dosDir;
      try {
        return Module.FS.readFile(dir + '/' + name);
      } catch (e) {
        return null;
      }
    },
    lastCapture: null,
    // The program's heap: bytes in use, and the fixed wasm memory.
    memory: () => ({ inUse: Module._vx_heap_in_use() >>> 0, total: Module.HEAPU8.length }),
    storing: 0,  // the page's work on the stored files not yet complete
    kept: null,  // {name, length}: the recording in progress as last kept in IndexedDB
    fileNote: '',  // the page's latest line about the files (kept as, not kept)
    storeNote: '',  // where the browser keeps no files for the page: the line that says so
    keepLinkFiles: () => keepLinkFiles(),
    movieKept: null,  // {line, file}: what the last run did with its movie (see showEnd)
    status: null,  // the running program's status (see page.status), null between runs
    keyboardLock: null,  // in full screen: 'asked', 'locked' (Esc is the program's) or 'refused'
    // The PC mouse: the motion (mickeys) the program has not read yet, and the buttons held.
    mouse: () => ({
      x: Module._vx_mouse_counter(0),
      y: Module._vx_mouse_counter(1),
      buttons: Module._vx_mouse_counter(2),
    }),
  });

  function showMessage(text) {
    vortanex.message = text;
    const box = $('message');
    box.textContent = text;
    box.hidden = !text;
  }

  function setStatus(text) {
    $('status').textContent = text;
  }

  function now() {
    lastTime = Math.max(lastTime, performance.now());
    return lastTime;
  }

  function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function stamp() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' + two(d.getHours()) +
           two(d.getMinutes()) + two(d.getSeconds());
  }

  // ---- The program's side -------------------------------------------------------------------

  const channel = new MessageChannel();
  const turnWaiters = [];
  channel.port1.onmessage = () => {
    const wake = turnWaiters.shift();
    if (wake) wake(now());
  };

  const page = {
    now,
    // 0: the next animation frame; 1: a key or the timeout; 2: the next turn of the event loop.
    wait(kind, timeoutMs, wakeUp) {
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
    },
    present(pixels, w, h) {
      if (source.width !== w || source.height !== h) {
        source.width = w;
        source.height = h;
        layout();
      }
      const clamped = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length);
      sourceCtx.putImageData(new ImageData(clamped, w, h), 0, 0);
      if (!drawPending) {
        drawPending = true;
        requestAnimationFrame(draw);
      }
    },
    encodePng(rgb, w, h) {
      return pngOf(rgb, w, h);
    },
    output(path) {
      try {
        vortanex.outputs[path] = Module.FS.readFile(path);
      } catch (e) {
        vortanex.stderr += 'vortanex: output ' + path + ' not readable\n';
      }
    },
    // The program's status: the window's title for it, and its parts (movie, recording,
    // playing, paused, bufferFull, fileNote).
    status(json) {
      let status;
      try {
        status = JSON.parse(json);
      } catch (e) {
        return;
      }
      if (showing) return;  // the show's status says which movie plays (showMovie)
      vortanex.status = status;
      document.title = status.title;
      const said = status.title.replace(/^VORTANEX( - )?/, '') || 'running';
      setStatus(playingLabel ? playingLabel + ' \u00b7 ' + said : said);
    },
    // The show's movie now starting.
    showMovie(json) {
      try {
        showMovieStarted(JSON.parse(json));
      } catch (e) {
        // not the show's
      }
    },
  };

  // An RGB picture as PNG through the browser's own encoder.
  function pngOf(rgb, w, h) {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const rgba = new Uint8ClampedArray(w * h * 4);
    for (let i = 0, j = 0; i < w * h; i++, j += 3) {
      rgba[i * 4] = rgb[j];
      rgba[i * 4 + 1] = rgb[j + 1];
      rgba[i * 4 + 2] = rgb[j + 2];
      rgba[i * 4 + 3] = 255;
    }
    c.getContext('2d').putImageData(new ImageData(rgba, w, h), 0, 0);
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

  // ---- Keys and mouse -----------------------------------------------------------------------

  const modifierBits = (e) =>
    (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
    (e.getModifierState && e.getModifierState('NumLock') ? 8 : 0);

  function wakeForKey() {
    if (keyWake) keyWake();
  }

  // The window's host keys (the program's one rule for them), as page controls: never given to
  // the program. Ctrl+F1, the window's key help, shows and hides the key panel.
  function hostKey(e) {
    const id = hostKeyIds[e.code] || 0;
    if (!id) return false;
    const command = Module.UTF8ToString(Module._vx_host_command(id, modifierBits(e)));
    const once = (act) => {
      if (!e.repeat) act();
      return true;
    };
    switch (command) {
      case 'fullScreen':
        return once(toggleFullScreen);
      case 'releaseMouse':
        if (document.pointerLockElement) document.exitPointerLock();
        return true;
      case 'screenshot':
        return once(screenshot);
      case 'capture':
        return once(toggleCapture);
      case 'keyHelp':
        return once(() => showKeyPanel($('keypanel').hidden));
      case 'swallowed':
        return true;
      default:
        return false;
    }
  }

  function onKeyDown(e) {
    if (!Module) return;
    if (hostKey(e)) {
      e.preventDefault();
      return;
    }
    const id = hostKeyIds[e.code] || 0;
    if (showing) {
      // A key in the picture during the show offers to take over; Tab still leaves the picture.
      if (e.code === 'Tab' || e.ctrlKey || e.metaKey || e.repeat) return;
      e.preventDefault();
      offerTakeOver();
      return;
    }
    if (!running || scriptRun) {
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

  function giveKey(hostKeyName, text) {
    if (!running || scriptRun) return;
    if (hostKeyName) {
      Module._vx_key(hostKeyIds[hostKeyName] || 0, 0);
    } else if (text) {
      Module._vx_text(text.codePointAt(0), 0, 0);
    }
    wakeForKey();
  }

  function giveAltDigit(digit) {
    if (!running || scriptRun) return;
    Module._vx_key(hostKeyIds['Digit' + digit] || 0, 4);
    wakeForKey();
  }

  canvas.addEventListener('keydown', onKeyDown);

  canvas.addEventListener('mousedown', (e) => {
    canvas.focus();
    if (showing) {
      e.preventDefault();
      offerTakeOver();
      return;
    }
    if (!pointerLocked) {
      if (running && !scriptRun && Module._vx_graphics() && canvas.requestPointerLock) {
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
    if (!pointerLocked || !running) return;
    const box = canvas.getBoundingClientRect();
    Module._vx_mouse_motion(e.movementX, e.movementY, box.width, box.height);
  });
  document.addEventListener('pointerlockchange', () => {
    pointerLocked = document.pointerLockElement === canvas;
    if (Module) Module._vx_mouse_captured(pointerLocked ? 1 : 0);
    $('mousenote').textContent = pointerLocked
      ? 'The mouse is captured: Esc or Ctrl+F10 releases it.'
      : 'A click on the picture captures the mouse (for the voxel views); Esc or Ctrl+F10 releases it.';
  });
  window.addEventListener('blur', () => {
    if (document.pointerLockElement) document.exitPointerLock();
  });

  // ---- Picture layout -----------------------------------------------------------------------

  // The picture at 4:3, as large as the screen area allows, in device pixels, and the blocks of
  // its first, whole-number step: the window's rules for both (host/picture_layout.h).
  let blocks = { x: 1, y: 1 };
  function layout() {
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
    drawPicture();
    if (afterPicture) setTimeout(runAfterPicture);
  }

  // What the page leaves until a run's first picture is on the screen (the posters' program and
  // the gallery's share links, which would compete with the run's start for the processor): run
  // at that picture, or when the run ends without one; at once when nothing runs.
  let afterPicture = null;
  function whenPictureShown(work) {
    afterPicture = work;
    if (!running && !showing) runAfterPicture();
  }
  function runAfterPicture() {
    const work = afterPicture;
    afterPicture = null;
    if (work) work();
  }

  function drawPicture() {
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
  // In full screen the keyboard lock gives Esc to the program (the browser's way out of full
  // screen is then holding Esc); vortanex.keyboardLock says how it went.
  document.addEventListener('fullscreenchange', () => {
    $('full').setAttribute('aria-pressed', document.fullscreenElement ? 'true' : 'false');
    const keyboard = navigator.keyboard;
    if (document.fullscreenElement && keyboard && keyboard.lock) {
      vortanex.keyboardLock = 'asked';
      keyboard.lock(['Escape']).then(
        () => {
          if (document.fullscreenElement) vortanex.keyboardLock = 'locked';
        },
        () => {
          vortanex.keyboardLock = 'refused';
        });
    } else if (!document.fullscreenElement) {
      if (keyboard && keyboard.unlock) keyboard.unlock();
      vortanex.keyboardLock = null;
    }
    requestAnimationFrame(layout);
  });

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    const r = $('screen').requestFullscreen();
    if (r && r.then) r.then(() => canvas.focus(), () => {});
  }

  // ---- Files (the program's file system, kept in the browser by store.js) -------------------

  // The program works on the stored files in its in-memory file system (/dos). The page keeps
  // each file in the browser on its own, over what it last saw stored under its name: a file
  // another tab has saved meanwhile stays, and this page's goes under a fallback name, as the
  // program saves a movie whose name was taken during its run. Other tabs' saves come into /dos
  // as they are told, and all of them at each start.
  const sameBytes = vxStore.sameBytes;
  let store = null;               // null: the browser keeps no files for the page
  const known = new Map();        // name -> the bytes this page last saw stored under it
  const notedUnkept = new Map();  // name -> the bytes the page said it could not keep
  const together = new Map();     // name -> the names of the files not kept yet that go with it
  const keptInstead = new Map();  // name -> the fallback name its file was kept as, this run
  let storeQueue = Promise.resolve();
  let sealedModes = null;         // while a script run runs: [path, mode] made read-only

  // The page's work on the store, one piece after the other; vortanex.storing counts it.
  function queued(work) {
    vortanex.storing++;
    const done = storeQueue.then(work).catch((e) => console.warn(e)).finally(() => {
      vortanex.storing--;
    });
    storeQueue = done;
    return done;
  }

  const dosPath = (name) => dosDir + '/' + name;

  function dosRead(name) {
    try {
      return Module.FS.readFile(dosPath(name));
    } catch (e) {
      return undefined;
    }
  }

  function dosHas(name) {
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

  function dosWrite(name, bytes) {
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
  function placeLocally(name, bytes) {
    const mine = dosRead(name);
    const free = mine === undefined || sameBytes(mine, bytes);
    const at = free ? name : vxStore.fallbackName(name, dosHas);
    if (at) dosWrite(at, bytes);
    return at;
  }

  // The page's line about the files, the latest event's (several lines of one event together).
  function noteFiles(lines) {
    if (!lines.length) return;
    const note = $('filenote');
    note.textContent = lines.join(' ');
    note.hidden = false;
    vortanex.fileNote = note.textContent;
  }

  // Said once, where the browser keeps nothing for the page: it runs, and files go at reload.
  function noteNoStore(why) {
    const note = $('storenote');
    note.textContent = 'Files will not be kept in this browser: ' + why +
                       '. Download the ones you want to keep.';
    note.hidden = false;
    vortanex.storeNote = note.textContent;
  }

  // Keeps files ([{name, bytes, seen, ownInDos}]) together, all of them or none: each as name
  // over what the page saw stored there (seen), or under a fallback name where another tab has
  // stored something else; /dos and known follow. ownInDos: /dos holds these bytes under name
  // already (a change of a file of /dos). Files the store cannot take stay in /dos, to download,
  // and are kept together later (together). Resolves {kept, why, names: where each went}.
  async function saveTogether(entries) {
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
  function notKeptLine(names, why) {
    const one = names.length === 1;
    const listed = one ? names[0] : names.slice(0, -1).join(', ') + ' and ' + names.at(-1);
    return listed + (one ? ' is' : ' are') + ' not kept: ' + why + '. ' +
           (one ? 'It stays' : 'They stay') + ' here until the page is closed: download ' +
           (one ? 'it' : 'them') + ' to keep ' + (one ? 'it' : 'them') + '.';
  }

  // How a file went in: "A.MOV", or "A.MOV as VXSAVE01.MOV (A.MOV is another file)".
  function keptAs(name, at) {
    return at === name ? name : name + ' as ' + at + ' (' + name + ' is another file)';
  }

  // Keeps every file of /dos that differs from what is stored, each on its own, or with the
  // files it came with (together: a take-over's picture and palette, a link's files, the files
  // opened to play together). Files the
  // store could not take are tried again only when retry is set (after a deletion has made
  // room): a write the browser refuses can use up its room for a while, and others' writes come
  // first. then(), when given, is called when they are written.
  function storeChanges(retry, then) {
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
  function refresh(names) {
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

  function listFiles(dir) {
    const FS = Module.FS;
    const at = dir || dosDir;
    return FS.readdir(at)
      .filter((n) => n !== '.' && n !== '..' && FS.isFile(FS.stat(at + '/' + n).mode))
      .sort()
      .map((n) => ({ name: n, size: FS.stat(at + '/' + n).size }));
  }

  function renderFiles() {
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

  function keepRecording() {
    if (!Module || !running || runKind !== 'stored' || !store || !runId) return;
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
      if (ok) vortanex.kept = { name, length };
    });
  }

  // At each picture: a recording that has moved on since its last record is kept again.
  function keepGrowingRecording() {
    if (!running || runKind !== 'stored' || keepWriting) return;
    const position = Module._vx_recording_position() >>> 0;
    if (position !== 0 && position !== keptPosition) keepRecording();
  }

  function restoreRecordings() {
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
        dosWrite(r.name, r.bytes);
        known.set(r.name, r.bytes);
        lines.push(r.name === r.wanted
          ? 'A recording that did not end is kept as ' + r.name + '.'
          : 'A recording of ' + r.wanted + ' that did not end is kept as ' + r.name + ' (' +
            r.wanted + ' is another file).');
      }
      noteFiles(lines);
      offerRecordings(waiting);
      if (restored.length) renderFiles();
    });
  }

  // The recordings of runs that went which are not kept yet, each to download.
  function offerRecordings(recordings) {
    const offer = $('waiting');
    offer.textContent = '';
    for (const r of recordings) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = 'Download ' + r.name;
      b.dataset.file = r.name;
      b.onclick = () => download(r.bytes, r.name, 'application/octet-stream');
      offer.appendChild(b);
    }
    offer.hidden = recordings.length === 0;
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
    if (running && runKind === 'stored' && store) storeChanges(false);
  }, 3000);

  // ---- Runs ---------------------------------------------------------------------------------

  function argumentsOf(text) {
    return String(text).trim().split(/\s+/).filter(Boolean);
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

  // A script run's outputs stay in its directory: everything else is read-only while it runs,
  // so an output elsewhere is refused as the program refuses a path it cannot write.
  function seal(keep) {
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

  function unseal() {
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

  let runKind = '';  // 'stored' (on the stored files), 'script' or 'link' (a directory of its own)
  let playingLabel = '';  // what the status says before the program's title ("Gallery: flight")

  async function start(argsText, options) {
    if (showing) await stopShow();
    if (!Module || running || showing) return null;
    running = true;  // taken at once: the store's work below comes first
    hideFront();
    playingLabel = options.label || '';
    const script = options.script || '';
    const fps = options.fps !== undefined ? options.fps : script ? -1 : 70;
    const kind = script ? 'script' : options.link ? 'link' : 'stored';
    runKind = kind;
    scriptRun = kind === 'script';
    $('run').disabled = true;
    showMessage('');
    // The other tabs' saves, and the recordings of runs that went without ending (the boot's
    // start has them from the boot itself, a moment before).
    if (!options.storeFresh) {
      await refresh();
      await restoreRecordings();
      await storeQueue;
    }
    const dir = kind === 'stored' ? dosDir : runDir;
    const before = kind === 'stored' ? null : prepareRunDir(options.link || []);
    const seenBefore = new Map(known);
    // The script goes to the program as a file: a script of any length, not on its stack.
    if (scriptRun) Module.FS.writeFile(scriptFile, script);
    if (kind === 'script') seal(runDir);
    if (kind === 'stored') {
      keptInstead.clear();
      runId = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
      releaseRun = vxStore.holdRun(runId);
    }
    Module.FS.chdir(dir);
    vortanex.outputs = {};
    vortanex.ended = false;
    vortanex.exitCode = null;
    vortanex.stdout = '';
    vortanex.stderr = '';
    lastStart = { args: argumentsOf(argsText), dir };
    vortanex.status = null;
    vortanex.kept = null;
    vortanex.movieKept = null;
    keptPosition = 0;
    canvas.focus();
    let code;
    try {
      code = await Module.ccall('vx_run', 'number', ['string', 'string', 'number'],
                                [argumentsOf(argsText).join(' '), scriptRun ? scriptFile : '', fps],
                                { async: true });
    } catch (e) {
      code = 3;
      showMessage('The program stopped: ' + (e && e.message ? e.message : e));
      // A program that stopped cannot run again: the next start has a new one, with the files.
      await renewProgram();
    }
    unseal();
    try {
      if (scriptRun) Module.FS.unlink(scriptFile);
    } catch (e) {
      // no script file left
    }
    running = false;
    runAfterPicture();  // a run that ended without a picture holds nothing up
    scriptRun = false;
    $('run').disabled = false;
    if (document.pointerLockElement) document.exitPointerLock();
    vortanex.status = null;
    document.title = 'VORTANEX';
    playingLabel = '';
    showEnd(code, dir);
    let saved = Promise.resolve();
    if (kind === 'stored') {
      const id = runId;
      const release = releaseRun;
      runId = '';
      // A movie the store kept under a fallback name (another tab saved one of its name, and
      // this tab was not told in time; written now or at a keep during the run): the status
      // names the file it is in.
      const kept = vortanex.movieKept;
      const movedAside = () => {
        const at = kept.file && keptInstead.get(kept.file.toUpperCase());
        if (at && vortanex.movieKept === kept && !running) {
          showKept({ line: 'Movie saved as ' + at, file: at }, code, dir);
        }
      };
      saved = storeChanges(false, movedAside).then(() => store && store.dropPending(id))
        .finally(release);
    } else if (kind === 'link') {
      saved = keepRunWrites(before, seenBefore);
    }
    renderFiles();
    vortanex.exitCode = code;
    vortanex.ended = true;
    await saved;
    return code;
  }

  // The status after a run: its end, and what became of the movie it made, with the kept file's
  // download.
  function showEnd(code, dir) {
    let kept = { line: '', file: '' };
    try {
      kept = JSON.parse(Module.ccall('vx_movie_kept', 'string', [], []));
    } catch (e) {
      kept = { line: '', file: '' };
    }
    showKept(kept, code, dir);
  }

  function showKept(kept, code, dir) {
    vortanex.movieKept = kept;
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
  $('end').addEventListener('click', () => {
    giveKey('Escape');
    canvas.focus();
  });

  // ---- Share links --------------------------------------------------------------------------

  // The bytes of the file a start's argument names, as the program finds it from the start's
  // directory (a path reaches another folder: /gallery/PLASMAS.MOV), or null.
  function startFile(arg) {
    if (!lastStart || !arg || arg === '-') return null;
    const path = textCall(Module._vx_start_file, [lastStart.dir, arg]);
    return path ? Module.FS.readFile(path) : null;
  }

  // A call of the program's that takes and gives texts, also while a run waits (a ccall would
  // wait for the run's end then): the texts in the program's memory for the call.
  function textCall(fn, texts) {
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

  const ownName = (arg) => arg.replace(/^.*[\\/]/, '');

  // The movie of the last start (recorded or played), with the palette and RAW it used, each
  // under its own name.
  function shareFiles() {
    if (!lastStart) return null;
    const [movie, palette, raw] = lastStart.args;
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
  function exportMovie() {
    if (!lastStart || !lastStart.args.length) return null;
    const FS = Module.FS;
    const dir = lastStart.dir;
    const upper = (n) => n.replace(/[a-z]/g, (c) => c.toUpperCase());
    let files = listFiles(dir)
      .map((f) => ({ name: f.name, bytes: FS.readFile(dir + '/' + f.name) }));
    const args = lastStart.args.slice();
    const recorded = running ? Module._vx_recording_so_far() : 0;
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
  function offerFiles(files) {
    const offer = $('sharefiles');
    offer.textContent = '';
    for (const f of files) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = 'Download ' + f.name;
      b.dataset.file = f.name;
      b.onclick = () => download(f.bytes, f.name, 'application/octet-stream');
      offer.appendChild(b);
    }
    offer.hidden = files.length === 0;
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
      link = location.href.split('#')[0].split('?')[0] + '#' + (await vxShare.encode(files));
    } catch (e) {
      note.textContent = 'No link: ' + e.message + '. Download the files instead.';
      offerFiles(files);
      return null;
    }
    vortanex.lastLink = link;
    const names = files.map((f) => f.name).join(', ');
    if (link.length > longestLinkToCopy) {
      note.textContent = 'The link for ' + names + ' is ' + link.length +
          ' characters, too long to pass on well: download the files instead.';
      offerFiles(files);
      return link;
    }
    try {
      if (!navigator.clipboard || !window.isSecureContext) throw new Error('no clipboard');
      await navigator.clipboard.writeText(link);
      note.textContent = 'Link copied (' + link.length + ' characters): ' + names + '.';
    } catch (e) {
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
  async function playShared(text, options = {}) {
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
    await start(args.join(' '), { link: files, storeFresh: options.storeFresh });
    offerToKeep(files);
  }

  // The start of a movie with its palette and RAW ({M, P, R}: names).
  function startArguments(byKind) {
    return [byKind.M, byKind.P || (byKind.R ? '-' : ''), byKind.R || ''].filter(Boolean);
  }

  let linkFiles = null;  // the files of the link that played, until they are kept

  function offerToKeep(files) {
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
  function keepLinkFiles() {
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

  // ---- Screenshot and capture ---------------------------------------------------------------

  async function screenshot() {
    const bytes = await canvasPng(source);
    if (bytes) download(bytes, 'vortanex-' + stamp() + '.png', 'image/png');
    return bytes;
  }
  $('shot').addEventListener('click', screenshot);

  let recorder = null;
  function toggleCapture() {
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
      vortanex.lastCapture = { size: blob.size, type: blob.type, durationMs, blob };
      download(bytes, 'vortanex-' + stamp() + '.webm', 'video/webm');
    };
    recorder.start(250);
    button.setAttribute('aria-pressed', 'true');
    button.textContent = 'Stop recording';
  }
  $('record').addEventListener('click', toggleCapture);
  $('full').addEventListener('click', toggleFullScreen);

  // ---- Key panel (from the program's key bindings and order catalogue) -----------------------

  function buildKeyPanel() {
    const panel = $('keypanel');
    panel.textContent = '';
    let keys = [];
    try {
      keys = JSON.parse(Module.ccall('vx_key_panel', 'string', [], []));
    } catch (e) {
      keys = [];
    }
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

  function showKeyPanel(show) {
    $('keypanel').hidden = !show;
    $('keys').setAttribute('aria-expanded', show ? 'true' : 'false');
    layout();
  }
  $('keys').addEventListener('click', () => showKeyPanel($('keypanel').hidden));

  // ---- The front: the show, the gallery, the take-over --------------------------------------

  // Opened without a start, the page plays the show: the gallery in an order of the seed's, then
  // movies composed from it, without end (vx_show, the program's own show). Before the first
  // show the page says once that the pictures flash; with reduced motion it shows a poster and
  // waits for Play. A click or a key in the picture during the show offers to take over.
  const galleryDir = '/gallery';
  const flashNoticeKey = 'vortanex.flashNotice';
  let gallery = [];  // [{name, movie, palette, image, description, frames}]
  let showEnded = Promise.resolve();
  const showSeedText = query.get('show');
  const showSeed = showSeedText !== null && /^\d{1,15}$/.test(showSeedText)
    ? Number(showSeedText)
    : Math.floor(Math.random() * 1000000);
  vortanex.showSeed = showSeed;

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
  // index: the index's bytes as fetched (the boot asks for them while the program loads).
  async function loadGallery(index) {
    const FS = Module.FS;
    try {
      FS.mkdir(galleryDir);
      FS.writeFile(galleryDir + '/gallery.txt', await index);
      // (textCall: a start of the address's may be under way)
      const list = JSON.parse(textCall(Module._vx_gallery, []));
      if (!Array.isArray(list)) throw new Error('its index, ' + list.error);
      const names = new Set();
      for (const e of list) {
        for (const n of [e.movie, e.palette, e.image]) if (n !== '-') names.add(n);
      }
      await Promise.all([...names].map(async (n) => {
        FS.writeFile(galleryDir + '/' + n, await fetchBytes('gallery/' + n));
      }));
      gallery = JSON.parse(textCall(Module._vx_gallery, []));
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
    }
  }

  // Each gallery entry's share link on its anchor (its files packed as a link packs them: work
  // the boot leaves until its start's first picture is shown).
  function linkGallery() {
    for (const entry of gallery) {
      const link = document.querySelector(`#gallerylist a[data-link="${CSS.escape(entry.name)}"]`);
      if (!link) continue;
      galleryLink(entry).then((href) => {
        link.href = href;
      }, () => {});
    }
  }

  async function galleryLink(entry) {
    return location.href.split('#')[0].split('?')[0] + '#' +
           (await vxShare.encode(galleryFiles(entry)));
  }

  async function copyGalleryLink(entry, anchor) {
    const note = $('gallerynote');
    const link = anchor.href || (await galleryLink(entry));
    try {
      if (!navigator.clipboard || !window.isSecureContext) throw new Error('no clipboard');
      await navigator.clipboard.writeText(link);
      note.textContent = 'The link to ' + entry.name + ' is copied (' + link.length +
                         ' characters).';
    } catch (e) {
      note.textContent = 'Copy the link to ' + entry.name +
                         ' from its "Share link" (the browser\'s menu on it).';
    }
    vortanex.lastLink = link;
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

  function makePosters() {
    const done = () => {
      vortanex.postersDone = true;
    };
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
        vortanex.posterFrames[entry.name] = m.frame;
        drawPoster(entry, m.picture);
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

  function drawPoster(entry, vga) {
    const image = pictureImage(vga);
    posterImages.set(entry.name, image);
    const li = document.querySelector('#gallerylist li[data-name="' + entry.name + '"]');
    if (li) li.querySelector('canvas').getContext('2d').putImageData(image, 0, 0);
    vortanex.posters++;
    if (vortanex.front === 'poster') showFrontPoster();
  }

  // The front's poster in the picture: the first movie of the show.
  function showFrontPoster() {
    const first = vortanex.firstOfShow(showSeed);
    const image = posterImages.get(first) || posterImages.values().next().value;
    if (!image || showing || running) return;
    if (source.width !== 320 || source.height !== 200) {
      source.width = 320;
      source.height = 200;
      layout();
    }
    sourceCtx.putImageData(image, 0, 0);
    draw();
  }

  function openFront() {
    const reduced = window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches;
    const seen = flashNoticeSeen();
    if (!reduced && seen) {
      startShow();
      return;
    }
    vortanex.front = 'poster';
    $('flashnote').hidden = seen;
    $('front').hidden = false;
    setStatus(reduced ? 'The show waits for Play (reduced motion).' : 'The show waits for Play.');
    showFrontPoster();
  }

  function hideFront() {
    $('front').hidden = true;
    $('takeover').hidden = true;
    if (vortanex.front === 'poster') vortanex.front = '';
  }

  $('frontplay').addEventListener('click', () => {
    rememberFlashNotice();
    startShow();
  });

  async function startShow() {
    if (!Module || running || showing) return;
    rememberFlashNotice();
    hideFront();
    showing = true;
    vortanex.front = 'show';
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
    showing = false;
    runAfterPicture();
    vortanex.show = null;
    vortanex.front = '';
    $('takeover').hidden = true;
    $('showbutton').textContent = 'Show';
    for (const li of document.querySelectorAll('#gallerylist li')) li.classList.remove('playing');
    document.title = 'VORTANEX';
    setStatus(code === 2 ? 'The show could not start.' : 'The show ended.');
    ended(code);
  }

  // Ends the show; resolves once its last movie has ended.
  function stopShow() {
    if (!showing) return showEnded;
    Module._vx_show_stop();
    wakeForKey();
    return showEnded;
  }

  function showMovieStarted(movie) {
    vortanex.show = movie;
    const entry = gallery.find((e) => e.name === movie.gallery);
    for (const li of document.querySelectorAll('#gallerylist li')) {
      li.classList.toggle('playing', li.dataset.name === movie.gallery);
    }
    const what = entry ? entry.name + ': ' + entry.description : movie.title;
    setStatus('Show ' + movie.seed + ' \u00b7 ' + what);
    document.title = 'VORTANEX - show: ' + movie.title;
  }

  $('showbutton').addEventListener('click', () => {
    if (showing) stopShow();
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
    return start(args, {});
  }

  let shownAtOffer = null;  // the picture shown when the take-over was offered

  function pictureShown() {
    const at = Module._vx_picture_shown();
    return Module.HEAPU8.slice(at, at + 64768);
  }

  function offerTakeOver() {
    if (!showing || !$('takeover').hidden) return;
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

  // ---- Start-up -----------------------------------------------------------------------------

  function makeProgram() {
    return createVortanex({
      vxPage: page,
      print: (text) => {
        vortanex.stdout += text + '\n';
      },
      printErr: (text) => {
        vortanex.stderr += text + '\n';
        console.warn(text);
      },
    });
  }

  // After the program stopped (out of memory, a fault): a new instance in its place, with the
  // files of the one that stopped, whose file system is still there to read.
  async function renewProgram() {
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

  async function boot() {
    // The store is opened and the gallery's index fetched while the program loads, the gallery's
    // files while the stored files are read: a start waits for the gallery, not for each of these
    // in turn. The show plays the gallery and a script or a link may name its files; a start of
    // the address's arguments that do not name its folder does not wait for them at all: its
    // gallery comes after its first picture.
    const storeOpened = vxStore.open();
    const galleryLater = query.has('args') && !fragment.startsWith('script=') &&
                         !vxShare.isShareFragment(fragment) && !/gallery/i.test(query.get('args'));
    const galleryIndex = () => fetchBytes('gallery/gallery.txt');
    const index = galleryLater ? null : galleryIndex();
    if (index) index.catch(() => {});  // its failure is loadGallery's
    Module = await makeProgram();
    const FS = Module.FS;
    FS.mkdir(dosDir);
    const galleryLoaded = galleryLater ? null : loadGallery(index);
    const opened = await storeOpened;
    store = opened.store;
    if (store) store.onChange((names) => refresh(names));
    else noteNoStore(opened.why);
    await refresh();
    await restoreRecordings();
    await storeQueue;
    FS.chdir(dosDir);
    renderFiles();
    hostKeyIds = JSON.parse(Module.ccall('vx_host_key_table', 'string', [], []));
    if (galleryLoaded) await galleryLoaded;
    buildKeyPanel();
    vxExport.mount($('export'), exportMovie);
    // A touch screen without a mouse (a phone opening a shared link): the key panel shows.
    const touchOnly = navigator.maxTouchPoints > 0 && window.matchMedia &&
                      !matchMedia('(any-pointer: fine)').matches;
    // Not over the front's show, which takes no keys: Create shows it.
    const front = !fragment.startsWith('script=') && !vxShare.isShareFragment(fragment) &&
                  !query.has('args');
    showKeyPanel(touchOnly && !front);
    vortanex.ready = true;

    // The start the boot makes has the stored files as the boot just read them. The posters'
    // program and the share links (and the gallery, see above) wait for its first picture.
    const args = query.get('args') || '';
    $('args').value = args;
    const fpsText = fragmentParams.get('fps') || query.get('fps');
    const fps = fpsText !== null && /^\d+$/.test(fpsText) ? Number(fpsText) : undefined;
    if (fragment.startsWith('script=')) {
      let script = '';
      try {
        const bytes = vxShare.fromBase64Url(fragmentParams.get('script') || '');
        script = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
      } catch (e) {
        showMessage('The script in the address is not base64url UTF-8 text. Nothing was started.');
        vortanex.exitCode = 2;
        vortanex.ended = true;
        linkGallery();
        return;
      }
      start(args, { script: script.length ? script : '\n', fps, storeFresh: true });
    } else if (vxShare.isShareFragment(fragment)) {
      playShared(fragment, { storeFresh: true });
    } else if (query.has('args')) {
      start(args, { fps, storeFresh: true });
    } else {
      openFront();
    }
    // The posters' program when the page has time to spare: at once beside a paced run (the
    // show, a start at 70 Hz), after a run on a free clock (a script's), which leaves none.
    whenPictureShown(async () => {
      if (galleryLater) await loadGallery(galleryIndex());
      linkGallery();
      if (window.requestIdleCallback) requestIdleCallback(() => makePosters());
      else makePosters();
    });
  }

  boot().catch((e) => showMessage('The page could not start: ' + (e && e.message ? e.message : e)));
})();
