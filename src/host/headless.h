// headless.h -- the headless backend: no window, no sleeping, input from a script.
#pragma once

#include <memory>
#include <vector>

#include "host/script.h"
#include "pc/machine.h"

namespace vx {

// The backend that works a parsed script through (see docs/scripts.md).
std::unique_ptr<Backend> makeHeadlessBackend(Script script);

}  // namespace vx
