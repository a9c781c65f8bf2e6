// font.h -- the 256 code page 437 glyphs, 8 x 16, one byte per row (bit 7 leftmost).
#pragma once

#include <array>
#include <cstdint>

namespace vx {

// Generated at build time from Debian's console font; glyphs it lacks are drawn by hand.
extern const std::array<std::array<uint8_t, 16>, 256> fontGlyphs;

}  // namespace vx
