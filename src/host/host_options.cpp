// host_options.cpp -- the "--" options of the host program.
#include "host/host_options.h"

#include <charconv>
#include <optional>

#include "host/safe_text.h"

namespace vx {

namespace {

bool parseInt(const std::string& text, long long low, long long high, long long& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && value >= low && value <= high;
}

std::optional<AspectMode> aspectFromName(const std::string& name) {
  if (name == "4:3") return AspectMode::fourThree;
  if (name == "square") return AspectMode::square;
  if (name == "stretch") return AspectMode::stretch;
  return std::nullopt;
}

struct SizeWord {
  const char* word;
  uint64_t bytes;
};
// Limits that places people share pictures in commonly have: a picture in a web page, an upload
// to a chat, an attachment to a mail.
constexpr SizeWord sizeWords[] = {{"web", 1'000'000}, {"chat", 8'000'000}, {"mail", 20'000'000}};

struct SizeUnit {
  const char* suffix;
  uint64_t factor;
};
constexpr SizeUnit sizeUnits[] = {
    {"", 1},           {"k", 1000},          {"kB", 1000},         {"M", 1'000'000},
    {"MB", 1'000'000}, {"G", 1'000'000'000}, {"GB", 1'000'000'000}};

}  // namespace

std::optional<uint64_t> windowIdOf(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  uint64_t id = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, id, hex ? 16 : 10);
  if (digits.empty() || ec != std::errc{} || ptr != end || id == 0 || id > 0xFFFFFFFFULL) {
    return std::nullopt;
  }
  return id;
}

ForeignWindowChoice foreignWindowFor(const HostOptions& options, const char* screensaverWindow) {
  ForeignWindowChoice choice;
  if (options.windowId) {
    choice.window = ForeignWindow{false, *options.windowId};
  } else if (options.root && screensaverWindow != nullptr) {
    const std::optional<uint64_t> id = windowIdOf(screensaverWindow);
    if (!id) {
      choice.error =
          std::string("vortanex: XSCREENSAVER_WINDOW names no window: '") + screensaverWindow + "'";
    } else {
      choice.window = ForeignWindow{false, *id};
    }
  } else if (options.root) {
    choice.window = ForeignWindow{true, 0};
  }
  return choice;
}

uint64_t exportSizeOf(const std::string& text) {
  for (const SizeWord& w : sizeWords) {
    if (text == w.word) return w.bytes;
  }
  const size_t digits = text.find_first_not_of("0123456789");
  const std::string number = text.substr(0, digits);
  const std::string suffix = digits == std::string::npos ? "" : text.substr(digits);
  constexpr uint64_t lowest = 1000;
  constexpr uint64_t highest = 1'000'000'000'000;
  long long value = 0;
  if (!parseInt(number, 1, static_cast<long long>(highest), value)) return 0;
  for (const SizeUnit& u : sizeUnits) {
    if (suffix == u.suffix) {
      // The count is held to the range before it is multiplied, so the product cannot wrap.
      const uint64_t count = static_cast<uint64_t>(value);
      if (count > highest / u.factor) return 0;
      const uint64_t bytes = count * u.factor;
      return bytes >= lowest ? bytes : 0;
    }
  }
  return 0;
}

