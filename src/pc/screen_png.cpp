// screen_png.cpp -- a screen picture written as an RGB PNG file through libpng (the web page
// has its own writer, through the browser's encoder). A build without libpng (VX_PNG off)
// writes none.
#if defined(VX_PNG)
#include <png.h>
#endif

#include "pc/screen.h"

namespace vx {

bool writePng(const std::string& path, const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) {
    return false;
  }
#if !defined(VX_PNG)
  (void)path;
  return false;
#else
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr);
  png_image_free(&png);
  return ok != 0;
#endif
}

}  // namespace vx
