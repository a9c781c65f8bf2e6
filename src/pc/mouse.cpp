// mouse.cpp -- the mouse driver (INT 33h) over the machine's motion counters and button state.
#include "pc/mouse.h"

#include <algorithm>
#include <limits>

#include "pc/machine.h"

namespace vx {

namespace {

int16_t clampToInt16(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

}  // namespace

void mouseReset() {
  Machine& m = machine();
  m.mickeysX = 0;
  m.mickeysY = 0;
  m.buttons = 0;
}

// The program never shows the mouse cursor, so hiding it has nothing to change.
void mouseHideCursor() {}

uint16_t mouseButtonState() {
  return machine().buttons;
}

void mouseReadMotion(int16_t& cx, int16_t& dx) {
  Machine& m = machine();
  cx = clampToInt16(m.mickeysX);
  dx = clampToInt16(m.mickeysY);
  m.mickeysX = 0;
  m.mickeysY = 0;
}

void mouseAddMotion(int32_t dx, int32_t dy) {
  // The counters saturate instead of overflowing when nobody reads them for a long time.
  Machine& m = machine();
  auto add = [](int32_t counter, int32_t delta) {
    const int64_t sum = int64_t{counter} + delta;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  };
  m.mickeysX = add(m.mickeysX, dx);
  m.mickeysY = add(m.mickeysY, dy);
}

void mouseSetButtons(uint16_t buttons) {
  machine().buttons = static_cast<uint16_t>(buttons & 7);
}

}  // namespace vx
