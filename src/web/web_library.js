// web_library.js -- the page's side of the web host (linked with --js-library): the waits the
// program sleeps in, the picture, the browser's PNG encoder. The page (page/main.js) sets
// Module.vxPage to the object that answers these calls.
mergeInto(LibraryManager.library, {
  // kind 0: the next animation frame; 1: a key or the timeout; 2: the next turn of the event
  // loop. Wakes with the page's time in ms (an animation frame's own time for kind 0).
  vxweb_wait__deps: ['$Asyncify'],
  vxweb_wait: function (kind, timeoutMs) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.vxPage.wait(kind, timeoutMs, wakeUp);
    });
  },
  vxweb_now: function () {
    return Module.vxPage.now();
  },
  vxweb_present: function (rgba, w, h) {
    Module.vxPage.present(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h);
  },
  vxweb_encode_png__deps: ['$Asyncify'],
  vxweb_encode_png: function (rgba, w, h) {
    var pixels = HEAPU8.slice(rgba, rgba + w * h * 4);
    return Asyncify.handleSleep(function (wakeUp) {
      Module.vxPage.encodePng(pixels, w, h).then(function (bytes) {
        Module.vxPngBytes = bytes;
        wakeUp(bytes ? bytes.length : 0);
      });
    });
  },
  vxweb_take_png: function (to) {
    if (Module.vxPngBytes) HEAPU8.set(Module.vxPngBytes, to);
    Module.vxPngBytes = null;
  },
  vxweb_output: function (path) {
    Module.vxPage.output(UTF8ToString(path));
  },
  vxweb_status: function (json) {
    Module.vxPage.status(UTF8ToString(json));
  },
  vxweb_show_movie: function (json) {
    Module.vxPage.showMovie(UTF8ToString(json));
  },
});
