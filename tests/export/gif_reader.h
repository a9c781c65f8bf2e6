// gif_reader.h -- reads an animated GIF back with giflib and composes its frames as a viewer
// shows them, for the export tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export_anim/export_picture.h"

namespace vx::testing {

struct ShownFrame {
  std::vector<uint32_t> rgb;  // the whole canvas after this frame, 0xRRGGBB per pixel
  int delay = 0;              // centiseconds
  bool localTable = false;
  std::vector<uint8_t> table;  // the colour table the frame was drawn with, 3 bytes per entry
};

struct ShownGif {
  int width = 0;
  int height = 0;
  std::vector<ShownFrame> frames;
  int totalDelay() const;
  // The frame on screen at time t centiseconds after the start.
  const ShownFrame* frameAt(int64_t centiseconds) const;
};

// Empty error on success.
std::string readGif(const std::string& path, ShownGif& gif);
// The picture as 0xRRGGBB per pixel.
std::vector<uint32_t> rgbOf(const Picture& picture);

}  // namespace vx::testing
