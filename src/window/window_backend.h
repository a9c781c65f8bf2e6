// window_backend.h -- the window backend (SDL2). Its SDL code lives in sdl_*.cpp only.
#pragma once

#include <memory>
#include <vector>

#include "host/host_options.h"
#include "host/script.h"
#include "pc/machine.h"

namespace vx {

// A window titled "VORTANEX". With script items, they are worked through as in the headless
// backend while the window shows the run. Returns nullptr (and prints why) when no window opens.
std::unique_ptr<Backend> makeWindowBackend(const HostOptions& options,
                                           std::vector<ScriptItem> scriptItems, bool hasScript);
}  // namespace vx
