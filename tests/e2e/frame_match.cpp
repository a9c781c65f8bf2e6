// frame_match.cpp -- is a window's picture one of the program's frames? For the screensaver tests:
// the window's pixels (window_probe's PNG) against the frames of the same run made headless.
//   frame_match WINDOW.png X Y BX BY FRAME.png...
// The picture must stand at (X, Y) with each frame pixel a BX x BY block of its colour, and the
// window black around it. Prints "matches FRAME" and exits 0 for the first frame that is shown
// so; otherwise prints the nearest frame with its count of differing pixels and exits 1.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const {
    return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3];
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
  return png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

bool same(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Window pixels that differ from the frame shown at (x0, y0) in blocks of bx x by, black around.
long differing(const Image& window, const Image& frame, int x0, int y0, int bx, int by) {
  static const uint8_t black[3] = {0, 0, 0};
  long count = 0;
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      const int fx = (x - x0) >= 0 ? (x - x0) / bx : -1;
      const int fy = (y - y0) >= 0 ? (y - y0) / by : -1;
      const bool inside = fx >= 0 && fy >= 0 && fx < frame.width && fy < frame.height;
      if (!same(window.at(x, y), inside ? frame.at(fx, fy) : black)) ++count;
    }
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: frame_match WINDOW.png X Y BX BY FRAME.png...\n");
    return 2;
  }
  Image window;
  if (!readPng(argv[1], window)) {
    std::fprintf(stderr, "frame_match: cannot read %s\n", argv[1]);
    return 2;
  }
  const int x0 = std::atoi(argv[2]);
  const int y0 = std::atoi(argv[3]);
  const int bx = std::atoi(argv[4]);
  const int by = std::atoi(argv[5]);
  if (bx <= 0 || by <= 0) return 2;
  long best = -1;
  std::string nearest;
  for (int i = 6; i < argc; ++i) {
    Image frame;
    if (!readPng(argv[i], frame)) {
      std::fprintf(stderr, "frame_match: cannot read %s\n", argv[i]);
      return 2;
    }
    const long count = differing(window, frame, x0, y0, bx, by);
    if (count == 0) {
      std::printf("matches %s\n", argv[i]);
      return 0;
    }
    if (best < 0 || count < best) {
      best = count;
      nearest = argv[i];
    }
  }
  std::printf("no frame matches: nearest %s, %ld pixels differ\n", nearest.c_str(), best);
  return 1;
}
