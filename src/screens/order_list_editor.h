// order_list_editor.h -- the scrolling list of recorded pairs and its byte editor.
#pragma once

#include <cstdint>

namespace vx {

// Runs until ESC; edits go straight into the movie, "=" moves the caller's position.
void orderListEditor(uint16_t& positionRef);

}  // namespace vx
