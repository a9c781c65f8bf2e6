// order_list_editor.h -- the scrolling list of recorded pairs and its byte editor.
#pragma once

#include <cstdint>

namespace vx {

void orderListEditor(uint16_t& positionRef);

}  // namespace vx
