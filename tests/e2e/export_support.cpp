// export_support.cpp -- the export tests' comparisons.
#include "export_support.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "pc/vga.h"

namespace vx::e2e {

// Brings frames, screen dumps and PNG files to common units, so that tests can compare them with
// plain equality. Frame numbers become ticks, which csOfTick and msOfTick turn into file times;
// the fade moves later frames on, so frame 100 is tick 99 but frame 101 is tick 150. A dump is
// read as 64000 pixel indices followed by 768 DAC bytes.
int tickOfFrame(int frame) {
  return frame - 1 + (frame > 100 ? exportFadeTicks : 0);
}

// Rounds the time since the start, not each delay, so errors do not add up: ticks 1, 2 and 3 give
// 1, 3 and 4.
int64_t csOfTick(int64_t tick) {
  return static_cast<int64_t>(std::floor(static_cast<double>(tick) * 100.0 / 70.0 + 0.5));
}

int64_t msOfTick(int64_t tick) {
  return static_cast<int64_t>(std::floor(static_cast<double>(tick) * 1000.0 / 70.0 + 0.5));
}

std::vector<uint32_t> rgbOfDump(const std::string& dump, int block, int blockH) {
  std::vector<uint32_t> rgb(64000u * block * blockH);
  const int w = 320 * block;
  for (int y = 0; y < 200 * blockH; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto index = static_cast<uint8_t>(dump[(y / blockH) * 320 + x / block]);
      uint32_t v = 0;
      for (int k = 0; k < 3; ++k) {
        v = v << 8 | dacTo8Bit(static_cast<uint8_t>(dump[64000 + index * 3 + k]));
      }
      rgb[static_cast<size_t>(y) * w + x] = v;
    }
  }
  return rgb;
}

std::vector<uint8_t> tableOfDump(const std::string& dump) {
  std::vector<uint8_t> table(768);
  for (int i = 0; i < 768; ++i) table[i] = dacTo8Bit(static_cast<uint8_t>(dump[64000 + i]));
  return table;
}

std::vector<uint32_t> readPngRgb(const std::string& path, int& width, int& height) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  // Set before PNG_IMAGE_SIZE, which works out the buffer from the format.
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return {};
  width = static_cast<int>(png.width);
  height = static_cast<int>(png.height);
  std::vector<uint32_t> rgb(bytes.size() / 3);
  for (size_t i = 0; i < rgb.size(); ++i) {
    rgb[i] = uint32_t{bytes[i * 3]} << 16 | uint32_t{bytes[i * 3 + 1]} << 8 | bytes[i * 3 + 2];
  }
  return rgb;
}

std::vector<std::vector<uint32_t>> readPngSequence(const std::string& directory) {
  std::vector<std::vector<uint32_t>> pictures;
  for (int i = 1;; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/%06d.png", i);
    // The first missing number ends the sequence, so files after a gap are not read.
    if (!std::filesystem::exists(directory + name)) return pictures;
    int w = 0;
    int h = 0;
    pictures.push_back(readPngRgb(directory + name, w, h));
  }
}

}  // namespace vx::e2e
