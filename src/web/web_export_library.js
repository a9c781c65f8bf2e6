// web_export_library.js -- the page's side of the export module (linked with --js-library): its
// progress, to the function the worker (page/export-worker.js) sets as Module.vxProgress.
mergeInto(LibraryManager.library, {
  vxexport_progress: function (done, expected) {
    if (Module.vxProgress) Module.vxProgress(done >>> 0, expected >>> 0);
  },
});
