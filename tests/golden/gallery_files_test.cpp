// gallery_files_test.cpp -- the gallery committed in data/gallery: six to ten movies of at most a
// minute each, with the palette and image files they name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "show/gallery.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The running time of a movie file at 70 frames a second: its frames, and 50 frames' time for
// every palette fade (orders 50..62), up to the end code.
double movieSeconds(const std::string& bytes) {
  uint32_t frames = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto code = static_cast<uint8_t>(bytes[i]);
    if (code == 0) break;
    frames += static_cast<uint8_t>(bytes[i + 1]) + (code >= 50 && code <= 62 ? 50 : 0);
  }
  return frames / 70.0;
}

TEST(CommittedGalleryTest, SixToTenMoviesOfAtMostAMinuteWithTheirFiles) {
  const fs::path dir = fs::path(VX_SOURCE_DIR) / "data" / "gallery";
  std::ifstream in(dir / galleryIndexName, std::ios::binary);
  const GalleryIndex index =
      parseGalleryIndex({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  ASSERT_EQ(index.errorLine, 0) << index.error;
  EXPECT_GE(index.entries.size(), 6u);
  EXPECT_LE(index.entries.size(), 10u);
  for (const GalleryEntry& e : index.entries) {
    std::ifstream movie(dir / e.movie, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(movie), {}};
    ASSERT_FALSE(bytes.empty()) << e.movie;
    EXPECT_EQ(bytes.back(), '\0') << e.movie << " has no end code";
    EXPECT_LE(movieSeconds(bytes), 60.0) << e.movie;
    EXPECT_GT(movieSeconds(bytes), 10.0) << e.movie;
    if (e.palette != "-") {
      EXPECT_EQ(fs::file_size(dir / e.palette), 768u) << e.palette;
    }
    if (e.image != "-") {
      EXPECT_EQ(fs::file_size(dir / e.image), 64000u) << e.image;
    }
  }
}

}  // namespace
}  // namespace vx
