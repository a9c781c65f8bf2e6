// export_play.h -- one run of an export: the request's movie played once on the export backend
// into a sink (with a show, its movies one after another on one time line), how it ended in the
// export's words, and the lines an export says on standard error. The program's export
// (export_run.h) and the page's (src/web/web_export.cpp) both run it; it needs neither libav nor
// PNG files (vx_export_anim).
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/export_request.h"
#include "export/export_timeline.h"
#include "host/program_entry.h"

namespace vx {

// How one run goes beyond its request.
struct ExportPlay {
  // The excerpt's frames: the request's, or fewer for an output fitted to a size (0: to the end
  // of the pass).
  uint32_t frames = 0;
  // The runs that follow the request's on the same time line (a show's next movies:
  // ShowRun::nextArgs), until the record is maxUnits long: the next one's program arguments, or
  // nothing, with error set when it cannot be written ("" when there is none).
  std::function<std::optional<std::vector<std::string>>(std::string& error)> nextRun;
  int64_t maxUnits = 0;
  // The movie playing now as the lines name it ("the show's stereogram (STEREO.MOV)"; nothing or
  // "": the request's movie).
  std::function<std::string()> movieNow;
  // Set to a signal's number when the user interrupts the export (nullptr: nobody can).
  const volatile std::sig_atomic_t* interrupt = nullptr;
  // The frames shown so far, as they are shown; then the progress is over, before any line of
  // how the run ended.
  std::function<void(uint32_t framesShown)> progress;
  std::function<void()> progressEnds;
};

// What a run gave. exitCode != 0: it failed, said why, and left nothing under the sink's name.
struct ExportOutcome {
  int exitCode = 0;
  uint32_t frames = 0;
  double length = 0.0;  // seconds of the record
  uint64_t pictures = 0;
  uint64_t bytes = 0;  // of the output at target
  double seconds = 0.0;
  double encoding = 0.0;
};

// The frames a run of the request with this excerpt will show, as far as is known (0: not known).
uint32_t expectedFrames(const ExportRequest& r, uint32_t frames);

// Plays the request's movie (r.args) through program into sink, which writes target: on the
// machine as the first run found it, the record ended by the excerpt, the first pass, a
// substitute create, maxUnits or an interrupt. Then the run's end: the sink finished, or on a
// failure aborted with the one line that says why ("...; nothing exported", exit code 2; 128 +
// the signal when interrupted).
ExportOutcome playExport(const ExportRequest& r, PictureSink& sink, const std::string& target,
                         const ProgramEntry& program, const ExportPlay& play);

// "vortanex: MESSAGE" on standard error, the names in it from the command line without a raw
// control character; returns 2, the exit code of an export that fails.
int exportFails(const std::string& message);

// A movie longer than the program's buffer: the export plays its first bytes, as playback does
// (said on standard error).
void noteCutMovie(const ExportRequest& r);

// The summary line of an export that worked: "vortanex: OUT: 900 frames, 12.86 s, ..." and what
// was chosen to fit a size (fitted, "" for nothing).
void reportExport(const ExportRequest& r, const ExportOutcome& got, const std::string& fitted);

}  // namespace vx
