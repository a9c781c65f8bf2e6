// web_export.cpp -- the page's export module: `vortanex --export OUT MOVIE ...` for a .gif or a
// .webp, read, run and written by the program's own export code (the request, the export
// backend's timeline, the GIF and WebP writers), in a worker of the page with a file system of
// its own. The page (page/export.js) puts the movie's files in place, calls vx_export_run and
// takes OUT; the progress goes to the page as the frames are shown.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "control/startup.h"
#include "core/program_end.h"
#include "core/program_status.h"
#include "core/types.h"
#include "export/animated_sinks.h"
#include "export/export_report.h"
#include "export/export_request.h"
#include "export/export_timeline.h"
#include "host/argument_lines.h"
#include "host/host_options.h"
#include "pc/heap.h"
#include "pc/machine.h"

extern "C" {
// The frames shown so far of those the export expects (0: not known), at most every 50 ms.
void vxexport_progress(uint32_t done, uint32_t expected);
}

namespace vx {

namespace {

int failWith(const std::string& message) {
  std::fprintf(stderr, "vortanex: %s\n", message.c_str());
  return 2;
}

// What the page's export takes of the program's export options.
std::string pageProblem(const ExportRequest& r) {
  if (r.kind != OutputKind::gif && r.kind != OutputKind::webp) {
    return "the page exports a .gif or a .webp, not " + r.out;
  }
  if (r.maxBytes != 0) return "the page's export takes no --export-max-bytes";
  return "";
}

uint64_t fileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// The movie played once into the request's output, as the program's export plays it.
int runRequest(const ExportRequest& r) {
  using Clock = std::chrono::steady_clock;
  std::unique_ptr<PictureSink> sink = makeAnimatedSink(r, r.step, r.out);
  const uint32_t expected = r.frames != 0 ? std::min(r.frames, r.expectedFrames) : r.expectedFrames;
  double lastProgress = 0.0;
  ExportLimits limits;
  limits.promptsToContinue = r.movieCut ? 1 : 0;  // the cut prompt
  limits.fromFrame = r.fromFrame;
  limits.maxFrames = r.frames;
  limits.status = &programStatus();
  limits.progress = [&](uint32_t done) {
    const double now = emscripten_get_now();
    if (now - lastProgress < 50.0 && done != expected) return;
    lastProgress = now;
    vxexport_progress(done, expected);
  };
  ExportBackend backend(r.fps, *sink, limits);
  resetMachine();
  setBackend(&backend);
  const Clock::time_point start = Clock::now();
  int exitCode = 0;
  try {
    exitCode = programMain(r.args);
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  }
  backend.stop();
  setBackend(nullptr);

  const std::string& movie = r.args[1];
  const auto failed = [&](const std::string& why) {
    sink->abort();
    return failWith(why);
  };
  const std::string writing = "writing " + r.out + " failed";
  if (exitCode != 0) {
    return failed("the run of " + movie + " ended with exit code " + std::to_string(exitCode) +
                  "; nothing exported");
  }
  if (backend.failed()) return failed(writing + " (" + sink->failure() + "); nothing exported");
  if (backend.framesShown() == 0) {
    return failed(movie + (backend.endedAtKeyWait()
                               ? " waits for a key before its first frame; nothing exported"
                               : " shows no frame; nothing exported"));
  }
  if (!sink->finish()) return failed(writing + " (" + sink->failure() + "); nothing exported");
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double length = static_cast<double>(backend.duration()) /
                        static_cast<double>(ExportBackend::unitsPerSecond(r.fps));
  std::fprintf(
      stderr, "vortanex: %s: %s, %.2f s, %s, %s, in %.1f s (%s a second, %.0f%% encoding)\n",
      r.out.c_str(), counted(backend.framesShown(), "frame").c_str(), length,
      counted(sink->picturesWritten(), "picture").c_str(), humanSize(fileSize(r.out)).c_str(),
      seconds, rateText(seconds > 0 ? backend.framesShown() / seconds : 0.0, "frames").c_str(),
      seconds > 0 ? 100.0 * sink->encodingSeconds() / seconds : 0.0);
  return 0;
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
  if (!options.exportPath) return failWith("the page's export needs --export OUT");
  ExportRequest request;
  if (const std::string error = readExportRequest(options, request); !error.empty()) {
    return failWith(error);
  }
  if (const std::string problem = pageProblem(request); !problem.empty()) return failWith(problem);
  if (request.movieCut) {
    std::fprintf(stderr,
                 "vortanex: %s is longer than %d bytes: the export plays its first %d, as "
                 "playback does\n",
                 request.args[1].c_str(), int{movieSize}, int{movieSize});
  }
  heapSetSize(options.heapBytes != 0 ? options.heapBytes : defaultHeapBytes);
  return runRequest(request);
}

}  // extern "C"
