// webp_reader.h -- reads an animated WebP back with libwebp's animation decoder, frame by frame
// as a viewer shows them, for the export tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::testing {

struct WebpFrame {
  std::vector<uint32_t> rgb;  // the whole canvas, 0xRRGGBB per pixel
  int startMs = 0;
  int endMs = 0;
  bool opaque = true;  // every pixel's alpha is 255
};

struct ShownWebp {
  int width = 0;
  int height = 0;
  int loops = -1;
  std::vector<WebpFrame> frames;
  // The frame on screen at time t milliseconds after the start (nullptr past the end).
  const WebpFrame* frameAt(int64_t ms) const;
};

// Empty error on success.
std::string readWebp(const std::string& path, ShownWebp& webp);

}  // namespace vx::testing
