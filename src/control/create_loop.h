// create_loop.h -- the create/record loop with its key bindings, and the movie recording rules.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace vx {

// startPos = 1: a new recording, running. startPos > 1: substitute create behind the pair at
// startPos, starting paused, no terminator written.
void createLoop(uint16_t startPos);

// Executes the order and, when the catalogue records it, closes the open pair and opens one for
// code.
void recordOrder(OrderCode code);

}  // namespace vx
