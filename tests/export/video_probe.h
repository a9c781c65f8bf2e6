// video_probe.h -- reads a video file back with libavformat (and decodes it with libavcodec when
// asked), for the export tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::testing {

struct Probe {
  int width = 0;
  int height = 0;
  std::string codec;  // libavcodec's name for it ("zmbv", "ffv1", "h264")
  int aspectNum = 0;  // the pixels' shape the container stores (0: none)
  int aspectDen = 1;
  int packets = 0;
  double duration = 0.0;                      // seconds, from the stream's packets
  std::vector<std::vector<uint32_t>> frames;  // decoded as 0xRRGGBB (when decode is asked for)
};

// Empty on success.
std::string probe(const std::string& path, bool decode, Probe& out);

}  // namespace vx::testing
