// window_backend.h -- the window front end (SDL2) on the presenting host. Its SDL code lives in
// sdl_*.cpp only.
#pragma once

#include <optional>
#include <vector>

#include "host/host_options.h"
#include "host/presenting_host.h"
#include "script/script.h"

namespace vx {

// Opens a window titled "VORTANEX" and runs the program in it with the options' arguments; with
// a script, its items are worked through as in the headless backend while the window shows the
// run. A file dropped onto the window ends the run in order and names the next, in the same
// window. Returns the last run's exit code, or 1 (after saying why) when no window opens.
int runInWindow(const HostOptions& options, std::optional<Script> script,
                const ProgramEntry& program);

}  // namespace vx
