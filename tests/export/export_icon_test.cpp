// export_icon_test.cpp -- the icon is the centred square of the 4:3 picture, averaged by area.
#include "export/export_icon.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// A 320 x 200 picture in four colours: columns 0..39 and 280..319 (outside the square) colour 1,
// the square's left half 2, its right half 3; rows 100..199 of the right half colour 4.
Picture quarters() {
  Picture p;
  p.width = 320;
  p.height = 200;
  p.pixels.resize(64000);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t c = x < 40 || x >= 280 ? 1 : x < 160 ? 2 : y < 100 ? 3 : 4;
      p.pixels[static_cast<size_t>(y) * 320 + x] = c;
    }
  }
  const uint8_t colours[5][3] = {{0, 0, 0}, {255, 0, 0}, {0, 200, 0}, {0, 0, 100}, {0, 80, 120}};
  for (int i = 0; i < 5; ++i) {
    for (int k = 0; k < 3; ++k) p.colours[static_cast<size_t>(i) * 3 + k] = colours[i][k];
  }
  return p;
}

std::array<int, 3> at(const std::vector<uint8_t>& rgb, int size, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * size + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

TEST(IconTest, ShowsTheCentredSquareAndNothingOutsideIt) {
  for (const int size : {16, 24, 32, 48, 256}) {
    const std::vector<uint8_t> rgb = iconOfPicture(quarters(), size);
    ASSERT_EQ(rgb.size(), static_cast<size_t>(size) * size * 3);
    const int half = size / 2;
    EXPECT_EQ(at(rgb, size, 0, 0), (std::array<int, 3>{0, 200, 0})) << size;
    EXPECT_EQ(at(rgb, size, half - 1, size - 1), (std::array<int, 3>{0, 200, 0})) << size;
    EXPECT_EQ(at(rgb, size, half, 0), (std::array<int, 3>{0, 0, 100})) << size;
    EXPECT_EQ(at(rgb, size, size - 1, half - 1), (std::array<int, 3>{0, 0, 100})) << size;
    EXPECT_EQ(at(rgb, size, size - 1, size - 1), (std::array<int, 3>{0, 80, 120})) << size;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) EXPECT_EQ(at(rgb, size, x, y)[0], 0) << "red at " << x;
    }
  }
}

TEST(IconTest, AnIconPixelAcrossTwoColoursIsTheirAverageByArea) {
  // Three columns: the middle one covers the square's two halves equally.
  const std::vector<uint8_t> three = iconOfPicture(quarters(), 3);
  EXPECT_EQ(at(three, 3, 1, 0), (std::array<int, 3>{0, 100, 50}));
  // Five columns of 48 source columns each: the third covers 24 of the left half, 24 of the
  // right; its middle row 20 rows of the top and 20 of the bottom of the right half.
  const std::vector<uint8_t> five = iconOfPicture(quarters(), 5);
  EXPECT_EQ(at(five, 5, 2, 2), (std::array<int, 3>{0, 120, 55}));
}

}  // namespace
}  // namespace vx
