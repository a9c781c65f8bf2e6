// screen_shown.h -- what a presenting host shows of the PC at a moment: the picture's change
// counters in graphics mode, the text screen with its blink and cursor phases in text mode. A host
// presents again only when this differs from what it showed last.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace vx {

// The text-mode blink rates derived from the 70 Hz retrace: the blink attribute changes every 16
// retraces, the cursor every 8.
inline constexpr int64_t blinkRetraces = 16;
inline constexpr int64_t cursorRetraces = 8;

struct ScreenShown {
  VideoMode mode = VideoMode::text;
  uint64_t frameVersion = ~0ull;  // the start values match no machine state: shown first time
  uint64_t dacVersion = ~0ull;
  uint64_t textVersion = ~0ull;
  int cursorColumn = 0;
  int cursorRow = 0;
  bool blinkOn = false;
  bool cursorOn = false;

  bool operator==(const ScreenShown&) const = default;
};

// What the screen of m shows at retrace tick.
inline ScreenShown screenShownAt(const Machine& m, int64_t tick) {
  ScreenShown s;
  s.mode = m.mode;
  if (m.mode == VideoMode::graphics) {
    s.frameVersion = m.frameVersion;
    s.dacVersion = m.dacVersion;
  } else {
    s.textVersion = m.textVersion;
    s.cursorColumn = m.cursorColumn;
    s.cursorRow = m.cursorRow;
    s.blinkOn = (tick / blinkRetraces) % 2 == 0;
    s.cursorOn = m.typingLine && (tick / cursorRetraces) % 2 == 0;
  }
  return s;
}

}  // namespace vx
