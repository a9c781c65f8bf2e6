// export_request.cpp -- reads and checks an export request: the output's kind from its name, the
// movie and the files it names as the program will read them, the picture size against the
// kind's limits, the excerpt and the step.
#include "export/export_request.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/command_line.h"
#include "core/order_catalogue.h"
#include "core/types.h"
#include "export/export_files.h"
#include "export/export_timeline.h"
#include "pc/dos_files.h"

namespace vx {

namespace {

struct Extension {
  const char* text;
  OutputKind kind;
};
constexpr Extension extensions[] = {
    {".gif", OutputKind::gif}, {".webp", OutputKind::webp}, {".mp4", OutputKind::mp4},
    {".mkv", OutputKind::mkv}, {".png", OutputKind::png},
};

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The start the program makes of a first argument that is no movie name ("" for a movie name).
std::string startWord(const std::vector<std::string>& args) {
  const std::string first = heldArgument(args[1]);
  switch (startKindOf(first, heldArgumentCount(static_cast<int>(args.size()) - 1))) {
    case StartKind::helpScreen:
      return "help screen";
    case StartKind::xmStart:
    case StartKind::xdStart:
      return first + " start";
    case StartKind::standard:
      break;
  }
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
  if (!directory) return TemporaryFile().create(path) ? "" : std::strerror(errno);
  const std::string probe = createTemporaryDirectoryIn(path);
  if (probe.empty()) return std::strerror(errno);
  ::rmdir(probe.c_str());
  return "";
}

// 6500000 as "6.5 million".
std::string millions(uint64_t n) {
  char text[32];
  std::snprintf(text, sizeof text, n % 1'000'000 == 0 ? "%.0f million" : "%.1f million",
                static_cast<double>(n) / 1e6);
  return text;
}

// The output's kind from its name; "" or why it cannot be one.
std::string readKind(ExportRequest& r) {
  const std::string& out = r.out;
  if (isDirectory(out)) {
    r.kind = OutputKind::pngDirectory;
    return "";
  }
  if (out.back() == '/') return "cannot export to " + out + ": the directory does not exist";
  const std::string ext = lowerExtension(out);
  const auto known = std::find_if(std::begin(extensions), std::end(extensions),
                                  [&](const Extension& e) { return ext == e.text; });
  if (known == std::end(extensions)) {
    return "cannot export to " + out +
           ": unknown extension (use .gif, .webp, .mp4, .mkv, .png or a directory)";
  }
  r.kind = known->kind;
  const std::string parent = parentDirectory(out);
  if (!isDirectory(parent)) {
    return "cannot export to " + out + ": the directory " + parent + " does not exist";
  }
  return "";
}

// Can the output be written there, without replacing an earlier export's pictures?
std::string checkOutput(const ExportRequest& r) {
  const bool directory = r.kind == OutputKind::pngDirectory;
  if (const std::string problem = writeProblem(r.out, directory); !problem.empty()) {
    return "cannot write " + r.out + ": " + problem;
  }
  if (directory) {
    if (const std::vector<std::string> earlier = numberedPictures(r.out); !earlier.empty()) {
      return "cannot export to " + r.out + ": it already holds numbered pictures (" +
             earlier.front() + (earlier.size() > 1 ? " ..." : "") + "); use an empty directory";
    }
  }
  return "";
}

// The movie and the palette and image files it names, as the program will open them; the movie
// as playback takes it.
std::string readInputs(ExportRequest& r) {
  const std::vector<std::string>& args = r.args;
  if (args.size() < 2 || args[1] == "-") {
    return "--export needs a movie file: vortanex --export OUT MOVIE [PALETTE [RAW]]";
  }
  if (const std::string start = startWord(args); !start.empty()) {
    return "cannot export " + args[1] + ": the program takes it for its " + start +
           ", not for a movie (name the file as ./" + args[1] + ")";
  }
  std::string moviePath;
  for (size_t i = 1; i < std::min<size_t>(args.size(), 4); ++i) {
    if (i > 1 && args[i] == "-") continue;
    const char* what = i == 1 ? "movie" : i == 2 ? "palette" : "image";
    const std::string path = resolveDosPath(heldArgument(args[i]));
    if (const std::string problem = inputProblem(path); problem == "not found") {
      return std::string(what) + " file not found: " + args[i];
    } else if (!problem.empty()) {
      return std::string(what) + " file " + problem + ": " + args[i];
    }
    // A short image stops the start at an error prompt that nobody answers in an export.
    struct stat st {};
    if (i == 3 && ::stat(path.c_str(), &st) == 0 && st.st_size < planeSize) {
      return "image file is shorter than " + std::to_string(planeSize) + " bytes: " + args[i];
    }
    // The output takes its name only at the end, by a rename: over an input, that input is lost.
    if (r.kind != OutputKind::pngDirectory && sameFile(r.out, path)) {
      return "cannot export to " + r.out + ": it is the " + what + " file";
    }
    if (i == 1) moviePath = path;
  }
  // Its first 15000 bytes (one more tells a longer file).
  std::vector<uint8_t> movie(movieSize + 1);
  std::ifstream movieFile(moviePath, std::ios::binary);
  movieFile.read(reinterpret_cast<char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
  movie.resize(static_cast<size_t>(movieFile.gcount()));
  r.movieCut = movie.size() > movieSize;
  if (r.movieCut) movie.resize(movieSize);
  r.onePass = framesInOnePass(movie, r.loops);
  return "";
}

// The excerpt within what the movie shows.
std::string readExcerpt(ExportRequest& r, const HostOptions& o) {
  r.fromFrame = o.exportFrom;
  r.frames = o.exportFrames;
  if (!r.loops && r.fromFrame >= r.onePass && r.onePass > 0) {
    return "cannot export " + r.movieName + " from frame " + std::to_string(r.fromFrame) +
           ": it shows " + std::to_string(r.onePass) + " frames (0.." +
           std::to_string(r.onePass - 1) + ")";
  }
  const uint32_t left = r.onePass > r.fromFrame ? r.onePass - r.fromFrame : 0;
  r.expectedFrames = r.frames == 0 ? left : r.loops ? r.frames : std::min(left, r.frames);
  return "";
}

// The picture's size, its pixel blocks, and for a .mkv the codec.
std::string readPicture(ExportRequest& r, const HostOptions& o) {
  r.fourThree = o.aspectGiven && o.aspect != AspectMode::square;
  r.scale = o.exportScale != 0                            ? o.exportScale
            : (r.kind == OutputKind::mp4 && !r.fourThree) ? 2
                                                          : 1;
  // A .mkv of the plain picture keeps its palette (ZMBV), the 4:3 shape as the container's
  // display aspect; enlarged pixels are FFV1's.
  r.zmbv = r.kind == OutputKind::mkv && r.scale == 1;
  const bool blocksFor43 = r.fourThree && !r.zmbv;
  r.blockWidth = (blocksFor43 ? 5 : 1) * r.scale;
  r.blockHeight = (blocksFor43 ? 6 : 1) * r.scale;
  if (r.icon != 0 || r.scale <= largestExportScale(r.kind, r.fourThree)) return "";
  const OutputLimit& limit = outputLimit(r.kind);
  return "cannot export to " + r.out + ": " + std::to_string(320 * r.blockWidth) + " x " +
         std::to_string(200 * r.blockHeight) + " pictures are too large for " + limit.name +
         " (at most " + millions(limit.maxPixels) + " pixels and " + std::to_string(limit.maxSide) +
         " a side, so that the export stays within 1 GB of memory); the largest "
         "--export-scale that works" +
         (r.fourThree ? " with --aspect" : "") + " is " +
         std::to_string(largestExportScale(r.kind, r.fourThree));
}

// The step and the size bound, which only a GIF and a WebP take.
std::string readStep(ExportRequest& r, const HostOptions& o) {
  r.step = o.exportStep;
  r.maxBytes = o.exportMaxBytes;
  const bool animated = r.kind == OutputKind::gif || r.kind == OutputKind::webp;
  if (!animated && r.step != 0) return "--export-step takes a .gif or .webp, not " + r.out;
  if (!animated && r.maxBytes != 0) return "--export-max-bytes takes a .gif or .webp, not " + r.out;
  if (r.kind == OutputKind::gif && r.step != 0 && r.step < gifFramesPerPicture(r.fps)) {
    return "--export-step " + std::to_string(r.step) + " gives GIF delays under 2 cs at --fps " +
           std::to_string(r.fps) + " (browsers slow them down): at least " +
           std::to_string(gifFramesPerPicture(r.fps));
  }
  return "";
}

}  // namespace

const OutputLimit& outputLimit(OutputKind kind) {
  // Peak memory measured per pixel of a picture (bench/export_memory_bench.cpp): cgif keeps the
  // enlarged frame, its predecessor and the LZW codes, about 5 bytes; libwebp's animation
  // encoder its canvases and candidates, about 26, and the file in memory; libx264 on its 4
  // threads about 120; the FFV1 encoder reserves a worst-case packet of 148 bytes; a PNG about
  // 1. The limits keep the largest accepted export of each kind between 0.5 and 0.95 GB.
  static const OutputLimit limits[] = {
      {".gif", 65535, 160'000'000},      // GIF stores 16-bit sizes
      {".webp", 16383, 20'000'000},      // WebP stores 14-bit sizes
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
    // A .mkv of the plain picture (scale 1) is 320 x 200 also at 4:3.
    const bool blocks = fourThree && !(kind == OutputKind::mkv && scale == 1);
    const uint64_t width = uint64_t{320} * (blocks ? 5 : 1) * scale;
    const uint64_t height = uint64_t{200} * (blocks ? 6 : 1) * scale;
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

std::string readExportRequest(const HostOptions& options, ExportRequest& request) {
  request = ExportRequest{};
  request.out = *options.exportPath;
  request.args = options.programArgs;
  if (request.args.size() >= 2) {
    const std::string& movie = request.args[1];
    request.movieName = options.galleryName ? "the gallery's " + *options.galleryName + " (" +
                                                  movie.substr(movie.rfind('/') + 1) + ")"
                                            : movie;
  }
  request.fps = options.fps;
  request.icon = options.exportIcon;
  std::string error = readKind(request);
  if (error.empty() && request.icon != 0 && request.kind != OutputKind::png) {
    error = "--export-icon writes a .png file, not " + request.out;
  }
  if (error.empty()) error = checkOutput(request);
  if (error.empty()) error = readInputs(request);
  if (error.empty()) error = readExcerpt(request, options);
  if (error.empty()) error = readPicture(request, options);
  if (error.empty()) error = readStep(request, options);
  return error;
}

}  // namespace vx
