// show_pictures.h -- the start images and palettes the show's composer makes for its movies:
// plasmas, rings, noise and the depth picture of a stereogram, and smooth palettes that run round
// through a few colours. Integer arithmetic only, so every processor makes the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/types.h"
#include "show/show_random.h"

namespace vx {

enum class StartImage : uint8_t {
  plasma,  // sums of waves over the plane, wrapped round the 256 indices
  rings,   // the rings of two centres laid over each other
  noise,   // every pixel drawn anew, 0..255
  depth,   // a stereogram's plane: random dots in columns 0..40, shapes standing out further right
};

// A 64000-byte plane (pixel (x, y) at y * 320 + x).
std::vector<uint8_t> makeStartImage(StartImage kind, ShowRandom& random);

// A palette that runs round through three to six colours, dark and light taking turns.
Palette makeShowPalette(ShowRandom& random);

// sin of angle / 1024 of a turn, times 256 (within 1 of it).
int sineOf(int angle);
// The whole square root of n (rounded down).
uint32_t squareRoot(uint32_t n);

}  // namespace vx
