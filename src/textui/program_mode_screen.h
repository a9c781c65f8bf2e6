// program_mode_screen.h -- the F1 status screen with its four-item menu.
#pragma once

#include <cstdint>

#include "control/types.h"

namespace vx {

void programModeScreen(uint16_t& positionRef);
Text displayModeName();

}  // namespace vx
