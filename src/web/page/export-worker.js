// export-worker.js -- one export of the page, in a worker: the export module (vortanex-export.js,
// the program's own export for .gif and .webp) with the movie's files in a directory of its own;
// the progress and the file go back to the page (export.js). The page ends the worker to stop it.
/* global createVortanexExport */
importScripts('vortanex-export.js');

self.onmessage = async (e) => {
  const { files, args, out } = e.data;
  let stderr = '';
  let bytes = null;
  let code;
  try {
    const program = await createVortanexExport({
      print: () => {},
      printErr: (text) => {
        stderr += text + '\n';
      },
      vxProgress: (done, expected) => postMessage({ kind: 'progress', done, expected }),
    });
    const FS = program.FS;
    FS.mkdir('/movie');
    FS.mkdir('/out');
    for (const f of files) FS.writeFile('/movie/' + f.name, f.bytes);
    FS.chdir('/movie');
    const path = '/out/' + out;
    code = program.ccall('vx_export_run', 'number', ['string'],
                         [['--export', path].concat(args).join('\n')]);
    if (code === 0) bytes = FS.readFile(path);
  } catch (err) {
    // Out of the memory budget, or a fault: the module stopped.
    code = 3;
    stderr += 'The export stopped: ' + (err && err.message ? err.message : err) + '\n';
  }
  postMessage({ kind: 'done', code, stderr, bytes }, bytes ? [bytes.buffer] : []);
};
