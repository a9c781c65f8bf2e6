// headless.h -- the headless backend: no window, no sleeping, input from a script.
#pragma once

#include <memory>
#include <vector>

#include "pc/machine.h"
#include "script/script.h"

namespace vx {

// The backend that works a parsed script through (see docs/scripts.md).
std::unique_ptr<Backend> makeHeadlessBackend(Script script);

// From now on SIGTERM, SIGINT and SIGHUP end a headless run in order, as closing the window ends
// a window run: a recording is saved, the closing screen printed, exit code 0. A second signal
// ends the program at once.
void endHeadlessRunsOnSignals();

}  // namespace vx
