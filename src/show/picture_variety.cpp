// picture_variety.cpp -- the brightness spread and the grain of a picture.
#include "show/picture_variety.h"

#include <array>
#include <cstdlib>

namespace vx {

// Goes over the picture once, with neighbours wrapping round at the right and bottom edges so that
// each pixel has both.
PictureVariety pictureVarietyOf(const uint8_t* pixels, const Palette& dac) {
  // Brightness 0..255 of each index: 2 red, 5 green, 1 blue.
  std::array<int, 256> brightness{};
  for (int i = 0; i < 256; ++i) {
    // Full white has 63 in each channel: 8 * 63 = 504, which scales to 255.
    brightness[i] = (2 * dac[3 * i] + 5 * dac[3 * i + 1] + dac[3 * i + 2]) * 255 / 504;
  }
  int64_t sum = 0, squares = 0, near = 0, far = 0;
  for (int y = 0; y < planeHeight; ++y) {
    for (int x = 0; x < planeWidth; ++x) {
      const int b = brightness[pixels[y * planeWidth + x]];
      sum += b;
      squares += b * b;
      const int right = brightness[pixels[y * planeWidth + (x + 1) % planeWidth]];
      const int below = brightness[pixels[((y + 1) % planeHeight) * planeWidth + x]];
      // The pixel half a picture away in both directions: (0, 0) is compared with (160, 100).
      const int across = brightness[pixels[((y + planeHeight / 2) % planeHeight) * planeWidth +
                                           (x + planeWidth / 2) % planeWidth]];
      near += std::abs(b - right) + std::abs(b - below);
      // Doubled to match the two differences added to near.
      far += 2 * std::abs(b - across);
    }
  }
  PictureVariety v;
  const int64_t variance = (squares - sum * sum / planeSize) / planeSize;
  int root = 0;
  while (static_cast<int64_t>(root + 1) * (root + 1) <= variance) ++root;
  v.contrast = root;
  // When far is 0, as in a picture of one brightness, grain is 0 and nothing is divided by zero.
  v.grain = far == 0 ? 0 : static_cast<int>(near * 100 / far);
  return v;
}

}  // namespace vx
