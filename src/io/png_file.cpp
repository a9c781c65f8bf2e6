// png_file.cpp -- PNG through libpng: the rows and the palette in libpng's form, then one write.
#include "io/png_file.h"

#if defined(VX_PNG)
#include <png.h>

#include <csetjmp>
#endif

#include <vector>

namespace vx {

#if defined(VX_PNG)

namespace {

// libpng's own messages would come on top of the caller's one line: errors only end the write.
[[noreturn]] void pngFailed(png_structp png, png_const_charp) {
  // Must not return: libpng requires an error handler to leave by a jump, and this one lands at
  // the setjmp in encodeRows, which then sees 1.
  png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: the function that calls setjmp holds no C++ objects.
bool encodeRows(std::FILE* file, const PngPicture& picture, const PngOptions& options,
                const png_color* palette, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Zero on the first pass, 1 when pngFailed jumps back. Both structs are set before this point,
  // so the jump still finds them to free.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8,
               palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette) png_set_PLTE(png, info, palette, picture.colours);
  if (options.sRgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (options.compression >= 0) png_set_compression_level(png, options.compression);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encodePng(std::FILE* file, const PngPicture& picture, const PngOptions& options) {
  if (picture.width <= 0 || picture.height <= 0 || !picture.pixels) return false;
  // Stays empty for RGB pixels, whatever colours says; encodeRows then gets nullptr and writes the
  // RGB colour type.
  std::vector<png_color> palette(static_cast<size_t>(picture.palette ? picture.colours : 0));
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {picture.palette[i * 3], picture.palette[i * 3 + 1], picture.palette[i * 3 + 2]};
  }
  // A row of 320 pixels takes 320 bytes as indices and 960 as RGB, with no padding between rows.
  const size_t rowBytes = static_cast<size_t>(picture.width) * (picture.palette ? 1 : 3);
  // The rows point into the caller's pixels, without a copy; libpng's type wants them non-const,
  // but the identity transform only reads them.
  std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
  for (size_t y = 0; y < rows.size(); ++y)
    rows[y] = const_cast<png_bytep>(&picture.pixels[y * rowBytes]);
  // Both vectors live here, outside the function that libpng's jump returns to, so a failed write
  // still frees them.
  return encodeRows(file, picture, options, picture.palette ? palette.data() : nullptr,
                    rows.data());
}

bool writePng(const std::string& path, const RgbImage& image) {
  // encodePng gets a bare pointer and cannot check its length: a 320 by 200 image must hold
  // exactly 192000 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) {
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool encoded = encodePng(file, {image.width, image.height, image.rgb.data()}, {-1, true});
  // Closed even after a failed encode. Buffered bytes may reach the disk only now, so a full disk
  // can show here first.
  const bool closed = std::fclose(file) == 0;
  if (encoded && closed) return true;
  // A partly written file would pass for a screenshot.
  std::remove(path.c_str());
  return false;
}

#else

bool encodePng(std::FILE*, const PngPicture&, const PngOptions&) {
  return false;
}

bool writePng(const std::string&, const RgbImage&) {
  return false;
}

#endif

}  // namespace vx
