// export.js -- the page's Export control: the movie now loaded or just recorded as an animated
// GIF or a lossless WebP, made by the program's own export (`vortanex --export`, built for the
// page as vortanex-export.wasm and run in a worker, export-worker.js), with a progress bar, the
// file offered as a download. Self-contained: vxExport.mount(element, source) places it, where
// source() gives the movie to export, {files: [{name, bytes}], args: [MOVIE, PALETTE, RAW]}, or
// null when there is none. vxExport.last is the latest export's outcome (for the tests).
(function () {
  'use strict';

  const formats = [
    { value: 'gif', label: 'GIF' },
    { value: 'webp', label: 'WebP (lossless)' },
  ];
  const types = { gif: 'image/gif', webp: 'image/webp' };

  // The file's name: the movie's without its extension, with the format's.
  function outputName(movie, format) {
    const base = String(movie).replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '') || 'vortanex';
    return base + '.' + format;
  }

  // One export: resolves to {code, name, bytes (null on failure), line}. onProgress(done,
  // expected) as the frames are shown; cancel() ends it (code null).
  function run(movie, format, onProgress) {
    const name = outputName(movie.args[0], format);
    const worker = new Worker('export-worker.js');
    let settle;
    const done = new Promise((resolve) => {
      settle = (outcome) => {
        worker.terminate();
        settle = () => {};
        resolve(outcome);
      };
    });
    worker.onmessage = (e) => {
      const m = e.data;
      if (m.kind === 'progress') {
        onProgress(m.done, m.expected);
        return;
      }
      const lines = m.stderr.split('\n').filter(Boolean);
      // The program's last line: its summary, or why nothing was exported.
      const line = (lines[lines.length - 1] || '').replace(/^vortanex: (\/out\/)?/, '');
      settle({ code: m.code, name, bytes: m.code === 0 ? m.bytes : null, line });
    };
    worker.onerror = (e) => {
      e.preventDefault();
      settle({ code: 3, name, bytes: null, line: 'The export stopped: ' + e.message });
    };
    worker.postMessage({ files: movie.files, args: movie.args, out: name });
    return { done, cancel: () => settle({ code: null, name, bytes: null, line: '' }) };
  }

  function element(tag, props) {
    return Object.assign(document.createElement(tag), props || {});
  }

  function mount(box, source) {
    const format = element('select', { title: 'The export\'s format' });
    format.setAttribute('aria-label', 'Export format');
    for (const f of formats) format.append(element('option', { value: f.value, textContent: f.label }));
    const button = element('button', {
      type: 'button',
      textContent: 'Export',
      title: 'The movie now loaded or just recorded, as the program exports it',
    });
    const bar = element('progress', { max: 1, value: 0, hidden: true });
    const note = element('span', { className: 'note' });
    note.setAttribute('role', 'status');
    const link = element('a', { hidden: true });
    box.classList.add('vx-export');
    box.append(format, button, bar, note, link);

    let current = null;  // the export under way
    let url = null;
    const offer = (outcome) => {
      if (url) URL.revokeObjectURL(url);
      url = URL.createObjectURL(new Blob([outcome.bytes], { type: types[format.value] }));
      link.href = url;
      link.download = outcome.name;
      link.textContent = 'Download ' + outcome.name;
      link.hidden = false;
    };

    button.addEventListener('click', async () => {
      if (current) {
        current.cancel();
        return;
      }
      const movie = source();
      link.hidden = true;
      if (!movie) {
        note.textContent = 'Play or record a movie first: the export makes the last one.';
        return;
      }
      const chosen = format.value;
      const name = outputName(movie.args[0], chosen);
      button.textContent = 'Stop';
      format.disabled = true;
      bar.hidden = false;
      bar.removeAttribute('value');  // under way, the frames not counted yet
      note.textContent = 'Exporting ' + name + '\u2026';
      vxExport.running = true;
      current = run(movie, chosen, (done, expected) => {
        if (expected > 0) {
          bar.value = Math.min(1, done / expected);
          note.textContent = 'Exporting ' + name + ': ' + done + ' of ' + expected + ' frames';
        } else {
          note.textContent = 'Exporting ' + name + ': ' + done + ' frames';
        }
      });
      const outcome = await current.done;
      current = null;
      vxExport.running = false;
      button.textContent = 'Export';
      format.disabled = false;
      bar.hidden = true;
      if (outcome.code === null) note.textContent = 'Export stopped; nothing exported.';
      else note.textContent = outcome.line;
      if (outcome.bytes) offer(outcome);
      vxExport.last = outcome;
    });
  }

  const vxExport = (window.vxExport = { formats, outputName, run, mount, running: false, last: null });
})();