HostOptionsResult parseHostOptions(const std::vector<std::string>& argv) {
  HostOptionsResult result;
  HostOptions& o = result.options;
  if (!argv.empty()) o.programArgs.push_back(argv[0]);
  auto fail = [&](const std::string& message) {
    result.error = escapedText(message);  // a word of the command line shown safely
    return result;
  };
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a.rfind("--", 0) != 0) {
      o.programArgs.push_back(a);
      continue;
    }
    std::string name = a;
    std::string value;
    bool hasValue = false;
    if (const size_t eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    auto needValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argv.size()) return false;
      value = argv[++i];
      return true;
    };
    long long number = 0;
    if (name == "--headless" && !hasValue) {
      o.headless = true;
    } else if (name == "--fullscreen" && !hasValue) {
      o.fullscreen = true;
    } else if (name == "--integer-scaling" && !hasValue) {
      o.integerScaling = true;
    } else if (name == "--help" && !hasValue) {
      o.help = true;
    } else if (name == "--version" && !hasValue) {
      o.version = true;
    } else if (name == "--desktop" && !hasValue) {
      o.desktop = true;
    } else if (name == "--root" && !hasValue) {
      o.root = true;
    } else if (name == "--window-id") {
      if (!needValue() || !(o.windowId = windowIdOf(value))) {
        return fail("vortanex: bad value for --window-id: '" + value +
                    "' (a window id: 1..4294967295, or 0x1..0xffffffff)");
      }
    } else if (name == "--gallery") {
      // "--gallery" alone (last, or before another "--" option) lists the gallery.
      o.gallery = true;
      if (!hasValue && i + 1 < argv.size() && argv[i + 1].rfind("--", 0) != 0) {
        value = argv[++i];
        hasValue = true;
      }
      if (hasValue) {
        if (value.empty()) return fail("vortanex: --gallery= needs a movie name");
        o.galleryName = value;
      }
    } else if (name == "--attract") {
      // "--attract" alone (last, or before another "--" option), or with its seed next to it.
      // The show plays no program arguments, so the word next to it is the seed, whatever it
      // is: one that is no number is refused as the bad seed it was taken for.
      o.attract = true;
      const auto digits = [](const std::string& t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
      };
      if (!hasValue && i + 1 < argv.size() && argv[i + 1].rfind("--", 0) != 0) {
        value = argv[++i];
        hasValue = true;
      }
      if (hasValue) {
        unsigned long long seed = 0;
        const char* end = value.data() + value.size();
        const auto [ptr, ec] = std::from_chars(value.data(), end, seed);
        if (!digits(value) || ec != std::errc{} || ptr != end) {
          return fail("vortanex: bad seed for --attract: '" + value +
                      "' (0..18446744073709551615)");
        }
        o.attractSeed = seed;
      }
    } else if (name == "--export-minutes") {
      if (!needValue() || !parseInt(value, 1, 600, number)) {
        return fail("vortanex: bad value for --export-minutes: '" + value + "' (1..600)");
      }
      o.exportMinutes = static_cast<int>(number);
    } else if (name == "--script") {
      if (!needValue() || value.empty()) return fail("vortanex: --script needs a file name");
      o.scriptPath = value;
    } else if (name == "--fps") {
      if (!needValue() || !parseInt(value, 0, 10000, number)) {
        return fail("vortanex: bad value for --fps: '" + value + "' (0..10000)");
      }
      o.fps = static_cast<int>(number);
    } else if (name == "--scale") {
      if (!needValue() || !parseInt(value, 1, 16, number)) {
        return fail("vortanex: bad value for --scale: '" + value + "' (1..16)");
      }
      o.scale = static_cast<int>(number);
    } else if (name == "--aspect") {
      o.aspectGiven = true;
      // The next argument is the mode, whatever it is; "--aspect" last or before another "--"
      // option keeps the 4:3 picture of a real screen.
      const bool bare = !hasValue && (i + 1 >= argv.size() || argv[i + 1].rfind("--", 0) == 0);
      if (!bare && !hasValue) value = argv[++i];
      const std::optional<AspectMode> mode =
          bare ? std::optional(AspectMode::fourThree) : aspectFromName(value);
      if (!mode) {
        return fail("vortanex: bad value for --aspect: '" + value + "' (4:3, square, stretch)");
      }
      o.aspect = *mode;
    } else if (name == "--heap-bytes") {
      // 0 would be no heap at all (not the default): refused like any other bad size.
      if (!needValue() || !parseInt(value, 1, 1LL << 32, number)) {
        return fail("vortanex: bad value for --heap-bytes: '" + value + "' (1..4294967296)");
      }
      o.heapBytes = static_cast<size_t>(number);
    } else if (name == "--export") {
      if (!needValue() || value.empty()) return fail("vortanex: --export needs a file name");
      o.exportPath = value;
    } else if (name == "--export-scale") {
      if (!needValue() || !parseInt(value, 1, 16, number)) {
        return fail("vortanex: bad value for --export-scale: '" + value + "' (1..16)");
      }
      o.exportScale = static_cast<int>(number);
    } else if (name == "--export-frames") {
      if (!needValue() || !parseInt(value, 1, 100000000, number)) {
        return fail("vortanex: bad value for --export-frames: '" + value + "' (1..100000000)");
      }
      o.exportFrames = static_cast<uint32_t>(number);
    } else if (name == "--export-from") {
      if (!needValue() || !parseInt(value, 0, 100000000, number)) {
        return fail("vortanex: bad value for --export-from: '" + value + "' (0..100000000)");
      }
      o.exportFrom = static_cast<uint32_t>(number);
    } else if (name == "--export-step") {
      if (!needValue() || !parseInt(value, 1, 10000, number)) {
        return fail("vortanex: bad value for --export-step: '" + value + "' (1..10000)");
      }
      o.exportStep = static_cast<int>(number);
    } else if (name == "--export-max-bytes") {
      if (!needValue() || (o.exportMaxBytes = exportSizeOf(value)) == 0) {
        return fail("vortanex: bad value for --export-max-bytes: '" + value +
                    "' (1000..1000G bytes, as 800k or 8M, or web, chat, mail)");
      }
    } else if (name == "--export-icon") {
      if (!needValue() || !parseInt(value, 8, 1024, number)) {
        return fail("vortanex: bad value for --export-icon: '" + value + "' (8..1024)");
      }
      o.exportIcon = static_cast<int>(number);
    } else {
      return fail("vortanex: unknown option " + name + " (see --help)");
    }
  }
  if (o.exportPath) {
    if (o.scriptPath) return fail("vortanex: --export plays the movie alone (no --script)");
    if (o.fps == 0) return fail("vortanex: --export needs a pace: --fps 1..10000");
  } else {
    if (o.exportScale != 0) return fail("vortanex: --export-scale needs --export");
    if (o.exportFrom != 0) return fail("vortanex: --export-from needs --export");
    if (o.exportFrames != 0) return fail("vortanex: --export-frames needs --export");
    if (o.exportStep != 0) return fail("vortanex: --export-step needs --export");
    if (o.exportMaxBytes != 0) return fail("vortanex: --export-max-bytes needs --export");
    if (o.exportIcon != 0) return fail("vortanex: --export-icon needs --export");
  }
  if (o.galleryName && o.programArgs.size() > 1) {
    return fail(
        "vortanex: --gallery NAME plays the gallery's movie with its own files: no "
        "program arguments");
  }
  if (o.root || o.windowId) {
    const char* which = o.root ? "--root" : "--window-id";
    if (o.headless || o.exportPath) {
      return fail(std::string("vortanex: ") + which +
                  " draws into a window (no --headless, no --export)");
    }
    if (o.fullscreen || o.scale != 0 || o.desktop) {
      return fail(std::string("vortanex: ") + which +
                  " draws into a window of another program's size (no --fullscreen, --scale or "
                  "--desktop)");
    }
  }
  // A screensaver without a movie to play shows the show.
  if ((o.root || o.windowId) && o.programArgs.size() <= 1 && !o.gallery) o.attract = true;
  if (o.attract) {
    if (o.headless) {
      return fail("vortanex: --attract shows in the window or goes into an export, not headless");
    }
    if (o.gallery) return fail("vortanex: --attract plays the gallery itself (no --gallery)");
    if (o.programArgs.size() > 1) {
      return fail("vortanex: --attract plays movies of its own: no program arguments");
    }
    if (o.exportPath && (o.exportFrames != 0 || o.exportFrom != 0 || o.exportMaxBytes != 0)) {
      return fail(
          "vortanex: an export of the show is as long as --export-minutes says (no "
          "--export-frames, --export-from or --export-max-bytes)");
    }
  } else if (o.exportMinutes != 0) {
    return fail(
        "vortanex: --export-minutes is the length of an export of the show (needs --attract)");
  }
  if (o.exportMinutes != 0 && !o.exportPath) {
    return fail("vortanex: --export-minutes needs --export");
  }
  if (o.headless && !o.scriptPath && !o.exportPath) {
    return fail("vortanex: --headless needs --script FILE");
  }
  return result;
}

