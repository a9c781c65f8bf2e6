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
  bool gallery = false;  // --gallery: list the gallery, or play galleryName
  std::optional<std::string> galleryName;
  std::size_t heapBytes = 0;              // 0: not given, the default heap
  std::optional<std::string> exportPath;  // --export OUT: play the movie into OUT, no window
  int exportScale = 0;                    // pixel block size of an export; 0: the format's default
  uint32_t exportFrames = 0;  // an export ends after this many frames; 0: after one pass
  int exportIcon = 0;         // --export-icon N: the last frame as an N x N icon (a .png export)
  std::vector<std::string> programArgs;  // the program's own arguments (argv[0] first)
};

struct HostOptionsResult {
  HostOptions options;
  std::string error;  // non-empty: one line naming the bad option or value
};

HostOptionsResult parseHostOptions(const std::vector<std::string>& argv);
// The --help text: host options and the program's own argument forms; without the window's and
// the exports' options for a build that has neither.
std::string hostHelpText(bool windowAndExports);

}  // namespace vx
