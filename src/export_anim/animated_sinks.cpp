// animated_sinks.cpp -- the GIF's grid and the WebP's step from an export request.
#include "export_anim/animated_sinks.h"

#include "export_anim/export_gif.h"
#include "export_anim/export_webp.h"

namespace vx {

// A frame lasts 70 units, so a step of 2 frames becomes 140. Step 0 differs by format: the GIF
// falls back to gifFramesPerPicture() for its grid, while the WebP gets stepUnits 0 and takes each
// change at its own time.
std::unique_ptr<PictureSink> makeAnimatedSink(const ExportRequest& r, int step,
                                              const std::string& target) {
  const int64_t unitsPerSecond = ExportBackend::unitsPerSecond(r.fps);
  switch (r.kind) {
    case OutputKind::gif: {
      GifLayout layout;
      layout.unitsPerSecond = unitsPerSecond;
      layout.stepNum = int64_t{70} * (step != 0 ? step : gifFramesPerPicture(r.fps));
      layout.blockWidth = r.blockWidth;
      layout.blockHeight = r.blockHeight;
      return std::make_unique<GifExport>(target, layout);
    }
    case OutputKind::webp:
      return makeWebpExport(target,
                            {unitsPerSecond, int64_t{70} * step, r.blockWidth, r.blockHeight});
    // Other kinds have no animated sink, so callers must check for null.
    default:
      return nullptr;
  }
}

}  // namespace vx
