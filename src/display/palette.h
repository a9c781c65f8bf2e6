// palette.h -- the palette engine: DAC loads in step with the retrace, fades, inversions,
// random palette, shift and smoothing. currentPalette is always what the DAC holds.
#pragma once

#include "core/types.h"

namespace vx {

void setDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// Returns at the start of the next vertical retrace.
void waitRetrace();
// One retrace wait, then the 256 entries through the index and data ports.
void loadPalette(const Palette& palette);
void fadeToPalette(const Palette& target, uint8_t steps);
void invertPaletteBits(uint8_t mask);
void interpolatePaletteUp(PlanePtr plane);    // effect of order 116
void interpolatePaletteDown(PlanePtr plane);  // effect of order 117
void interpolatePaletteOnce();                // order 118
void randomPalette();                         // order 111
void shiftPalette(uint16_t count);            // order 112 with 48

}  // namespace vx
