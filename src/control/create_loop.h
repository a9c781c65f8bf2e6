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

// The create loop's order keys (0 where a key gives no order), from the key bindings
// (core/key_bindings.h): an ordinary key's character, an extended key's scan code.
OrderCode createKeyOrder(uint8_t character);
OrderCode createExtendedKeyOrder(uint8_t scanCode);

}  // namespace vx