std::string hostHelpText(bool windowAndExports) {
  std::string text = R"(Usage: vortanex [host options] [program arguments]

Program arguments (as the program has always taken them):
  vortanex                         create: the small window of random colours, Vulcano palette
  vortanex MOVIE [PALETTE [RAW]]   play MOVIE if it exists, else record a new movie under its name;
                                   "-" stands for none: vortanex - NEON.PAL PLASMA1.RAW
  vortanex XM A.RAW B.RAW ...      up to 9 X-planes in memory (Alt+1..Alt+9 make one the start image)
  vortanex XD A.RAW B.RAW ...      X-planes read from disk whenever chosen
  vortanex ?                       the program's own help screen

Host options:
  --headless            no window: input from --script, no waiting (needs --script)
  --script FILE         work the keys, frame waits and screen dumps of FILE (see man 6 vortanex)
)";
  if (windowAndExports) {
    text +=
        R"(  --fps N               frames per second in the window (default 70, 0 = as fast as computed)
  --scale N             initial window size as N times the 4:3 picture (1..16)
  --fullscreen          start in desktop full screen (Alt+Enter toggles)
  --aspect [MODE]       MODE is 4:3 (the default: 320x200 pixels shown 5:6 as on a real
                        screen), square, or stretch to the window; alone (last, or before
                        another -- option) it means 4:3
  --integer-scaling     each pixel a block of whole pixels, the block nearest the mode's shape
                        (at 4:3: 5 x 6 where the window has room, else 4 x 5, 3 x 4, ...)
  --root                a screensaver: the show (--attract, unless a movie is named) in the
                        root window, or in the window that XSCREENSAVER_WINDOW names; no
                        input, ends on SIGTERM or when the window goes away
  --window-id ID        the same in the window ID (decimal or 0x hexadecimal) that another
                        program made
)";
  }
  text += R"(  --heap-bytes N        size of the program's heap (a testing aid; default 1024000)
  --gallery [NAME]      list the gallery of movies installed with the program, or play one
  --attract [SEED]      an endless show: the gallery in an order of SEED's, then movies composed
                        from SEED (the same seed, the same show; none: a fresh seed, printed)
  --desktop             work in the folder VORTANEX in your home folder (made on first start),
                        as the desktop menu's entry starts the program
  --help                this text
  --version             the program's version
)";
  if (!windowAndExports) {
    text += R"(
This build has no window and no exports: it runs with --headless --script FILE.
)";
    return text;
  }
  text += R"(
