// picture_variety.h -- how much a picture shows: the spread of its brightness (none on a nearly
// flat picture) and its grain (how little neighbouring pixels have to do with each other: a
// picture of pure noise has as much change between neighbours as between pixels far apart).
// The show's tests hold composed movies to it frame by frame.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace vx {

struct PictureVariety {
  int contrast = 0;  // the standard deviation of the brightness, 0..255 the brightness's range
  int grain = 0;     // percent: the mean change to a neighbour over the mean change across the
                     // picture (about 100 for noise, a few for smooth pictures)
};

// pixels: 320 x 200 indices into dac (6-bit channels, as the PC's DAC holds them).
PictureVariety pictureVarietyOf(const uint8_t* pixels, const Palette& dac);

inline constexpr int flatContrast = 6;  // below: the picture is nearly flat
inline constexpr int noisyGrain = 80;   // above: the picture is as good as noise

inline bool looksFlat(const PictureVariety& v) {
  return v.contrast < flatContrast;
}
inline bool looksNoisy(const PictureVariety& v) {
  return v.grain > noisyGrain;
}

}  // namespace vx
