// export_play.cpp -- one run of an export on the export backend, its end, and the export's lines
// on standard error.
#include "export/export_play.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/program_status.h"
#include "core/types.h"
#include "export/export_report.h"
#include "host/safe_text.h"
#include "pc/machine.h"

namespace vx {

namespace {

// Runs the program on an export backend that feeds a sink, then decides from how the run ended
// whether the sink is finished or aborted. playExport installs the backend, plays the request's
// movie and any that follow on the same backend, and removes it before judging the result. A
// failure prints one reason and returns early with a nonzero exit code; only a finished sink gets
// its output measured and its statistics filled in. reportExport turns those statistics into the
// summary line.
uint64_t sizeOfOutput(const std::string& path, OutputKind kind, uint64_t pictures) {
  if (kind == OutputKind::pngDirectory) {
    uint64_t total = 0;
    for (uint64_t i = 1; i <= pictures; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(i));
      struct stat st {};
      // A picture that cannot be found adds nothing to the total. The names count from 1 and must
      // match those PngSequenceExport gives its files.
      if (::stat((path + name).c_str(), &st) == 0) total += static_cast<uint64_t>(st.st_size);
    }
    return total;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

std::string writeFailure(const std::string& out, const PictureSink& sink) {
  // Callers abort the sink before asking, so a sink must keep its failure text through abort. An
  // empty text leaves out the parentheses.
  const std::string why = sink.failure();
  return "writing " + out + " failed" + (why.empty() ? "" : " (" + why + ")") +
         "; nothing exported";
}

}  // namespace

uint32_t expectedFrames(const ExportRequest& r, uint32_t frames) {
  // An excerpt of 300 frames of an expected 900 gives 300. With an expected count of 0 (not known)
  // the minimum is 0 too, so the result stays unknown.
  return frames != 0 ? std::min(frames, r.expectedFrames) : r.expectedFrames;
}

ExportOutcome playExport(const ExportRequest& r, PictureSink& sink, const std::string& target,
                         const ProgramEntry& program, const ExportPlay& play) {
  using Clock = std::chrono::steady_clock;
  ExportLimits limits;
  limits.promptsToContinue = r.movieCut ? 1 : 0;  // the cut prompt
  limits.fromFrame = r.fromFrame;
  limits.maxFrames = play.frames;
  limits.maxUnits = play.maxUnits;
  limits.status = &programStatus();
  limits.interrupt = play.interrupt;
  limits.progress = play.progress;
  ExportBackend backend(r.fps, sink, limits);
  resetMachine();  // a run after another starts on the machine as the first did
  setBackend(&backend);
  const Clock::time_point start = Clock::now();
  const auto interrupted = [&] { return play.interrupt ? int{*play.interrupt} : 0; };
  int exitCode = program(r.args);
  std::string nextError;
  // Another movie starts only after a run that returned 0, with the machine still open and no
  // signal so far.
  while (play.nextRun && exitCode == 0 && !machine().closed && interrupted() == 0) {
    const std::optional<std::vector<std::string>> next = play.nextRun(nextError);
    // No arguments end the loop for two reasons, told apart below by nextError: empty is the
    // normal end, a text is a failure.
    if (!next) break;
    backend.nextRun();
    resetMachine();
    exitCode = program(*next);
  }
  backend.stop();
  // The backend is a local of this function, so the pointer to it must not stay installed after
  // the return.
  setBackend(nullptr);
  if (play.progressEnds) play.progressEnds();

  ExportOutcome outcome;
  // Asked after the runs, so a message names the movie that was playing when the export ended.
  std::string movie = play.movieNow ? play.movieNow() : "";
  if (movie.empty()) movie = r.movieName;
  // The first matching cause gives the message. The signal comes first because an interrupted run
  // may also look like one that failed or showed no frame. SIGINT, number 2, gives exit code 130.
  if (const int signal = interrupted(); signal != 0) {
    sink.abort();
    exportFails("interrupted; nothing exported");
    outcome.exitCode = 128 + signal;
  } else if (!nextError.empty()) {
    sink.abort();
    outcome.exitCode = exportFails(nextError + "; nothing exported");
  } else if (play.nextRun && backend.endedAtKeyWait() && backend.framesShown() != 0) {
    // A movie of the show stopped at a prompt (a gallery file it cannot read): the show cannot
    // go on, and would end short of its minutes.
    sink.abort();
    outcome.exitCode = exportFails(movie +
                                   " waits for a key that nobody types in an export, and the "
                                   "show cannot go on; nothing exported");
  } else if (exitCode != 0) {
    sink.abort();
    outcome.exitCode = exportFails("the run of " + movie + " ended with exit code " +
                                   std::to_string(exitCode) + "; nothing exported");
  } else if (backend.failed()) {
    sink.abort();
    outcome.exitCode = exportFails(writeFailure(r.out, sink));
  } else if (backend.framesShown() == 0) {
    sink.abort();
    outcome.exitCode =
        exportFails(movie + (backend.endedAtKeyWait()
                                 ? " waits for a key before its first frame; nothing exported"
                                 : " shows no frame; nothing exported"));
  } else if (!sink.finish()) {
    sink.abort();
    outcome.exitCode = exportFails(writeFailure(r.out, sink));
  }
  if (outcome.exitCode != 0) return outcome;
  // The clock is read after finish, so the seconds include encoding done there.
  outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  outcome.frames = backend.framesShown();
  outcome.length = static_cast<double>(backend.duration()) /
                   static_cast<double>(ExportBackend::unitsPerSecond(r.fps));
  outcome.pictures = sink.picturesWritten();
  outcome.bytes = sizeOfOutput(target, r.kind, outcome.pictures);
  outcome.encoding = sink.encodingSeconds();
  return outcome;
}

int exportFails(const std::string& message) {
  std::fprintf(stderr, "vortanex: %s\n", escapedText(message).c_str());
  return 2;
}

void noteCutMovie(const ExportRequest& r) {
  if (!r.movieCut) return;
  std::fprintf(stderr,
               "vortanex: %s is longer than %d bytes: the export plays its first %d, as "
               "playback does\n",
               escapedText(r.movieName).c_str(), int{movieSize}, int{movieSize});
}

void reportExport(const ExportRequest& r, const ExportOutcome& got, const std::string& fitted) {
  // A time of 0 gives a rate of 0 instead of a division by zero. 900 frames in 4.5 s give 200 a
  // second, and 1.8 s of encoding in them 40%.
  const double rate = got.seconds > 0 ? got.frames / got.seconds : 0.0;
  std::fprintf(stderr,
               "vortanex: %s: %s, %.2f s, %s, %s, in %.1f s (%s a second, %.0f%% encoding)%s\n",
               escapedText(r.out).c_str(), counted(got.frames, "frame").c_str(), got.length,
               counted(got.pictures, "picture").c_str(), humanSize(got.bytes).c_str(), got.seconds,
               rateText(rate, "frames").c_str(),
               got.seconds > 0 ? 100.0 * got.encoding / got.seconds : 0.0, fitted.c_str());
}

}  // namespace vx
