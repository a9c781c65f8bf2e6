// web_export.cpp -- the page's export module: `vortanex --export OUT MOVIE ...` for a .gif or a
// .webp, read, run and written by the program's own export code (the request, the export run of
// export/export_play.h, the GIF and WebP writers), in a worker of the page with a file system of
// its own. The page (page/export.js) puts the movie's files in place, calls vx_export_run and
// takes OUT; the progress goes to the page as the frames are shown.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "control/startup.h"
#include "export/animated_sinks.h"
#include "export/export_play.h"
#include "export/export_request.h"
#include "host/argument_lines.h"
#include "host/host_options.h"
#include "pc/heap.h"

extern "C" {
// The frames shown so far of those the export expects (0: not known), at most every 50 ms.
void vxexport_progress(uint32_t done, uint32_t expected);
}

namespace vx {

namespace {

// What the page's export takes of the program's export options.
std::string pageProblem(const ExportRequest& r) {
  if (r.kind != OutputKind::gif && r.kind != OutputKind::webp) {
    return "the page exports a .gif or a .webp, not " + r.out;
  }
  if (r.maxBytes != 0) return "the page's export takes no --export-max-bytes";
  return "";
}

// The movie played once into the request's output, as the program's export plays it, the
// progress told to the page at most every 50 ms.
int runRequest(const ExportRequest& r) {
  std::unique_ptr<PictureSink> sink = makeAnimatedSink(r, r.step, r.out);
  const uint32_t expected = expectedFrames(r, r.frames);
  double lastProgress = 0.0;
  ExportPlay play;
  play.frames = r.frames;
  play.progress = [&](uint32_t done) {
    const double now = emscripten_get_now();
    if (now - lastProgress < 50.0 && done != expected) return;
    lastProgress = now;
    vxexport_progress(done, expected);
  };
  const ExportOutcome got = playExport(r, *sink, r.out, programMain, play);
  if (got.exitCode == 0) reportExport(r, got, "");
  return got.exitCode;
}

}  // namespace

}  // namespace vx

extern "C" {

// Runs `vortanex` with the words of arguments (one a line: "--export", OUT, MOVIE, ...) in the
// working directory, which holds the movie's files. Returns the exit code: 0 with OUT written,
// else 2 with one line on stderr (the program's own for a request it refuses), and nothing left
// under OUT.
EMSCRIPTEN_KEEPALIVE int vx_export_run(const char* arguments) {
  using namespace vx;
  umask(022);
  const HostOptionsResult parsed =
      parseHostOptions(argumentsFromLines("vortanex", arguments ? arguments : ""));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return 2;
  }
  const HostOptions& options = parsed.options;
  if (!options.exportPath) return exportFails("the page's export needs --export OUT");
  ExportRequest request;
  if (const std::string error = readExportRequest(options, request); !error.empty()) {
    return exportFails(error);
  }
  if (const std::string problem = pageProblem(request); !problem.empty()) {
    return exportFails(problem);
  }
  noteCutMovie(request);
  heapSetSize(options.heapBytes != 0 ? options.heapBytes : defaultHeapBytes);
  return runRequest(request);
}

}  // extern "C"
