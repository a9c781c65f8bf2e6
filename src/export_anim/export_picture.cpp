// export_picture.cpp -- palettised pictures of the emulated screen, and their enlargements.
#include "export_anim/export_picture.h"

#include <algorithm>
#include <map>

#include "pc/machine.h"
#include "pc/screen.h"
#include "pc/vga.h"

namespace vx {

// Pixels stay colour indices throughout, and each Picture carries its own copy of the table they
// point into. The graphics screen is indexed already, so its bytes are copied and only the DAC
// levels are converted. The text screen arrives as RGB, so its table is built while the pixels are
// scanned. Enlarging and fitting move indices alone and take table and count over unchanged, so
// they never blend colours.
ColourTable coloursOfDac(const uint8_t* dac) {
  ColourTable table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = dacTo8Bit(dac[i]);
  return table;
}

Picture pictureOfGraphics(const uint8_t* frameBuffer, const uint8_t* dac) {
  Picture p;
  p.width = 320;
  p.height = 200;
  // Reads exactly 320 * 200 bytes, so frameBuffer must hold at least that many; dac must hold 768.
  p.pixels.assign(frameBuffer, frameBuffer + 64000);
  p.colours = coloursOfDac(dac);
  return p;
}

Picture pictureOfScreen() {
  const Machine& m = machine();
  if (m.mode == VideoMode::graphics) return pictureOfGraphics(m.frameBuffer.data(), m.dac.data());
  // The text screen has at most sixteen colours: index them in the order they first appear.
  const RgbImage image = renderScreen(true, false);
  Picture p;
  p.width = image.width;
  p.height = image.height;
  p.pixels.resize(static_cast<size_t>(image.width) * image.height);
  std::map<uint32_t, uint8_t> index;
  // Keys use 24 bits, so this value matches no colour and the first pixel always reaches the map.
  uint32_t lastKey = ~0u;  // runs of one colour skip the lookup
  uint8_t lastIndex = 0;
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    const uint8_t* rgb = &image.rgb[i * 3];
    const uint32_t key = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
    if (key != lastKey) {
      // The size is taken before the insertion, so a new colour gets the next free index: the
      // third gets 2 and fills table bytes 6 to 8. A known colour keeps its index.
      auto [at, added] = index.try_emplace(key, static_cast<uint8_t>(index.size()));
      if (added) std::copy_n(rgb, 3, p.colours.begin() + at->second * 3);
      lastKey = key;
      lastIndex = at->second;
    }
    p.pixels[i] = lastIndex;
  }
  // A screen of one colour still counts two entries; the second is the zeroed black of the table.
  p.colourCount = std::max<int>(2, static_cast<int>(index.size()));
  return p;
}

Picture enlargePicture(const Picture& picture, int blockWidth, int blockHeight) {
  if (blockWidth == 1 && blockHeight == 1) return picture;
  Picture out;
  out.width = picture.width * blockWidth;
  out.height = picture.height * blockHeight;
  out.colours = picture.colours;
  out.colourCount = picture.colourCount;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* src = &picture.pixels[static_cast<size_t>(y) * picture.width];
    uint8_t* row = &out.pixels[static_cast<size_t>(y) * blockHeight * out.width];
    uint8_t* dst = row;
    for (int x = 0; x < picture.width; ++x, dst += blockWidth) std::fill_n(dst, blockWidth, src[x]);
    // The first row of the block is already widened, so the rows below it are plain copies.
    for (int k = 1; k < blockHeight; ++k) std::copy_n(row, out.width, row + k * out.width);
  }
  return out;
}

Picture fitPicture(const Picture& picture, int width, int height) {
  if (picture.width == width && picture.height == height) return picture;
  Picture out;
  out.width = width;
  out.height = height;
  out.colours = picture.colours;
  out.colourCount = picture.colourCount;
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Rounding down keeps sy below picture.height: from 200 rows to 400, y = 399 reads row 199.
    const int sy = y * picture.height / height;
    for (int x = 0; x < width; ++x) {
      out.pixels[static_cast<size_t>(y) * width + x] =
          picture.pixels[static_cast<size_t>(sy) * picture.width + x * picture.width / width];
    }
  }
  return out;
}

}  // namespace vx
