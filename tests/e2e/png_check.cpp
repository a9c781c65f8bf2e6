// png_check.cpp -- checks a window screenshot of the start picture: a 4:3 image, not all black,
// many distinct colours in its middle, black corners. Used by window_smoke.sh.
//   png_check FILE   prints one line per check, exits 0 when all hold, 1 otherwise.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

namespace {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
    return uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
  }
};

bool readPng(const char* path, Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) return false;
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  const bool ok = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

// Distinct colours in the box [x0, x1) x [y0, y1).
size_t distinctColours(const Image& image, int x0, int y0, int x1, int y1) {
  std::set<uint32_t> colours;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) colours.insert(image.at(x, y));
  }
  return colours.size();
}

bool check(bool holds, const char* what) {
  std::printf("%s: %s\n", holds ? "ok" : "FAILED", what);
  return holds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: png_check FILE\n");
    return 2;
  }
  Image image;
  if (!readPng(argv[1], image)) {
    std::printf("FAILED: %s is not a readable PNG\n", argv[1]);
    return 1;
  }
  std::printf("size %d x %d\n", image.width, image.height);
  bool all = check(image.width >= 320 && image.width * 3 == image.height * 4,
                   "the picture has the 4:3 shape, at least 320 x 240");
  if (!all) return 1;

  const int w = image.width;
  const int h = image.height;
  all &= check(distinctColours(image, 0, 0, w, h) > 1, "the picture is not all one colour");
  // The start window covers the middle third or so of the plane: its centre is colourful.
  const size_t middle = distinctColours(image, w * 2 / 5, h * 2 / 5, w * 3 / 5, h * 3 / 5);
  std::printf("distinct colours in the middle: %zu\n", middle);
  all &= check(middle >= 100, "the middle has many distinct colours");
  const int box = std::max(4, w / 40);
  bool cornersBlack = true;
  for (int cx : {0, w - box}) {
    for (int cy : {0, h - box}) {
      for (int y = cy; y < cy + box; ++y) {
        for (int x = cx; x < cx + box; ++x) cornersBlack &= image.at(x, y) == 0;
      }
    }
  }
  all &= check(cornersBlack, "the four corners are black");
  return all ? 0 : 1;
}
