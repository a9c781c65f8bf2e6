// export_webp.h -- lossless animated WebP (the frames libwebp's animation encoder makes, written
// as they come): every picture exact, each shown from its own time to the millisecond.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "export/export_timeline.h"

namespace vx {

struct WebpLayout {
  int64_t unitsPerSecond = 4900;
  // 0: every change of the screen at its own time; else a picture every stepUnits units.
  int64_t stepUnits = 0;
  int blockWidth = 1;  // each screen pixel as a block of blockWidth x blockHeight
  int blockHeight = 1;
};

// Writes into a temporary file beside path, frame by frame, that takes the name at finish. Its
// memory holds the last two pictures and the last frame, whatever the export's length.
std::unique_ptr<PictureSink> makeWebpExport(const std::string& path, const WebpLayout& layout);

}  // namespace vx