Export (no window): vortanex --export OUT MOVIE [PALETTE [RAW]]
                    or vortanex --export OUT --gallery NAME
                    or vortanex --export OUT --attract [SEED] [--export-minutes N]
  --export OUT          play MOVIE into OUT: .gif (animated, 35 pictures a second at --fps 70),
                        .webp (animated, lossless, every frame at its millisecond), .mp4
                        (H.264) or .mkv (lossless: ZMBV with the palette, FFV1 when enlarged)
                        at 70 frames a second, .png (the last frame), or an existing directory
                        (one numbered PNG per frame)
  --export-scale N      each pixel as an N x N block (1..16; default 2 for .mp4, else 1)
  --export-from FRAME   begin at the run's frame FRAME (counted from 0; default 0)
  --export-frames N     end after N frames (a loop movie otherwise ends after one pass)
  --export-step N       a .gif or .webp takes every N-th frame (1..10000; a GIF at least 2 at
                        --fps 70)
  --export-max-bytes N  a .gif or .webp made to fit N bytes (800k, 8M; or web 1 MB, chat 8 MB,
                        mail 20 MB): the export chooses the step and, if need be, a shorter
                        excerpt, and says so
  --export-minutes N    with --attract: N minutes of the show (1..600; default 5)
  --export-icon N       with a .png: the last frame as an N x N icon (a centred square of the
                        4:3 picture, averaged down to N x N, 8..1024)
  --aspect              with --export: 4:3 pictures of 5 x 6 pixel blocks (1600 x 1200); a
                        .mkv keeps 320 x 200 and stores the 4:3 shape for the player
  --fps N               with --export: the frame pace of the exported run (default 70)

Window keys (never passed to the program): Ctrl+F1 key help, Alt+Enter full screen, Ctrl+F10
release the mouse, Ctrl+F5 screenshot (vortanex-NNNN.png and a 4:3 vortanex-NNNN-4x3.png in the
current directory), Ctrl+F7 start / stop an animated GIF capture (vortanex-NNNN.gif). A .MOV,
.PAL or .RAW file dropped onto the window starts a new run with it.
)";
  return text;
}

}  // namespace vx
