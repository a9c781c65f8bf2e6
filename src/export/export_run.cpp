// export_run.cpp -- checks an export request, picks the sink for the output's kind, runs the
// program on the export backend with a progress bar on a terminal, and reports in one line.
#include "export/export_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/order_catalogue.h"
#include "core/program_status.h"
#include "export/export_files.h"
#include "export/export_gif.h"
#include "export/export_icon.h"
#include "export/export_png.h"
#include "export/export_timeline.h"
#include "export/export_video.h"
#include "pc/dos_files.h"
#include "pc/machine.h"

namespace vx {

namespace {

using Clock = std::chrono::steady_clock;

int failWith(const std::string& message) {
  std::fprintf(stderr, "vortanex: %s\n", message.c_str());
  return 2;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

constexpr size_t movieBytes = 15000;  // the program's movie buffer
constexpr off_t planeBytes = 64000;   // a RAW image

// The first program argument the program reads as a start of its own rather than as a movie
// name ("" for a movie name).
std::string startWord(const std::vector<std::string>& args) {
  std::string first = args[1];
  for (char& c : first) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const bool more = args.size() > 2;
  if (first == "?" || first == "/?") return "help screen";
  if ((first == "XM" && more) || (first == "X" && more)) return first + " start";
  if (first == "XD") return "XD start";
  return "";
}

// What an input name stands for: "" for a regular file, else why it cannot be played from.
std::string inputProblem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "not found";
  if (S_ISDIR(st.st_mode)) return "is a directory";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  return "";
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The host file a program argument names: the program upper-cases its arguments (a..z only)
// and matches them case-insensitively.
std::string programPath(const std::string& argument) {
  std::string name = argument.substr(0, 255);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return resolveDosPath(name);
}

std::string lowerExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::string parentDirectory(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Can a file be created beside path (a directory's pictures: inside it)? The probe leaves
// nothing behind.
std::string writeProblem(const std::string& path, bool directory) {
  const std::string probe =
      directory ? createTemporaryDirectoryIn(path) : createTemporaryBeside(path);
  if (probe.empty()) return std::strerror(errno);
  if (directory) {
    ::rmdir(probe.c_str());
  } else {
    ::unlink(probe.c_str());
  }
  return "";
}

std::string writeFailure(const std::string& out, const PictureSink& sink) {
  const std::string why = sink.failure();
  return "writing " + out + " failed" + (why.empty() ? "" : " (" + why + ")") +
         "; nothing exported";
}

std::string counted(uint64_t n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// A rate with the digits that say something: "3500 frames", "4.2 frames", "0.031 frames".
std::string rateText(double rate, const char* noun) {
  char text[48];
  const int decimals = rate >= 100 ? 0 : rate >= 10 ? 1 : rate >= 1 ? 2 : 3;
  std::snprintf(text, sizeof text, "%.*f %s", decimals, rate, noun);
  return text;
}

// 6500000 as "6.5 million".
std::string millions(uint64_t n) {
  char text[32];
  std::snprintf(text, sizeof text, n % 1'000'000 == 0 ? "%.0f million" : "%.1f million",
                static_cast<double>(n) / 1e6);
  return text;
}

std::string humanSize(uint64_t bytes) {
  char text[32];
  if (bytes >= 1000000) {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
  }
  return text;
}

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

// "[#####.....] 120/3000 frames, 0:12 left" on standard error, at most ten times a second.
class ProgressBar {
 public:
  ProgressBar(uint32_t total, bool enabled) : total_(total), enabled_(enabled) {}
  void update(uint32_t done) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (shown_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    shown_ = true;
    const uint32_t total = std::max(total_, done);
    constexpr int width = 30;
    const int filled = total ? static_cast<int>(uint64_t{done} * width / total) : width;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double left = done ? elapsed * (total - done) / done : 0.0;
    const int seconds = static_cast<int>(left + 0.5);
    std::fprintf(stderr, "\r[%s%s] %u/%u frames, %d:%02d left ", std::string(filled, '#').c_str(),
                 std::string(width - filled, '.').c_str(), done, total, seconds / 60, seconds % 60);
    std::fflush(stderr);
  }
  void clear() {
    if (enabled_ && shown_) std::fprintf(stderr, "\r\033[K");
  }

 private:
  uint32_t total_;
  bool enabled_;
  bool shown_ = false;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_{};
};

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

}  // namespace

const OutputLimit& outputLimit(OutputKind kind) {
  // Peak memory measured per pixel of a picture (bench/export_memory_bench.cpp): cgif keeps the
  // enlarged frame, its predecessor and the LZW codes, about 5 bytes; libx264 on its 4 threads
  // about 120; the FFV1 encoder reserves a worst-case packet of 148 bytes; a PNG about 1. The
  // limits keep the largest accepted export of each kind between 0.5 and 0.95 GB.
  static const OutputLimit limits[] = {
      {".gif", 65535, 160'000'000},      // GIF stores 16-bit sizes
      {".mp4", 16384, 6'500'000},        // libx264 takes sides up to 16384
      {".mkv", 16384, 5'300'000},        //
      {".png", 1'000'000, 500'000'000},  // libpng's default limit on a side
      {"a directory of PNGs", 1'000'000, 500'000'000},
  };
  return limits[static_cast<int>(kind)];
}

int largestExportScale(OutputKind kind, bool fourThree) {
  const OutputLimit& limit = outputLimit(kind);
  for (int scale = 16; scale >= 1; --scale) {
    const uint64_t width = uint64_t{320} * (fourThree ? 5 : 1) * scale;
    const uint64_t height = uint64_t{200} * (fourThree ? 6 : 1) * scale;
    if (width <= static_cast<uint64_t>(limit.maxSide) &&
        height <= static_cast<uint64_t>(limit.maxSide) && width * height <= limit.maxPixels) {
      return scale;
    }
  }
  return 0;
}

uint32_t framesInOnePass(const std::vector<uint8_t>& movie, bool& loops) {
  loops = false;
  uint32_t frames = 0;
  for (size_t i = 0; i + 1 < movie.size(); i += 2) {
    const OrderAction action = orderAction(movie[i]);
    if (action == OrderAction::endOfMovie || action == OrderAction::substituteCreate) break;
    if (action == OrderAction::restart) {
      loops = true;
      break;
    }
    frames += movie[i + 1];
  }
  return frames;
}

int runExport(const HostOptions& options, const ProgramEntry& program) {
  const std::string& out = *options.exportPath;
  InterruptGuard interruptGuard;  // from before the first file is created

  // What to write.
  OutputKind kind = OutputKind::gif;
  const bool namesDirectory = out.back() == '/';
  if (isDirectory(out)) {
    kind = OutputKind::pngDirectory;
  } else if (namesDirectory) {
    return failWith("cannot export to " + out + ": the directory does not exist");
  } else {
    const std::string ext = lowerExtension(out);
    if (ext == ".gif") {
      kind = OutputKind::gif;
    } else if (ext == ".mp4") {
      kind = OutputKind::mp4;
    } else if (ext == ".mkv") {
      kind = OutputKind::mkv;
    } else if (ext == ".png") {
      kind = OutputKind::png;
    } else {
      return failWith("cannot export to " + out +
                      ": unknown extension (use .gif, .mp4, .mkv, .png or a directory)");
    }
    const std::string parent = parentDirectory(out);
    if (!isDirectory(parent)) {
      return failWith("cannot export to " + out + ": the directory " + parent + " does not exist");
    }
  }
  if (options.exportIcon != 0 && kind != OutputKind::png) {
    return failWith("--export-icon writes a .png file, not " + out);
  }
  if (const std::string problem = writeProblem(out, kind == OutputKind::pngDirectory);
      !problem.empty()) {
    return failWith("cannot write " + out + ": " + problem);
  }
  if (kind == OutputKind::pngDirectory) {
    // The export's pictures never replace others: an earlier export's must be moved away first.
    if (const std::vector<std::string> earlier = numberedPictures(out); !earlier.empty()) {
      return failWith("cannot export to " + out + ": it already holds numbered pictures (" +
                      earlier.front() + (earlier.size() > 1 ? " ..." : "") +
                      "); use an empty directory");
    }
  }

  // What to play: an existing movie, and the palette and image files it names.
  const std::vector<std::string>& args = options.programArgs;
  if (args.size() < 2 || args[1] == "-") {
    return failWith("--export needs a movie file: vortanex --export OUT MOVIE [PALETTE [RAW]]");
  }
  if (const std::string start = startWord(args); !start.empty()) {
    return failWith("cannot export " + args[1] + ": the program takes it for its " + start +
                    ", not for a movie (name the file as ./" + args[1] + ")");
  }
  struct Input {
    const char* what;
    std::string path;
  };
  std::vector<Input> inputs;
  for (size_t i = 1; i < std::min<size_t>(args.size(), 4); ++i) {
    if (i > 1 && args[i] == "-") continue;
    const char* what = i == 1 ? "movie" : i == 2 ? "palette" : "image";
    const std::string path = programPath(args[i]);
    if (const std::string problem = inputProblem(path); problem == "not found") {
      return failWith(std::string(what) + " file not found: " + args[i]);
    } else if (!problem.empty()) {
      return failWith(std::string(what) + " file " + problem + ": " + args[i]);
    }
    if (i == 3) {
      // A short image stops the start at an error prompt that nobody answers in an export.
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0 && st.st_size < planeBytes) {
        return failWith("image file is shorter than 64000 bytes: " + args[i]);
      }
    }
    inputs.push_back({what, path});
  }
  // The output takes its name only at the end, by a rename: over an input, that input is lost.
  for (const Input& input : inputs) {
    if (kind != OutputKind::pngDirectory && sameFile(out, input.path)) {
      return failWith("cannot export to " + out + ": it is the " + input.what + " file");
    }
  }
  const std::string& moviePath = inputs.front().path;
  // The movie as playback takes it: its first 15000 bytes (one more tells a longer file).
  std::vector<uint8_t> movie(movieBytes + 1);
  std::ifstream movieFile(moviePath, std::ios::binary);
  movieFile.read(reinterpret_cast<char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
  movie.resize(static_cast<size_t>(movieFile.gcount()));
  const bool movieCut = movie.size() > movieBytes;
  if (movieCut) movie.resize(movieBytes);
  bool loops = false;
  const uint32_t onePass = framesInOnePass(movie, loops);
  uint32_t total = onePass;
  if (options.exportFrames != 0) {
    total = loops ? options.exportFrames : std::min(onePass, options.exportFrames);
  }

  // Where it goes.
  const bool fourThree = options.aspectGiven && options.aspect != AspectMode::square;
  const int scale = options.exportScale != 0                  ? options.exportScale
                    : (kind == OutputKind::mp4 && !fourThree) ? 2
                                                              : 1;
  const int blockWidth = (fourThree ? 5 : 1) * scale;
  const int blockHeight = (fourThree ? 6 : 1) * scale;
  if (options.exportIcon == 0 && scale > largestExportScale(kind, fourThree)) {
    const OutputLimit& limit = outputLimit(kind);
    const int largest = largestExportScale(kind, fourThree);
    return failWith("cannot export to " + out + ": " + std::to_string(320 * blockWidth) + " x " +
                    std::to_string(200 * blockHeight) + " pictures are too large for " +
                    limit.name + " (at most " + millions(limit.maxPixels) + " pixels and " +
                    std::to_string(limit.maxSide) +
                    " a side, so that the export stays within 1 GB of memory); the largest "
                    "--export-scale that works" +
                    (fourThree ? " with --aspect" : "") + " is " + std::to_string(largest));
  }
  const int fps = options.fps;
  std::unique_ptr<PictureSink> sink;
  std::string error;
  switch (kind) {
    case OutputKind::gif: {
      GifLayout layout;
      layout.unitsPerSecond = ExportBackend::unitsPerSecond(fps);
      layout.stepNum = int64_t{70} * gifFramesPerPicture(fps);
      layout.blockWidth = blockWidth;
      layout.blockHeight = blockHeight;
      sink = std::make_unique<GifExport>(out, layout);
      break;
    }
    case OutputKind::mp4:
    case OutputKind::mkv:
      sink = makeVideoExport(out,
                             {kind == OutputKind::mp4 ? VideoKind::h264 : VideoKind::ffv1, fps,
                              blockWidth, blockHeight},
                             error);
      if (!sink) return failWith("cannot export to " + out + ": " + error);
      break;
    case OutputKind::png:
      sink = options.exportIcon != 0 ? makeIconExport(out, options.exportIcon)
                                     : makeLastPngExport(out, blockWidth, blockHeight);
      break;
    case OutputKind::pngDirectory:
      sink = makePngSequenceExport(out, fps, blockWidth, blockHeight, error);
      if (!sink) return failWith("cannot write " + out + ": " + error);
      break;
  }

  // The run.
  if (movieCut) {
    std::fprintf(stderr,
                 "vortanex: %s is longer than %zu bytes: the export plays its first %zu, as "
                 "playback does\n",
                 args[1].c_str(), movieBytes, movieBytes);
  }
  ProgressBar bar(total, ::isatty(STDERR_FILENO) == 1);
  ExportLimits limits;
  limits.promptsToContinue = movieCut ? 1 : 0;  // the cut prompt
  limits.maxFrames = options.exportFrames;
  limits.status = &programStatus();
  limits.interrupt = &interruptSignal;
  limits.progress = [&bar](uint32_t done) { bar.update(done); };
  ExportBackend backend(fps, *sink, limits);
  setBackend(&backend);
  const Clock::time_point start = Clock::now();
  const int exitCode = program(args);
  backend.stop();
  setBackend(nullptr);
  bar.clear();

  if (const int signal = interruptSignal; signal != 0) {
    sink->abort();
    failWith("interrupted; nothing exported");
    return 128 + signal;
  }
  if (exitCode != 0) {
    sink->abort();
    return failWith("the run of " + args[1] + " ended with exit code " + std::to_string(exitCode) +
                    "; nothing exported");
  }
  if (backend.failed()) {
    sink->abort();
    return failWith(writeFailure(out, *sink));
  }
  if (backend.framesShown() == 0) {
    sink->abort();
    return failWith(args[1] + (backend.endedAtKeyWait()
                                   ? " waits for a key before its first frame; nothing exported"
                                   : " shows no frame; nothing exported"));
  }
  if (!sink->finish()) {
    sink->abort();
    return failWith(writeFailure(out, *sink));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double length = static_cast<double>(backend.duration()) /
                        static_cast<double>(ExportBackend::unitsPerSecond(fps));
  const uint64_t pictures = sink->picturesWritten();
  const double rate = seconds > 0 ? backend.framesShown() / seconds : 0.0;
  std::fprintf(
      stderr, "vortanex: %s: %s, %.2f s, %s, %s, in %.1f s (%s a second, %.0f%% encoding)\n",
      out.c_str(), counted(backend.framesShown(), "frame").c_str(), length,
      counted(pictures, "picture").c_str(), humanSize(sizeOfOutput(out, kind, pictures)).c_str(),
      seconds, rateText(rate, "frames").c_str(),
      seconds > 0 ? 100.0 * sink->encodingSeconds() / seconds : 0.0);
  return 0;
}

}  // namespace vx
