// renderers_reference.cpp -- the plain forms of the star view and the magic picture: one
// pixel at a time in the plain order of the views, against which the fast forms are tested.
#include "display/renderers_reference.h"

#include <cstring>

#include "core/types.h"

namespace vx {

void starViewReference(const uint8_t* plane, uint8_t* picture) {
  std::memset(picture, 0, planeSize);
  for (int y = 0; y < planeHeight; ++y)
    for (int x = 0; x < planeWidth; ++x) {
      const uint8_t p = plane[y * planeWidth + x];
      const int row = 200 - p % 200;
      if (row < planeHeight) picture[row * planeWidth + x] = p;
    }
}

void magicPictureReference(const uint8_t* work, uint8_t* picture) {
  for (int y = 0; y < planeHeight; ++y)
    for (int x = 0; x < planeWidth; ++x) {
      const int i = y * planeWidth + x;
      if (x <= 40) {
        picture[i] = work[i];
      } else {
        const uint8_t d = i + 1 < planeSize ? work[i + 1] : work[i];
        const int s = 40 - d / 24;
        picture[i] = picture[i - s];
      }
    }
}

}  // namespace vx
