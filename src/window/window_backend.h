// window_backend.h -- the window backend (SDL2). Its SDL code lives in sdl_*.cpp only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "host/script.h"
#include "pc/machine.h"

namespace vx {

// The window outlives a run: a file dropped onto it ends the run in order and names the next.
class WindowHost : public Backend {
 public:
  // After a run (programEnded): the program arguments, argv[0] first, of the next run in this
  // window, when a file dropped onto it asked for one; nothing when the window is done.
  virtual std::optional<std::vector<std::string>> nextRun() = 0;
};

// A window titled "VORTANEX". With script items, they are worked through as in the headless
// backend while the window shows the run. Returns nullptr (and prints why) when no window opens.
std::unique_ptr<WindowHost> makeWindowBackend(const HostOptions& options, Script script,
                                              bool hasScript);
}  // namespace vx
