// vga.cpp -- mode 13h, the frame buffer, the DAC port cycle and the input status register.
#include "pc/vga.h"

#include <algorithm>
#include <array>

#include "pc/clock.h"
#include "pc/machine.h"

namespace vx {

namespace {

using Rgb = std::array<uint8_t, 3>;

// One 24-colour hue circle from five channel levels (lowest first): blue, magenta, red, yellow,
// green, cyan and back towards blue, four steps between each pair.
void addHueCircle(std::array<uint8_t, 768>& table, int& entry, const std::array<uint8_t, 5>& a) {
  const uint8_t lo = a[0];
  const uint8_t hi = a[4];
  std::array<Rgb, 24> circle{};
  for (int k = 0; k < 4; ++k) {
    const uint8_t up = a[k];          // rising from lo
    const uint8_t down = a[4 - k];    // falling from hi
    circle[0 + k] = {up, lo, hi};     // blue -> magenta
    circle[4 + k] = {hi, lo, down};   // magenta -> red
    circle[8 + k] = {hi, up, lo};     // red -> yellow
    circle[12 + k] = {down, hi, lo};  // yellow -> green
    circle[16 + k] = {lo, hi, up};    // green -> cyan
    circle[20 + k] = {lo, down, hi};  // cyan -> blue
  }
  for (const Rgb& c : circle) {
    std::copy(c.begin(), c.end(), table.begin() + entry * 3);
    ++entry;
  }
}

std::array<uint8_t, 768> buildDefaultPalette() {
  std::array<uint8_t, 768> table{};
  // The 16 text colours: bit 0 blue, 1 green, 2 red at 42, bit 3 adds 21; colour 6 is brown.
  for (int c = 0; c < 16; ++c) {
    const uint8_t add = (c & 8) ? 21 : 0;
    table[c * 3 + 0] = static_cast<uint8_t>(((c & 4) ? 42 : 0) + add);
    table[c * 3 + 1] = static_cast<uint8_t>(((c & 2) ? 42 : 0) + add);
    table[c * 3 + 2] = static_cast<uint8_t>(((c & 1) ? 42 : 0) + add);
  }
  table[6 * 3 + 1] = 21;
  constexpr std::array<uint8_t, 16> greys = {0,  5,  8,  11, 14, 17, 20, 24,
                                             28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) {
    std::fill_n(table.begin() + (16 + i) * 3, 3, greys[i]);
  }
  // Three intensities, each in three saturations: the levels a hue circle runs through.
  constexpr std::array<std::array<uint8_t, 5>, 9> levels = {{
      {0, 16, 31, 47, 63},
      {31, 39, 47, 55, 63},
      {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},
      {14, 17, 21, 24, 28},
      {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},
      {8, 10, 12, 14, 16},
      {11, 12, 13, 15, 16},
  }};
  int entry = 32;
  for (const auto& l : levels) addHueCircle(table, entry, l);
  // Entries 248..255 stay black.
  return table;
}

const std::array<uint8_t, 768> defaultPalette = buildDefaultPalette();

// Without a backend the PC's clock runs free, so waits for a retrace still end.
FreeTime freeTime;
PcClock freeClock(freeTime, PcClock::Feed::free, 0);

}  // namespace

const uint8_t* vgaDefaultPalette() {
  return defaultPalette.data();
}

void setMode13h() {
  Machine& m = machine();
  m.mode = VideoMode::graphics;
  m.frameBuffer.fill(0);
  m.dac = defaultPalette;
  m.dacWriteIndex = 0;
  m.dacComponent = 0;
  ++m.frameVersion;
  ++m.dacVersion;
}

void writeFrameBuffer(const uint8_t* picture) {
  Machine& m = machine();
  std::copy_n(picture, m.frameBuffer.size(), m.frameBuffer.begin());
  ++m.frameVersion;
  if (m.backend) m.backend->frameShown();
}

// The DAC's index/data cycle: a write to 3C8h selects the entry and restarts at red; each write
// to 3C9h sets the next channel (only the low six bits count) and after blue the index moves on
// to the next entry (255 wraps to 0), so a whole palette is one index write and 768 data writes.
void outPort(uint16_t port, uint8_t value) {
  Machine& m = machine();
  if (port == dacWriteIndexPort) {
    m.dacWriteIndex = value;
    m.dacComponent = 0;
  } else if (port == dacDataPort) {
    m.dac[m.dacWriteIndex * 3u + m.dacComponent] = value & 0x3F;
    if (++m.dacComponent == 3) {
      m.dacComponent = 0;
      ++m.dacWriteIndex;
    }
    ++m.dacVersion;
  }
}

uint8_t inPort(uint16_t port) {
  if (port != inputStatusPort) return 0;
  Machine& m = machine();
  const bool retrace = m.backend ? m.backend->inRetrace() : freeClock.inRetrace();
  return retrace ? verticalRetraceBit : 0;
}

}  // namespace vx
