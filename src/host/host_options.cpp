// host_options.cpp -- the "--" options of the host program: one table of them (name, word,
// range, help) that the parser walks and --help prints, and the rules between options.
#include "host/host_options.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "host/host_commands.h"
#include "host/safe_text.h"

namespace vx {

namespace {

// from_chars stops at the first character that doesn't fit, so the text counts as a number only
// when ptr reaches its end: "12" passes, while "12x", " 12", "+12" and an empty text fail. A minus
// sign is read, and the range, inclusive at both ends, then decides. A number too large for long
// long comes back as an error in ec. After a false return value may still have been written ("12x"
// leaves 12), so callers use it only after true.
bool parseInt(const std::string& text, long long low, long long high, long long& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && value >= low && value <= high;
}

// The match is exact and case-sensitive, so "Square" or an empty text gives nothing, which
// parseHostOptions reports as a bad value.
std::optional<AspectMode> aspectFromName(const std::string& name) {
  if (name == "4:3") return AspectMode::fourThree;
  if (name == "square") return AspectMode::square;
  if (name == "stretch") return AspectMode::stretch;
  return std::nullopt;
}

// A word that stands for a whole size. exportSizeOf compares the complete text with it, so "2web"
// doesn't match.
struct SizeWord {
  const char* word;
  uint64_t bytes;
};
// Limits that places people share pictures in commonly have: a picture in a web page, an upload
// to a chat, an attachment to a mail.
constexpr SizeWord sizeWords[] = {{"web", 1'000'000}, {"chat", 8'000'000}, {"mail", 20'000'000}};

// One way of writing a multiple, with the number of bytes it stands for. The factors are powers of
// 1000, not of 1024.
struct SizeUnit {
  const char* suffix;
  uint64_t factor;
};
// The empty suffix makes a bare number a count of bytes. Suffixes are compared exactly as spelled
// here, so "8M" and "8MB" are sizes but "8m" and "8mb" are not.
constexpr SizeUnit sizeUnits[] = {
    {"", 1},           {"k", 1000},          {"kB", 1000},         {"M", 1'000'000},
    {"MB", 1'000'000}, {"G", 1'000'000'000}, {"GB", 1'000'000'000}};

// A whole number within a range as the option table writes it: "low..high".
bool inRange(const std::string& text, std::string_view range, long long& value) {
  const size_t dots = range.find("..");
  long long low = 0;
  long long high = 0;
  std::from_chars(range.data(), range.data() + dots, low);
  std::from_chars(range.data() + dots + 2, range.data() + range.size(), high);
  return parseInt(text, low, high, value);
}

// The keys of a host command as the key help names them ("Alt+Enter").
std::string keysOf(HostCommand command) {
  for (const HostCommandKey& k : hostCommandKeys) {
    if (k.command == command) return k.keys;
  }
  return "";
}

struct HostOption;

// The word an option is given: after its "=", or the word after it on the command line.
struct OptionWord {
  const HostOption& option;
  std::string text;
  bool given = false;  // false: there was none ("" in text)
};

// What an option does with its word: "" when it takes it, else what is wrong (the message after
// "vortanex: ").
using TakeWord = std::string (*)(HostOptions&, const OptionWord&);

// Where --help lists an option: with the host options of every build, with those only a build
// with the window has, or under the exports.
enum class Listed { always, window, exports };

struct HostOption {
  const char* name;      // "--fps"
  const char* argument;  // its word as --help writes it ("N", "FILE"); in brackets when it may be
                         // left out ("[SEED]"); "" when it takes none
  const char* range;     // the words it takes, as the message for a bad one names them; a number's
                         // "low..high" is what it is checked against
  TakeWord take;
  Listed listed;
  std::string help;  // its lines in --help, '\n' between them
};

std::string badValue(const OptionWord& w) {
  return std::string("bad value for ") + w.option.name + ": '" + w.text + "' (" + w.option.range +
         ")";
}

template <bool HostOptions::*flag>
std::string setFlag(HostOptions& o, const OptionWord&) {
  o.*flag = true;
  return "";
}

template <auto field>
std::string takeNumber(HostOptions& o, const OptionWord& w) {
  long long value = 0;
  if (!inRange(w.text, w.option.range, value)) return badValue(w);
  auto& into = o.*field;
  into = static_cast<std::remove_reference_t<decltype(into)>>(value);
  return "";
}

template <std::optional<std::string> HostOptions::*field>
std::string takeFileName(HostOptions& o, const OptionWord& w) {
  if (w.text.empty()) return std::string(w.option.name) + " needs a file name";
  o.*field = w.text;
  return "";
}

std::string takeWindowId(HostOptions& o, const OptionWord& w) {
  o.windowId = windowIdOf(w.text);
  return o.windowId ? "" : badValue(w);
}

// "--gallery" alone lists the gallery.
std::string takeGallery(HostOptions& o, const OptionWord& w) {
  o.gallery = true;
  if (!w.given) return "";
  if (w.text.empty()) return "--gallery= needs a movie name";
  o.galleryName = w.text;
  return "";
}

// The show plays no program arguments, so the word next to "--attract" is its seed, whatever it
// is: one that is no number is refused as the bad seed it was taken for.
std::string takeSeed(HostOptions& o, const OptionWord& w) {
  o.attract = true;
  if (!w.given) return "";
  uint64_t seed = 0;
  const char* end = w.text.data() + w.text.size();
  const auto [ptr, ec] = std::from_chars(w.text.data(), end, seed);
  const bool digits =
      !w.text.empty() && w.text.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || ec != std::errc{} || ptr != end) {
    return "bad seed for --attract: '" + w.text + "' (" + w.option.range + ")";
  }
  o.attractSeed = seed;
  return "";
}

// "--aspect" alone keeps the 4:3 picture of a real screen.
std::string takeAspect(HostOptions& o, const OptionWord& w) {
  o.aspectGiven = true;
  const std::optional<AspectMode> mode =
      w.given ? aspectFromName(w.text) : std::optional(AspectMode::fourThree);
  if (!mode) return badValue(w);
  o.aspect = *mode;
  return "";
}

std::string takeSize(HostOptions& o, const OptionWord& w) {
  o.exportMaxBytes = exportSizeOf(w.text);
  return o.exportMaxBytes != 0 ? "" : badValue(w);
}

// Every option, in the order --help lists them.
std::span<const HostOption> hostOptionTable() {
  using O = HostOptions;
  using enum Listed;
  static const HostOption table[] = {
      {"--headless", "", "", setFlag<&O::headless>, always,
       "no window: input from --script, no waiting (needs --script)"},
      {"--script", "FILE", "", takeFileName<&O::scriptPath>, always,
       "work the keys, frame waits and screen dumps of FILE (see man 6 vortanex)"},
      {"--fps", "N", "0..10000", takeNumber<&O::fps>, window,
       "frames per second in the window (default 70, 0 = as fast as computed)"},
      {"--scale", "N", "1..16", takeNumber<&O::scale>, window,
       "initial window size as N times the 4:3 picture (1..16)"},
      {"--fullscreen", "", "", setFlag<&O::fullscreen>, window,
       "start in desktop full screen (" + keysOf(HostCommand::fullScreen) + " toggles)"},
      {"--aspect", "[MODE]", "4:3, square, stretch", takeAspect, window,
       "MODE is 4:3 (the default: 320x200 pixels shown 5:6 as on a real\n"
       "screen), square, or stretch to the window; alone (last, or before\n"
       "another -- option) it means 4:3"},
      {"--integer-scaling", "", "", setFlag<&O::integerScaling>, window,
       "each pixel a block of whole pixels, the block nearest the mode's shape\n"
       "(at 4:3: 5 x 6 where the window has room, else 4 x 5, 3 x 4, ...)"},
      {"--root", "", "", setFlag<&O::root>, window,
       "a screensaver: the show (--attract, unless a movie is named) in the\n"
       "root window, or in the window that XSCREENSAVER_WINDOW names; no\n"
       "input, ends on SIGTERM or when the window goes away"},
      {"--window-id", "ID", "a window id: 1..4294967295, or 0x1..0xffffffff", takeWindowId, window,
       "the same in the window ID (decimal or 0x hexadecimal) that another\n"
       "program made"},
      // 0 would be no heap at all (not the default): refused like any other bad size.
      {"--heap-bytes", "N", "1..4294967296", takeNumber<&O::heapBytes>, always,
       "size of the program's heap (a testing aid; default 1024000)"},
      {"--gallery", "[NAME]", "", takeGallery, always,
       "list the gallery of movies installed with the program, or play one"},
      {"--attract", "[SEED]", "0..18446744073709551615", takeSeed, always,
       "an endless show: the gallery in an order of SEED's, then movies composed\n"
       "from SEED (the same seed, the same show; none: a fresh seed, printed)"},
      {"--desktop", "", "", setFlag<&O::desktop>, always,
       "work in the folder VORTANEX in your home folder (made on first start),\n"
       "as the desktop menu's entry starts the program"},
      {"--help", "", "", setFlag<&O::help>, always, "this text"},
      {"--version", "", "", setFlag<&O::version>, always, "the program's version"},
      {"--export", "OUT", "", takeFileName<&O::exportPath>, exports,
       "play MOVIE into OUT: .gif (animated, 35 pictures a second at --fps 70),\n"
       ".webp (animated, lossless, every frame at its millisecond), .mp4\n"
       "(H.264) or .mkv (lossless: ZMBV with the palette, FFV1 when enlarged)\n"
       "at 70 frames a second, .png (the last frame), or an existing directory\n"
       "(one numbered PNG per frame)"},
      {"--export-scale", "N", "1..16", takeNumber<&O::exportScale>, exports,
       "each pixel as an N x N block (1..16; default 2 for .mp4, else 1)"},
      {"--export-from", "FRAME", "0..100000000", takeNumber<&O::exportFrom>, exports,
       "begin at the run's frame FRAME (counted from 0; default 0)"},
      {"--export-frames", "N", "1..100000000", takeNumber<&O::exportFrames>, exports,
       "end after N frames (a loop movie otherwise ends after one pass)"},
      {"--export-step", "N", "1..10000", takeNumber<&O::exportStep>, exports,
       "a .gif or .webp takes every N-th frame (1..10000; a GIF at least 2 at\n"
       "--fps 70)"},
      {"--export-max-bytes", "N", "1000..1000G bytes, as 800k or 8M, or web, chat, mail", takeSize,
       exports,
       "a .gif or .webp made to fit N bytes (800k, 8M; or web 1 MB, chat 8 MB,\n"
       "mail 20 MB): the export chooses the step and, if need be, a shorter\n"
       "excerpt, and says so"},
      {"--export-minutes", "N", "1..600", takeNumber<&O::exportMinutes>, exports,
       "with --attract: N minutes of the show (1..600; default 5)"},
      {"--export-icon", "N", "8..1024", takeNumber<&O::exportIcon>, exports,
       "with a .png: the last frame as an N x N icon (a centred square of the\n"
       "4:3 picture, averaged down to N x N, 8..1024)"},
  };
  return table;
}

const HostOption* optionNamed(const std::string& name) {
  for (const HostOption& option : hostOptionTable()) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// What the window's options do in an export, after the exports' own options.
const std::pair<const char*, const char*> exportNotes[] = {
    {"--aspect",
     "with --export: 4:3 pictures of 5 x 6 pixel blocks (1600 x 1200); a\n"
     ".mkv keeps 320 x 200 and stores the 4:3 shape for the player"},
    {"--fps N", "with --export: the frame pace of the exported run (default 70)"},
};

// An option's lines in --help: its name and word, then its help from the 25th column on.
std::string helpLines(const std::string& option, const std::string& help) {
  constexpr size_t column = 24;
  std::string text = "  " + option;
  text.resize(std::max(column, text.size() + 2), ' ');
  for (const char c : help) text += c == '\n' ? "\n" + std::string(column, ' ') : std::string(1, c);
  return text + "\n";
}

std::string helpLines(const HostOption& option) {
  const std::string argument = *option.argument ? std::string(" ") + option.argument : "";
  return helpLines(option.name + argument, option.help);
}

// The rules between options: "" when the options go together, else what is wrong.
std::string brokenRule(const HostOptions& o) {
  if (o.exportPath) {
    if (o.scriptPath) return "--export plays the movie alone (no --script)";
    if (o.fps == 0) return "--export needs a pace: --fps 1..10000";
  } else {
    const std::pair<bool, const char*> exportsOnly[] = {
        {o.exportScale != 0, "--export-scale"},        {o.exportFrom != 0, "--export-from"},
        {o.exportFrames != 0, "--export-frames"},      {o.exportStep != 0, "--export-step"},
        {o.exportMaxBytes != 0, "--export-max-bytes"}, {o.exportIcon != 0, "--export-icon"}};
    for (const auto& [given, name] : exportsOnly) {
      if (given) return std::string(name) + " needs --export";
    }
  }
  if (o.galleryName && o.programArgs.size() > 1) {
    return "--gallery NAME plays the gallery's movie with its own files: no program arguments";
  }
  if (o.root || o.windowId) {
    const std::string which = o.root ? "--root" : "--window-id";
    if (o.headless || o.exportPath) {
      return which + " draws into a window (no --headless, no --export)";
    }
    if (o.fullscreen || o.scale != 0 || o.desktop) {
      return which +
             " draws into a window of another program's size (no --fullscreen, --scale or "
             "--desktop)";
    }
  }
  if (o.attract) {
    if (o.headless) return "--attract shows in the window or goes into an export, not headless";
    if (o.gallery) return "--attract plays the gallery itself (no --gallery)";
    if (o.programArgs.size() > 1) return "--attract plays movies of its own: no program arguments";
    if (o.exportPath && (o.exportFrames != 0 || o.exportFrom != 0 || o.exportMaxBytes != 0)) {
      return "an export of the show is as long as --export-minutes says (no --export-frames, "
             "--export-from or --export-max-bytes)";
    }
  } else if (o.exportMinutes != 0) {
    return "--export-minutes is the length of an export of the show (needs --attract)";
  }
  if (o.exportMinutes != 0 && !o.exportPath) return "--export-minutes needs --export";
  if (o.headless && !o.scriptPath && !o.exportPath) return "--headless needs --script FILE";
  return "";
}

}  // namespace

// The 0x is cut off first because from_chars doesn't accept it in base 16. The length test asks
// for at least one character after it: "0x" alone is read as decimal, stops at the x and is
// refused. "0x2a00007" becomes "2a00007" in base 16, which is 44040199.
std::optional<uint64_t> windowIdOf(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  uint64_t id = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, id, hex ? 16 : 10);
  // Reading into 64 bits lets 4294967296 parse as a number and then fail the upper bound, instead
  // of being cut down to 32 bits. The unsigned type makes from_chars refuse a minus sign, and id
  // == 0 refuses "0" and "0x0".
  if (digits.empty() || ec != std::errc{} || ptr != end || id == 0 || id > 0xFFFFFFFFULL) {
    return std::nullopt;
  }
  return id;
}

