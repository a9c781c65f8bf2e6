// export_video.h -- video files through libavcodec and libavformat, one frame per 70 Hz tick:
// H.264 in .mp4 (the pixels enlarged first, so chroma subsampling keeps single pixels apart);
// in .mkv lossless ZMBV of the palettised picture (its palette changes in the stream), or
// lossless FFV1 of enlarged pixels. The container follows the file's extension.
#pragma once

#include <memory>
#include <string>

#include "export_anim/export_timeline.h"

namespace vx {

enum class VideoKind { h264, ffv1, zmbv };

struct VideoLayout {
  VideoKind kind = VideoKind::h264;
  int fps = 70;        // the run's frame pace: the sink's units are 1 / (70 * fps) s
  int blockWidth = 2;  // each screen pixel as a block of blockWidth x blockHeight
  int blockHeight = 2;
  // The container tells players to show the picture at 4:3 (pixels 5:6, for 320 x 200 pixels).
  bool fourThreeDisplay = false;
};

// nullptr with error set (one line) when the encoder or the file cannot be set up.
std::unique_ptr<PictureSink> makeVideoExport(const std::string& path, const VideoLayout& layout,
                                             std::string& error);

}  // namespace vx
