// palette.cpp -- the palette engine. Every operation changes state.currentPalette in place
// and then loads it into the DAC, one retrace wait per load, so currentPalette is always what
// the DAC holds. Palette bytes are treated as signed 8-bit numbers in the arithmetic.
#include "display/palette.h"

#include <algorithm>
#include <cstdlib>

#include "pc/vga.h"
#include "state/random.h"
#include "state/state.h"

namespace vx {

namespace {

int asSigned(uint8_t v) {
  return static_cast<int8_t>(v);
}

// a / b rounded to the nearest integer, halves away from zero (b > 0).
int divideRounded(int a, int b) {
  const int magnitude = (2 * std::abs(a) + b) / (2 * b);
  return a < 0 ? -magnitude : magnitude;
}

// Each channel of entries 1..254 averaged with the same channel of its two neighbours, all
// from the old values; r = 2 rounds up, 1 to nearest, 0 down.
void smoothingPass(int r) {
  const Palette& p = state.currentPalette;
  Palette n = p;
  for (int j = 3; j <= 764; ++j)
    n[j] = static_cast<uint8_t>((asSigned(p[j - 3]) + asSigned(p[j]) + asSigned(p[j + 3]) + r) / 3);
  state.currentPalette = n;
  loadPalette(state.currentPalette);
}

}  // namespace

void setDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  outPort(dacWriteIndexPort, index);
  outPort(dacDataPort, red);
  outPort(dacDataPort, green);
  outPort(dacDataPort, blue);
}

void waitRetrace() {
  // A retrace already in progress is let pass, so the return is always at a retrace's start.
  while (inPort(inputStatusPort) & verticalRetraceBit) {
  }
  while (!(inPort(inputStatusPort) & verticalRetraceBit)) {
  }
}

void loadPalette(const Palette& palette) {
  waitRetrace();
  for (int i = 0; i < 256; ++i)
    setDacEntry(static_cast<uint8_t>(i), palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
}

void fadeToPalette(const Palette& target, uint8_t steps) {
  const Palette t = target;  // the target may be currentPalette itself
  Palette& p = state.currentPalette;
  for (int i = 1; i <= steps; ++i) {
    // Each step covers the fraction i / steps of the distance still remaining.
    for (size_t j = 0; j < p.size(); ++j) {
      const int d = asSigned(t[j]) - asSigned(p[j]);
      p[j] = static_cast<uint8_t>(asSigned(p[j]) + divideRounded(i * d, steps));
    }
    loadPalette(p);
  }
  p = t;
  loadPalette(p);
}

void invertPaletteBits(uint8_t mask) {
  for (uint8_t& b : state.currentPalette) b ^= mask;
  loadPalette(state.currentPalette);
}

void interpolatePaletteUp(PlanePtr) {
  smoothingPass(2);
}

void interpolatePaletteDown(PlanePtr) {
  smoothingPass(0);
}

void interpolatePaletteOnce() {
  smoothingPass(1);
}

void randomPalette() {
  // Key colours K0..K15, drawn red, green, blue per key in this order.
  uint8_t keys[16][3];
  for (auto& key : keys)
    for (uint8_t& channel : key) channel = static_cast<uint8_t>(random(64));
  // Segment s leads from Ks toward K(s+1); the last one closes the cycle back to K0.
  Palette& p = state.currentPalette;
  for (int s = 0; s < 16; ++s) {
    const uint8_t* from = keys[s];
    const uint8_t* to = keys[(s + 1) % 16];
    for (int j = 0; j < 16; ++j)
      for (int c = 0; c < 3; ++c)
        p[3 * (16 * s + j) + c] =
            static_cast<uint8_t>(from[c] + divideRounded(j * (to[c] - from[c]), 16));
  }
  loadPalette(p);
}

void shiftPalette(uint16_t count) {
  // count rotations by one byte toward the front are one rotation by count mod 768.
  Palette& p = state.currentPalette;
  std::rotate(p.begin(), p.begin() + count % p.size(), p.end());
  loadPalette(p);
}

}  // namespace vx
