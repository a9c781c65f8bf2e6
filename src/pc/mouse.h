// mouse.h -- the mouse driver (INT 33h): reset, hide, motion counters, button state.
#pragma once

#include <cstdint>

namespace vx {

void mouseReset();                               // function 0
void mouseHideCursor();                          // function 2
uint16_t mouseButtonState();                     // function 03h: bit 0 left, 1 right, 2 middle
void mouseReadMotion(int16_t& cx, int16_t& dx);  // function 0Bh: mickeys since the last read
// The buttons' bits in the button state.
enum class MouseButton : uint16_t { left = 1, right = 2, middle = 4 };

// Backends: motion in mickeys is added to the counters; buttons held from now on.
void mouseAddMotion(int32_t dx, int32_t dy);
void mouseSetButtons(uint16_t buttons);

}  // namespace vx
