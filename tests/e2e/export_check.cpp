// export_check.cpp -- checks a window screenshot or capture file for export_capture_window.sh.
//   export_check png FILE WIDTH HEIGHT   an indexed (palettised) PNG of that size
//   export_check gif FILE WIDTH HEIGHT   an animated GIF of that size, with frames of 2 cs or more
// Prints one line per check; exits 0 when all hold, 1 otherwise.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "export/gif_reader.h"

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++failures;
}

void checkPng(const char* path, int width, int height) {
  FILE* file = std::fopen(path, "rb");
  check(file != nullptr, std::string("opens ") + path);
  if (!file) return;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    check(false, "reads as PNG");
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  check(static_cast<int>(png_get_image_width(png, info)) == width &&
            static_cast<int>(png_get_image_height(png, info)) == height,
        "size " + std::to_string(width) + " x " + std::to_string(height));
  check(png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE, "indexed colours");
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
}

void checkGif(const char* path, int width, int height) {
  vx::testing::ShownGif gif;
  const std::string error = vx::testing::readGif(path, gif);
  check(error.empty(), "reads as GIF " + error);
  if (!error.empty()) return;
  check(gif.width == width && gif.height == height,
        "size " + std::to_string(width) + " x " + std::to_string(height));
  check(gif.frames.size() >= 2, "several frames (" + std::to_string(gif.frames.size()) + ")");
  bool delays = true;
  for (const auto& f : gif.frames) delays = delays && f.delay >= 2;
  check(delays, "every delay at least 2 cs");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: export_check png|gif FILE WIDTH HEIGHT\n");
    return 2;
  }
  const std::string kind = argv[1];
  const int width = std::atoi(argv[3]);
  const int height = std::atoi(argv[4]);
  if (kind == "png") {
    checkPng(argv[2], width, height);
  } else {
    checkGif(argv[2], width, height);
  }
  return failures == 0 ? 0 : 1;
}
