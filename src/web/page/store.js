// store.js -- the page's files in the browser (IndexedDB): one record per file, each written on
// its own (or with the files that go with it, all or none) and only over what its writer last
// saw stored there; one record per run for a recording in progress; every tab of the page told
// of the others' writes.
//
//   database "vortanex", version 1
//   files:   file name -> Uint8Array, the file's bytes
//   pending: run id -> {name, bytes, beat}: a recording in progress as its end would save it,
//            beat the time it was last kept (ms since 1970)
(function (root) {
  'use strict';

  const dbName = 'vortanex';
  const channelName = 'vortanex-files';
  const runLockPrefix = 'vortanex-run-';
  // Where the browser has no locks: a run whose record was not kept for this long is gone.
  const pendingStaleMs = 5 * 60 * 1000;

  function sameBytes(a, b) {
    if (a === undefined || b === undefined) return a === b;
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) {
      if (a[i] !== b[i]) return false;
    }
    return true;
  }

  const isBytes = (value) => value instanceof Uint8Array;
  const fileName = (key) =>
    typeof key === 'string' && /^[^/\\]{1,64}$/.test(key) && key !== '.' && key !== '..';

  // The program's fallback for a movie it cannot save under its own name (VXSAVE01.MOV up to
  // VXSAVE99.MOV, the first free one), for any file: the same names with the file's extension.
  function fallbackName(name, taken) {
    const dot = name.lastIndexOf('.');
    const extension = dot > 0 ? name.slice(dot).toUpperCase() : '.MOV';
    for (let n = 1; n <= 99; n++) {
      const candidate = 'VXSAVE' + String(n).padStart(2, '0') + extension;
      if (!taken(candidate)) return candidate;
    }
    return null;
  }

  // Why a write was not kept, for the page's note.
  function whyNotKept(error) {
    if (error && error.name === 'QuotaExceededError') {
      return "the browser's storage for the page is full";
    }
    return 'the browser did not store it' +
           (error && error.message ? ' (' + error.message + ')' : '');
  }

  // A transaction's end as a promise: the value of result() once it is complete, or
  // {failed: error} when it was aborted (or could not begin). A transaction that only reads is
  // 'readonly': it waits for no write of another and commits nothing.
  function settle(db, stores, work, mode = 'readwrite') {
    return new Promise((resolve) => {
      let tx;
      let result;
      try {
        tx = db.transaction(stores, mode);
        result = work(tx);
      } catch (e) {
        resolve({ failed: e });
        return;
      }
      tx.oncomplete = () => resolve(result());
      tx.onabort = () => resolve({ failed: tx.error });
    });
  }

  // The requests' results once all have succeeded.
  const onSuccess = (request, then) => {
    request.onsuccess = () => then(request.result);
  };

  class Store {
    constructor(db) {
      this.db = db;
      // A newer page that upgrades the database gets it; this page stops keeping files.
      db.onversionchange = () => db.close();
      this.channel =
        typeof BroadcastChannel === 'function' ? new BroadcastChannel(channelName) : null;
    }

    // Calls listener(names) when another tab has written or deleted those files.
    onChange(listener) {
      if (!this.channel) return;
      this.channel.onmessage = (e) => {
        if (e.data && Array.isArray(e.data.names)) listener(e.data.names.filter(fileName));
      };
    }

    tell(names) {
      if (this.channel && names.length) this.channel.postMessage({ names });
    }

    // The stored files: Map name -> bytes (names only: every file when names is undefined).
    read(names) {
      return settle(this.db, ['files'], (tx) => {
        const found = new Map();
        const files = tx.objectStore('files');
        if (names) {
          for (const name of names) {
            onSuccess(files.get(name), (bytes) => {
              if (isBytes(bytes)) found.set(name, bytes);
            });
          }
        } else {
          const cursor = files.openCursor();
          cursor.onsuccess = () => {
            const at = cursor.result;
            if (!at) return;
            if (fileName(at.key) && isBytes(at.value)) found.set(at.key, at.value);
            at.continue();
          };
        }
        return () => found;
      }, 'readonly').then((r) => (r instanceof Map ? r : new Map()));
    }

    // Stores files ([{name, bytes, expected}]) together, in one transaction: all of them or, when
    // one cannot be stored, none. Each goes under its name where what is stored there now is what
    // its writer saw (expected; undefined: nothing, and taken(name) false), else under the first
    // fallback name that neither the store, taken() nor another of them has; so two tabs never
    // write over each other. Resolves {kept: true, files: [{name, moved, stored: what its own
    // name holds}]} (in order) or {kept: false, why}.
    writeAll(entries, taken) {
      const upper = (n) => n.toUpperCase();
      let refused = '';
      return settle(this.db, ['files'], (tx) => {
        const files = tx.objectStore('files');
        let result = null;
        const current = [];
        let read = 0;
        const place = (keys) => {
          const stored = new Set(keys.filter((k) => typeof k === 'string').map(upper));
          const placed = new Set();
          const out = [];
          for (let i = 0; i < entries.length; i++) {
            const { name, bytes, expected } = entries[i];
            const now = current[i];
            const ours = !placed.has(upper(name)) &&
                         (sameBytes(now, bytes) ||
                          (now === undefined ? !taken(name) : sameBytes(now, expected)));
            let at = name;
            if (!ours) {
              at = fallbackName(name, (n) => stored.has(upper(n)) || placed.has(upper(n)) ||
                                             taken(n));
              if (!at) {
                refused = entries.length > 1 ? 'every fallback name for ' + name + ' is taken'
                                             : 'every fallback name is taken';
                tx.abort();
                return;
              }
            }
            if (!sameBytes(now, bytes) || !ours) files.put(bytes, at);
            placed.add(upper(at));
            out.push(ours ? { name, moved: false } : { name: at, moved: true, stored: now });
          }
          result = { kept: true, files: out };
        };
        onSuccess(files.getAllKeys(), (keys) => {
          if (!entries.length) place(keys);
          entries.forEach((e, i) => {
            onSuccess(files.get(e.name), (bytes) => {
              current[i] = isBytes(bytes) ? bytes : undefined;
              if (++read === entries.length) place(keys);
            });
          });
        });
        return () => result;
      }).then((r) => {
        if (refused) return { kept: false, why: refused };
        if (r.failed !== undefined) return { kept: false, why: whyNotKept(r.failed) };
        this.tell(r.files.map((f) => f.name));
        return r;
      });
    }

    // Deletes name where it still holds what the page saw (expected). Resolves {removed} or
    // {removed: false, stored: what another tab put there meanwhile}.
    remove(name, expected) {
      return settle(this.db, ['files'], (tx) => {
        const files = tx.objectStore('files');
        let result = null;
        onSuccess(files.get(name), (current) => {
          current = isBytes(current) ? current : undefined;
          if (current === undefined || sameBytes(current, expected)) {
            files.delete(name);
            result = { removed: true };
          } else {
            result = { removed: false, stored: current };
          }
        });
        return () => result;
      }).then((r) => {
        if (r.failed !== undefined) return { removed: false, why: whyNotKept(r.failed) };
        if (r.removed) this.tell([name]);
        return r;
      });
    }

    // The recording of run id so far. Begun at once, so a write begun as the page goes away
    // can still complete. Resolves true when it is kept.
    keepPending(id, name, bytes) {
      return settle(this.db, ['pending'], (tx) => {
        tx.objectStore('pending').put({ name, bytes, beat: Date.now() }, id);
        return () => true;
      }).then((r) => r === true);
    }

    dropPending(id) {
      return settle(this.db, ['pending'], (tx) => {
        tx.objectStore('pending').delete(id);
        return () => true;
      });
    }

    // The recordings of runs that are gone (the tab closed or crashed before the run ended),
    // each saved under its name, or a fallback name when a file of that name is stored or
    // taken(name), and its record deleted. A recording that cannot be saved (every name taken,
    // the store refusing it) keeps its record, to be saved at a later call. Resolves [{wanted,
    // name, bytes}], name null (and why) for each recording that is not saved.
    async restorePending(taken) {
      // Nearly every start finds no record: a look that only reads first, no locks asked for.
      const count = await settle(this.db, ['pending'], (tx) => {
        let n = 0;
        onSuccess(tx.objectStore('pending').count(), (c) => {
          n = c;
        });
        return () => n;
      }, 'readonly');
      if (count === 0) return [];
      const alive = await liveRuns();
      const now = Date.now();
      const gone = (id, record) =>
        alive ? !alive.has(runLockPrefix + id) : !(record.beat > now - pendingStaleMs);
      const found = [];
      const r = await settle(this.db, ['files', 'pending'], (tx) => {
        const files = tx.objectStore('files');
        const pending = tx.objectStore('pending');
        onSuccess(pending.getAllKeys(), (ids) => {
          onSuccess(pending.getAll(), (records) => {
            onSuccess(files.getAllKeys(), (keys) => {
              const stored = new Set(keys.filter((k) => typeof k === 'string')
                                       .map((k) => k.toUpperCase()));
              ids.forEach((id, i) => {
                const record = records[i];
                const valid = record && fileName(record.name) && isBytes(record.bytes);
                if (valid && !gone(id, record)) return;
                if (!valid) {
                  pending.delete(id);
                  return;
                }
                const free = (n) => !stored.has(n.toUpperCase()) && !taken(n);
                const name = free(record.name)
                  ? record.name
                  : fallbackName(record.name, (n) => !free(n));
                found.push({ wanted: record.name, name, bytes: record.bytes });
                if (!name) return;  // its record waits for a free name
                pending.delete(id);
                files.put(record.bytes, name);
                stored.add(name.toUpperCase());
              });
            });
          });
        });
        return () => found;
      });
      const why = Array.isArray(r) ? '' : whyNotKept(r.failed);
      for (const f of found) {
        if (why) f.name = null;
        if (!f.name) f.why = why || 'its name and every fallback name are taken';
      }
      this.tell(found.filter((f) => f.name).map((f) => f.name));
      return found;
    }
  }

  // The names of the runs' locks held (or asked for) now in this browser, or null where there
  // are no locks.
  async function liveRuns() {
    if (!root.navigator || !navigator.locks || !navigator.locks.query) return null;
    try {
      const { held, pending } = await navigator.locks.query();
      return new Set(held.concat(pending || []).map((l) => l.name));
    } catch (e) {
      return null;
    }
  }

  // Holds the run's lock while the run lasts (release() ends it): another tab knows then that
  // its recording is not a left-over. Nothing where the browser has no locks.
  function holdRun(id) {
    let release = () => {};
    if (root.navigator && navigator.locks && navigator.locks.request) {
      const held = new Promise((r) => {
        release = r;
      });
      navigator.locks.request(runLockPrefix + id, () => held).catch(() => {});
    }
    return () => release();
  }

  // Opens the store: {store} or {store: null, why} where the browser keeps no files for the
  // page (no IndexedDB, storage blocked, the database refused).
  function open() {
    let factory = null;
    try {
      factory = root.indexedDB || null;
    } catch (e) {
      factory = null;
    }
    if (!factory) {
      return Promise.resolve({ store: null, why: 'it gives the page no storage' });
    }
    return new Promise((resolve) => {
      const refused = (e) => {
        if (e) console.warn('vortanex: no storage: ' + (e.message || e));
        resolve({ store: null, why: 'it refuses the page its storage' });
      };
      let request;
      try {
        request = factory.open(dbName, 1);
      } catch (e) {
        refused(e);
        return;
      }
      request.onupgradeneeded = () => {
        request.result.createObjectStore('files');
        request.result.createObjectStore('pending');
      };
      request.onsuccess = () => {
        try {
          resolve({ store: new Store(request.result) });
        } catch (e) {
          refused(e);
        }
      };
      request.onerror = () => refused(request.error);
    });
  }

  const api = { open, holdRun, sameBytes, fallbackName };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.vxStore = api;
})(typeof self !== 'undefined' ? self : this);
