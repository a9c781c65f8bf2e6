// host_options.h -- the options that begin with "--", taken off the command line before the
// program's own arguments are built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

enum class AspectMode { fourThree, square, stretch };

struct HostOptions {
  bool headless = false;
  std::optional<std::string> scriptPath;
  int fps = 70;   // 0: as fast as frames are computed
  int scale = 0;  // initial window scale; 0 chooses one that fits the desktop
  bool fullscreen = false;
  AspectMode aspect = AspectMode::fourThree;
  bool aspectGiven = false;  // --aspect was on the command line (an export is then 4:3)
  bool integerScaling = false;
  bool help = false;
  bool version = false;
  bool desktop = false;  // started from the menu: work in ~/VORTANEX
  // A screensaver's window: --root draws into the root window (or the one XSCREENSAVER_WINDOW
  // names), --window-id into the window another program made. Either takes no input, and without
  // program arguments or --gallery means --attract too.
  bool root = false;
  std::optional<uint64_t> windowId;
  bool gallery = false;  // --gallery: list the gallery, or play galleryName
  std::optional<std::string> galleryName;
  bool attract = false;                   // --attract: the endless show
  std::optional<uint64_t> attractSeed;    // its seed; none: a fresh one
  int exportMinutes = 0;                  // --export-minutes N: a show's export; 0: 5
  std::size_t heapBytes = 0;              // 0: not given, the default heap
  std::optional<std::string> exportPath;  // --export OUT: play the movie into OUT, no window
  int exportScale = 0;                    // pixel block size of an export; 0: the format's default
  uint32_t exportFrom = 0;      // an export begins at this frame of the run (counted from 0)
  uint32_t exportFrames = 0;    // an export ends after this many frames; 0: after one pass
  int exportStep = 0;           // a GIF or WebP takes every N-th frame; 0: the format's own step
  uint64_t exportMaxBytes = 0;  // a GIF or WebP made to fit this size; 0: no bound
  int exportIcon = 0;           // --export-icon N: the last frame as an N x N icon (a .png export)
  std::vector<std::string> programArgs;  // the program's own arguments (argv[0] first)
};

struct HostOptionsResult {
  HostOptions options;
  std::string error;  // non-empty: one line naming the bad option or value
};

// The options are one table (host_options.cpp): each one's name, its word, the words it takes
// and its lines in --help. The parser walks it, --help prints it; the rules between options
// (--export-scale needs --export, ...) are checked after the walk.
HostOptionsResult parseHostOptions(const std::vector<std::string>& argv);
// The names of the options parseHostOptions takes ("--fps"), in the order --help lists them.
std::vector<std::string> hostOptionNames();
// An X window id as screensavers pass it: decimal, or hexadecimal after 0x ("0x2a00007"); 1 to
// 2^32 - 1. Nothing for anything else.
std::optional<uint64_t> windowIdOf(const std::string& text);

// The window a run draws into when it is none of its own.
struct ForeignWindow {
  bool root = false;  // the screen's root window
  uint64_t id = 0;    // else this window
  friend bool operator==(const ForeignWindow&, const ForeignWindow&) = default;
};
struct ForeignWindowChoice {
  std::optional<ForeignWindow> window;  // nothing: a window of the program's own
  std::string error;                    // non-empty: XSCREENSAVER_WINDOW is no window id
};
// --window-id names the window; --root the one in screensaverWindow (the XSCREENSAVER_WINDOW
// variable, nullptr when it is not set) when it is set, as a screensaver starts its hacks, else
// the root window. Without either option the variable is not read.
ForeignWindowChoice foreignWindowFor(const HostOptions& options, const char* screensaverWindow);
// A size for --export-max-bytes: bytes, with k, M or G (1000, 1000000, 1000000000; "kB", "MB" and
// "GB" too), or a word for a common limit (web 1 MB, chat 8 MB, mail 20 MB). 0 when it is none.
uint64_t exportSizeOf(const std::string& text);
// The --help text: host options and the program's own argument forms; without the window's and
// the exports' options for a build that has neither.
std::string hostHelpText(bool windowAndExports);

}  // namespace vx
