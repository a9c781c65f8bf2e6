// screen.h -- what the screen shows, as pixels and as dumps: shared by both backends and the
// script's output items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"

namespace vx {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3
};

// Graphics mode: 320 x 200 through the DAC. Text mode: 720 x 400, 9 x 16 cells; blinkOn chooses
// the phase of blinking characters, cursorOn whether the typing cursor is drawn.
RgbImage renderScreen(bool blinkOn = true, bool cursorOn = false);
// The screen's size in pixels: 320 x 200 in graphics mode, 720 x 400 in text mode.
struct ScreenSize {
  int width = 0;
  int height = 0;
  bool operator==(const ScreenSize&) const = default;
};
ScreenSize screenSize();
// What renderScreen shows, as one 32-bit pixel 0x00RRGGBB each (the form of a window texture that
// needs no conversion), into rows of pitch bytes (a multiple of 4) from pixels, one store a pixel.
void renderScreenXrgb(uint32_t* pixels, size_t pitch, bool blinkOn = true, bool cursorOn = false);
// 64000 bytes of frame buffer, then the 768 DAC bytes.
std::vector<uint8_t> dumpVga();
// 25 lines of 80 characters, UTF-8, each ending with "\n".
std::string dumpText();
// 4000 bytes: character, attribute per cell, row-major.
std::vector<uint8_t> dumpCells();
// The final text screen as printed at the end of a run: rows up to the last non-blank one.
std::string finalTextScreen();
std::string cp437ToUtf8(uint8_t character);
// A text of the program (a name from the command line, a note) for a host's own text: as it is
// when it is UTF-8, else each byte as its code page 437 character.
std::string textToUtf8(const Text& text);
// One Unicode code point to code page 437; 0 when it has no character there.
uint8_t unicodeToCp437(uint32_t codePoint);

}  // namespace vx