// The branches are in order of precedence: an explicit window id wins even when --root is given
// too, and the variable is then not looked at. A bad variable sets error and leaves window empty,
// which by itself would read as a window of the program's own, so a caller has to check error
// first.
ForeignWindowChoice foreignWindowFor(const HostOptions& options, const char* screensaverWindow) {
  ForeignWindowChoice choice;
  if (options.windowId) {
    choice.window = ForeignWindow{false, *options.windowId};
  } else if (options.root && screensaverWindow != nullptr) {
    // A variable that is set but empty arrives here as "", which is no id, so it gives the error
    // and not the root window.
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
    result.error = escapedText("vortanex: " + message);  // a word of the command line shown safely
    return result;
  };
  const auto isOption = [](const std::string& word) { return word.rfind("--", 0) == 0; };
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (!isOption(a)) {
      o.programArgs.push_back(a);
      continue;
    }
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const HostOption* option = optionNamed(name);
    const bool takesWord = option != nullptr && *option->argument != '\0';
    if (option == nullptr || (eq != std::string::npos && !takesWord)) {
      return fail("unknown option " + name + " (see --help)");
    }
    OptionWord word{*option, eq == std::string::npos ? "" : a.substr(eq + 1),
                    eq != std::string::npos};
    // The word it must have is the next one, whatever it is; one that it may have (in
    // brackets) is the next one unless that is another "--" option.
    const bool mayLeaveOut = *option->argument == '[';
    if (takesWord && !word.given && i + 1 < argv.size() &&
        !(mayLeaveOut && isOption(argv[i + 1]))) {
      word.text = argv[++i];
      word.given = true;
    }
    if (const std::string refused = option->take(o, word); !refused.empty()) return fail(refused);
  }
  // A screensaver without a movie to play shows the show.
  if ((o.root || o.windowId) && o.programArgs.size() <= 1 && !o.gallery) o.attract = true;
  if (const std::string broken = brokenRule(o); !broken.empty()) return fail(broken);
  return result;
}

