// scaffold: replaced by the real implementation
#include "display/palette.h"
#include <type_traits>

namespace vx {

void setDacEntry(uint8_t, uint8_t, uint8_t, uint8_t) {}  // TODO: scaffold
void waitRetrace() {}  // TODO: scaffold
void loadPalette(const Palette&) {}  // TODO: scaffold
void fadeToPalette(const Palette&, uint8_t) {}  // TODO: scaffold
void invertPaletteBits(uint8_t) {}  // TODO: scaffold
void interpolatePaletteUp(PlanePtr) {}  // TODO: scaffold
void interpolatePaletteDown(PlanePtr) {}  // TODO: scaffold
void interpolatePaletteOnce() {}  // TODO: scaffold
void randomPalette() {}  // TODO: scaffold
void shiftPalette(uint16_t) {}  // TODO: scaffold

}  // namespace vx
