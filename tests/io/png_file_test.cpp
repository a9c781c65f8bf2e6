// png_file_test.cpp -- the PNG files a host writes, read back: a screenshot as the screen's RGB
// pixels, an indexed picture as its palette's colours; nothing written where it cannot be.
#include "io/png_file.h"

#if defined(VX_PNG)
#include <png.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "pc/machine.h"
#include "pc/vga.h"
#include "test_support.h"

namespace vx {
namespace {

using PngFileTest = testing::ProgramTest;

#if defined(VX_PNG)
// The file's pixels as RGB, through libpng's reader.
std::vector<uint8_t> readRgb(const std::filesystem::path& path, png_image& png) {
  png = {};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return {};
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) return {};
  return rgb;
}
#endif

TEST_F(PngFileTest, TheScreenshotHoldsThePicture) {
  setMode13h();
  machine().frameBuffer[199 * 320 + 319] = 15;
  const auto path = std::filesystem::temp_directory_path() / "vx_png_file_test.png";
#if !defined(VX_PNG)
  // A build without PNG refuses every screenshot and leaves no file.
  EXPECT_FALSE(writePng(path.string(), renderScreen()));
  EXPECT_FALSE(std::filesystem::exists(path));
#else
  ASSERT_TRUE(writePng(path.string(), renderScreen()));
  png_image png{};
  const std::vector<uint8_t> rgb = readRgb(path, png);
  std::filesystem::remove(path);
  ASSERT_FALSE(rgb.empty());
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(rgb[rgb.size() - 1], 255);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_FALSE(writePng("/nonexistent-dir/x.png", renderScreen()));
#endif
}

#if defined(VX_PNG)
// Two colours over a 3 x 2 picture: each pixel reads back as its index's colour.
TEST(PngEncodeTest, AnIndexedPictureReadsBackAsItsColours) {
  const uint8_t indices[] = {0, 1, 1, 1, 0, 1};
  const uint8_t palette[] = {10, 20, 30, 200, 100, 0};
  const auto path = std::filesystem::temp_directory_path() / "vx_png_indexed_test.png";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  const bool encoded = encodePng(file, {3, 2, indices, palette, 2}, {6, false});
  ASSERT_EQ(std::fclose(file), 0);
  ASSERT_TRUE(encoded);
  png_image png{};
  const std::vector<uint8_t> rgb = readRgb(path, png);
  std::filesystem::remove(path);
  ASSERT_EQ(rgb.size(), 18u);
  for (int i = 0; i < 6; ++i) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(rgb[i * 3 + c], palette[indices[i] * 3 + c]) << i;
  }
}
#endif

}  // namespace
}  // namespace vx
