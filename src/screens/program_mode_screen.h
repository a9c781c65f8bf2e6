// program_mode_screen.h -- the F1 status screen with its four-item menu.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace vx {

// Opened from the create loop or playback with their movie position. Returns with the graphics
// screen restored (ESC), or with the text screen kept after Alt+1 / "x".
void programModeScreen(uint16_t& positionRef);
// The name of the current renderer's display mode.
Text displayModeName();
// The four menu items at column 20 of rows 11..14, the selected one (1..4) highlighted.
void drawProgramMenu(int selection);

}  // namespace vx