std::vector<std::string> hostOptionNames() {
  std::vector<std::string> names;
  for (const HostOption& option : hostOptionTable()) names.push_back(option.name);
  return names;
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
)";
  for (const HostOption& option : hostOptionTable()) {
    if (option.listed == Listed::always || (option.listed == Listed::window && windowAndExports)) {
      text += helpLines(option);
    }
  }
  if (!windowAndExports) {
    return text +
           "\nThis build has no window and no exports: it runs with --headless --script FILE.\n";
  }
  text += R"(
Export (no window): vortanex --export OUT MOVIE [PALETTE [RAW]]
                    or vortanex --export OUT --gallery NAME
                    or vortanex --export OUT --attract [SEED] [--export-minutes N]
)";
  for (const HostOption& option : hostOptionTable()) {
    if (option.listed == Listed::exports) text += helpLines(option);
  }
  for (const auto& [option, help] : exportNotes) text += helpLines(option, help);
  return text + "\nWindow keys (never passed to the program): " + keysOf(HostCommand::keyHelp) +
         " key help, " + keysOf(HostCommand::fullScreen) + " full screen, " +
         keysOf(HostCommand::releaseMouse) + "\nrelease the mouse, " +
         keysOf(HostCommand::screenshot) +
         " screenshot (vortanex-NNNN.png and a 4:3 vortanex-NNNN-4x3.png in the\n"
         "current directory), " +
         keysOf(HostCommand::capture) +
         " start / stop an animated GIF capture (vortanex-NNNN.gif). A .MOV,\n"
         ".PAL or .RAW file dropped onto the window starts a new run with it.\n";
}

}  // namespace vx
