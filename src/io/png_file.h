// png_file.h -- PNG files through libpng, one writer for every PNG a host writes: the
// screenshots, the exported pictures and the icons. A build without libpng (VX_PNG off) writes
// none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/screen.h"

namespace vx {

// 8-bit rows, top first: RGB, or indices into a palette.
struct PngPicture {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;   // height rows of width * 3 bytes (RGB) or of width indices
  const uint8_t* palette = nullptr;  // colours * 3 bytes (RGB); nullptr: the pixels are RGB
  int colours = 0;                   // 1..256 with a palette
};

struct PngOptions {
  int compression = -1;  // zlib's level 0..9; -1: libpng's default
  bool sRgb = false;     // an sRGB chunk (the screenshots: the colours are the screen's)
};

// Writes the picture into an open file. false when libpng fails (it says nothing itself: the
// caller reports) or in a build without libpng.
bool encodePng(std::FILE* file, const PngPicture& picture, const PngOptions& options);

// A screen picture as an RGB PNG file (a screenshot). false, and no file, when it cannot be
// written, and always in a build without libpng.
bool writePng(const std::string& path, const RgbImage& image);

}  // namespace vx
