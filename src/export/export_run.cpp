// export_run.cpp -- an export in four steps: read the request, make the sink for the output's
// kind, run the program on the export backend (with a progress bar on a terminal), and report in
// one line. A GIF or WebP asked to fit a size is run again with a longer step, then a shorter
// excerpt, until it fits.
#include "export/export_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>

#include "core/program_status.h"
#include "core/types.h"
#include "export/animated_sinks.h"
#include "export/export_files.h"
#include "export/export_icon.h"
#include "export/export_png.h"
#include "export/export_report.h"
#include "export/export_timeline.h"
#include "export/export_video.h"
#include "host/gallery.h"
#include "host/safe_text.h"
#include "host/show_run.h"
#include "pc/machine.h"

namespace vx {

namespace {

using Clock = std::chrono::steady_clock;

int failWith(const std::string& message) {
  // The names in it come from the command line: shown without a raw control character.
  std::fprintf(stderr, "vortanex: %s\n", escapedText(message).c_str());
  return 2;
}

// SIGINT, SIGTERM and SIGHUP during an export: the run stops at its next key test and the
// temporary output is removed, so an interrupted export leaves nothing behind.
volatile std::sig_atomic_t interruptSignal = 0;

extern "C" void noteInterrupt(int signal) {
  interruptSignal = signal;
}

class InterruptGuard {
 public:
  InterruptGuard() {
    interruptSignal = 0;
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(signals_); ++i) ::sigaction(signals_[i], &action, &saved_[i]);
  }
  ~InterruptGuard() {
    for (size_t i = 0; i < std::size(signals_); ++i) ::sigaction(signals_[i], &saved_[i], nullptr);
  }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  static constexpr int signals_[3] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction saved_[3]{};
};

// The choices a run is made with: the step of a GIF or WebP and the excerpt's length.
struct Choice {
  int step = 0;         // frames; 0: the format's own
  uint32_t frames = 0;  // 0: to the end of the pass
};

// What a run gave. exitCode != 0: it failed, and said why.
struct Outcome {
  int exitCode = 0;
  uint32_t frames = 0;
  double length = 0.0;  // seconds of the record
  uint64_t pictures = 0;
  uint64_t bytes = 0;
  double seconds = 0.0;
  double encoding = 0.0;
};

uint64_t sizeOfOutput(const std::string& path, OutputKind kind, uint64_t pictures) {
  if (kind == OutputKind::pngDirectory) {
    uint64_t total = 0;
    for (uint64_t i = 1; i <= pictures; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(i));
      struct stat st {};
      if (::stat((path + name).c_str(), &st) == 0) total += static_cast<uint64_t>(st.st_size);
    }
    return total;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

std::string writeFailure(const std::string& out, const PictureSink& sink) {
  const std::string why = sink.failure();
  return "writing " + out + " failed" + (why.empty() ? "" : " (" + why + ")") +
         "; nothing exported";
}

// The sink for the request's kind, writing to target.
std::unique_ptr<PictureSink> makeSink(const ExportRequest& r, const Choice& choice,
                                      const std::string& target, std::string& error) {
  switch (r.kind) {
    case OutputKind::gif:
    case OutputKind::webp:
      return makeAnimatedSink(r, choice.step, target);
    case OutputKind::mp4:
    case OutputKind::mkv: {
      const VideoKind kind = r.kind == OutputKind::mp4 ? VideoKind::h264
                             : r.zmbv                  ? VideoKind::zmbv
                                                       : VideoKind::ffv1;
      return makeVideoExport(target, {kind, r.fps, r.blockWidth, r.blockHeight, r.fourThree},
                             error);
    }
    case OutputKind::png:
      return r.icon != 0 ? makeIconExport(target, r.icon)
                         : makeLastPngExport(target, r.blockWidth, r.blockHeight);
    case OutputKind::pngDirectory:
      return makePngSequenceExport(target, r.fps, r.blockWidth, r.blockHeight, error);
  }
  return nullptr;
}

// Plays the movie once into target; with a show, its movies one after another until the limits
// end the record. label: put before the progress bar.
Outcome runOnce(const ExportRequest& r, const Choice& choice, const std::string& target,
                const ProgramEntry& program, const std::string& label, ShowRun* show = nullptr,
                int64_t maxUnits = 0) {
  Outcome outcome;
  std::string error;
  std::unique_ptr<PictureSink> sink = makeSink(r, choice, target, error);
  if (!sink) {
    outcome.exitCode =
        failWith((r.kind == OutputKind::pngDirectory ? "cannot write " : "cannot export to ") +
                 r.out + ": " + error);
    return outcome;
  }
  const uint32_t expected =
      choice.frames != 0 ? std::min(choice.frames, r.expectedFrames) : r.expectedFrames;
  ProgressBar bar(expected == 0 ? choice.frames : expected, ::isatty(STDERR_FILENO) == 1, label);
  ExportLimits limits;
  limits.promptsToContinue = r.movieCut ? 1 : 0;  // the cut prompt
  limits.fromFrame = r.fromFrame;
  limits.maxFrames = choice.frames;
  limits.maxUnits = maxUnits;
  limits.status = &programStatus();
  limits.interrupt = &interruptSignal;
  limits.progress = [&bar](uint32_t done) { bar.update(done); };
  ExportBackend backend(r.fps, *sink, limits);
  resetMachine();  // a run after another starts on the machine as the first did
  setBackend(&backend);
  const Clock::time_point start = Clock::now();
  int exitCode = program(r.args);
  std::string showError;
  while (show && exitCode == 0 && !machine().closed && interruptSignal == 0) {
    const std::optional<std::vector<std::string>> next = show->nextArgs(showError);
    if (!next) break;
    backend.nextRun();
    resetMachine();
    exitCode = program(*next);
  }
  backend.stop();
  setBackend(nullptr);
  bar.clear();

  const std::string& movie = r.movieName;
  if (const int signal = interruptSignal; signal != 0) {
    sink->abort();
    failWith("interrupted; nothing exported");
    outcome.exitCode = 128 + signal;
  } else if (!showError.empty()) {
    sink->abort();
    outcome.exitCode = failWith(showError + "; nothing exported");
  } else if (exitCode != 0) {
    sink->abort();
    outcome.exitCode = failWith("the run of " + movie + " ended with exit code " +
                                std::to_string(exitCode) + "; nothing exported");
  } else if (backend.failed()) {
    sink->abort();
    outcome.exitCode = failWith(writeFailure(r.out, *sink));
  } else if (backend.framesShown() == 0) {
    sink->abort();
    outcome.exitCode =
        failWith(movie + (backend.endedAtKeyWait()
                              ? " waits for a key before its first frame; nothing exported"
                              : " shows no frame; nothing exported"));
  } else if (!sink->finish()) {
    sink->abort();
    outcome.exitCode = failWith(writeFailure(r.out, *sink));
  }
  if (outcome.exitCode != 0) return outcome;
  outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  outcome.frames = backend.framesShown();
  outcome.length = static_cast<double>(backend.duration()) /
                   static_cast<double>(ExportBackend::unitsPerSecond(r.fps));
  outcome.pictures = sink->picturesWritten();
  outcome.bytes = sizeOfOutput(target, r.kind, outcome.pictures);
  outcome.encoding = sink->encodingSeconds();
  return outcome;
}

// The next choice for an output `ratio` times too large: a longer step up to five pictures a
// second, then a shorter excerpt.
Choice smaller(const ExportRequest& r, const Choice& tried, const Outcome& got, double ratio) {
  Choice next = tried;
  const int ownStep = r.kind == OutputKind::gif ? gifFramesPerPicture(r.fps) : 1;
  const int stepNow = tried.step != 0 ? tried.step : ownStep;
  const int longest = r.step != 0 ? r.step : std::max(stepNow, (r.fps + 4) / 5);
  if (stepNow < longest) {
    const int wanted = static_cast<int>(std::ceil(stepNow * ratio * 1.05));
    next.step = std::clamp(wanted, stepNow + 1, longest);
    return next;
  }
  const auto frames = static_cast<uint32_t>(std::floor(got.frames / ratio * 0.95));
  next.frames = std::min(frames, got.frames - 1);
  return next;
}

// The step a choice runs with, the format's own where it names none: "every 14th frame".
std::string stepText(const ExportRequest& r, const Choice& chosen) {
  return chosen.step != 0            ? everyNth(chosen.step, "frame")
         : r.kind == OutputKind::gif ? everyNth(gifFramesPerPicture(r.fps), "frame")
                                     : std::string("every change");
}

// Why no output fits: the excerpt and step of the last run, what it made, and whether that was an
// excerpt shortened to fit ("even the shortest excerpt tried, frames 0 to 3 (4 frames, every
// 14th frame: 1 picture), makes 34.9 kB").
std::string noFitText(const ExportRequest& r, const Choice& chosen, const Outcome& got) {
  const std::string first = std::to_string(r.fromFrame);
  const std::string excerpt =
      got.frames == 1 ? "frame " + first + " (" + counted(got.pictures, "picture") + ")"
                      : "frames " + first + " to " + std::to_string(r.fromFrame + got.frames - 1) +
                            " (" + counted(got.frames, "frame") + ", " + stepText(r, chosen) +
                            ": " + counted(got.pictures, "picture") + ")";
  const bool shortened = chosen.frames != r.frames;
  return "cannot fit " + r.out + " into " + humanSize(r.maxBytes) + ": " +
         (shortened ? "even the shortest excerpt tried, " + excerpt + ", makes "
                    : excerpt + (got.frames == 1 ? " makes " : " make ")) +
         humanSize(got.bytes) + "; nothing exported";
}

std::string fitText(const ExportRequest& r, const Choice& chosen, const Outcome& got, int tries) {
  std::string text = "; to fit " + humanSize(r.maxBytes) + ": " + stepText(r, chosen);
  text += ", frames " + std::to_string(r.fromFrame) + " to " +
          std::to_string(r.fromFrame + got.frames - 1) + " (" +
          (tries == 1 ? std::string("1 try") : std::to_string(tries) + " tries") + ")";
  return text;
}

// Runs with longer steps and shorter excerpts until the output fits the request's size; the
// output takes its name from the run that fits. fitted: what was chosen, for the summary line.
Outcome runFitted(const ExportRequest& r, const ProgramEntry& program, std::string& fitted) {
  constexpr int mostTries = 10;
  Choice choice{r.step, r.frames};
  double seconds = 0.0;  // of every run
  for (int attempt = 1;; ++attempt) {
    // Each run's output is written beside it and takes its name, then this takes the output's.
    TemporaryFile target;
    if (!target.create(r.out)) return {failWith("cannot write " + r.out), 0, 0, 0, 0, 0, 0};
    const std::string label = attempt == 1 ? "" : "try " + std::to_string(attempt) + " ";
    Outcome got = runOnce(r, choice, target.path(), program, label);
    seconds += got.seconds;
    got.seconds = seconds;
    if (got.exitCode != 0) return got;  // target is removed with it
    if (got.bytes <= r.maxBytes) {
      if (!target.commit()) {
        return {failWith("cannot write " + r.out + "; nothing exported"), 0, 0, 0, 0, 0, 0};
      }
      fitted = fitText(r, choice, got, attempt);
      return got;
    }
    target.remove();
    const double ratio = static_cast<double>(got.bytes) / static_cast<double>(r.maxBytes);
    const Choice next = smaller(r, choice, got, ratio);
    if (attempt == mostTries || (next.frames == 0 && got.frames <= 1) ||
        (next.step == choice.step && next.frames == 0)) {
      return {failWith(noFitText(r, choice, got)), 0, 0, 0, 0, 0, 0};
    }
    choice = next;
  }
}

// What an output of the kind takes a pixel of one picture, about: to warn before a large export.
double bytesPerPixel(const ExportRequest& r) {
  switch (r.kind) {
    case OutputKind::gif:
      return 0.5;
    case OutputKind::webp:
      return 0.2;
    case OutputKind::mp4:
      return 0.05;
    case OutputKind::mkv:
      return r.zmbv ? 0.1 : 3.3;
    case OutputKind::png:
      return 0.0;
    case OutputKind::pngDirectory:
      return 0.8;
  }
  return 0.0;
}

// On a terminal, an export that will take more than 300 MB says so before it starts.
void warnIfLarge(const ExportRequest& r) {
  if (::isatty(STDERR_FILENO) != 1 || r.maxBytes != 0) return;
  const uint32_t frames = r.expectedFrames != 0 ? r.expectedFrames : r.frames;
  const double seconds = static_cast<double>(frames) / r.fps;
  const double perSecond = r.kind == OutputKind::gif ? 70.0 / gifFramesPerPicture(r.fps) : 70.0;
  const double pictures = r.step != 0 ? frames / static_cast<double>(r.step) : seconds * perSecond;
  const double pixels = 64000.0 * r.blockWidth * r.blockHeight;
  const auto bytes = static_cast<uint64_t>(pictures * pixels * bytesPerPixel(r));
  if (bytes <= 300'000'000) return;
  std::fprintf(stderr,
               "vortanex: %s will be large, about %s (%.0f pictures of %d x %d); Ctrl+C stops "
               "the export\n",
               escapedText(r.out).c_str(), humanSize(bytes).c_str(), pictures, 320 * r.blockWidth,
               200 * r.blockHeight);
}

}  // namespace

int runExport(const HostOptions& options, const ProgramEntry& program) {
  InterruptGuard interruptGuard;  // from before the first file is created
  ExportRequest request;
  // A show is read as its first movie, and runs for its minutes.
  std::unique_ptr<ShowRun> show;
  HostOptions asked = options;
  if (options.attract) {
    std::string error;
    show = ShowRun::start(options.attractSeed.value_or(0), options.programArgs[0],
                          galleryDirectoryFor(executableDirectory()), error);
    std::optional<std::vector<std::string>> first;
    if (show) first = show->nextArgs(error);
    if (!first) return failWith(error);
    asked.programArgs = *first;
  }
  if (const std::string error = readExportRequest(asked, request); !error.empty()) {
    return failWith(error);
  }
  const int minutes = options.exportMinutes != 0 ? options.exportMinutes : 5;
  if (show) request.expectedFrames = static_cast<uint32_t>(minutes * 60 * request.fps);
  if (request.movieCut) {
    std::fprintf(stderr,
                 "vortanex: %s is longer than %d bytes: the export plays its first %d, as "
                 "playback does\n",
                 escapedText(request.movieName).c_str(), int{movieSize}, int{movieSize});
  }
  warnIfLarge(request);
  std::string fitted;
  const Outcome got =
      request.maxBytes != 0
          ? runFitted(request, program, fitted)
          : runOnce(request, {request.step, request.frames}, request.out, program, "", show.get(),
                    show ? minutes * 60 * ExportBackend::unitsPerSecond(request.fps) : 0);
  if (got.exitCode != 0) return got.exitCode;
  const double rate = got.seconds > 0 ? got.frames / got.seconds : 0.0;
  std::fprintf(stderr,
               "vortanex: %s: %s, %.2f s, %s, %s, in %.1f s (%s a second, %.0f%% encoding)%s\n",
               escapedText(request.out).c_str(), counted(got.frames, "frame").c_str(), got.length,
               counted(got.pictures, "picture").c_str(), humanSize(got.bytes).c_str(), got.seconds,
               rateText(rate, "frames").c_str(),
               got.seconds > 0 ? 100.0 * got.encoding / got.seconds : 0.0, fitted.c_str());
  return 0;
}

}  // namespace vx
