// export_video_test.cpp -- video exports read back with libavformat and libavcodec: FFV1 frames
// equal to the enlarged pictures pixel for pixel, H.264 in MP4 with one frame per 70 Hz tick.
#include "export/export_video.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "export/gif_reader.h"
#include "export/video_probe.h"

namespace vx {
namespace {

using testing::Probe;
using testing::probe;

// Writes short videos from generated pictures through a PictureSink, then reads each file back
// with probe to compare size, length and content. threePictures gives the pictures with their tick
// counts, and writeVideo feeds them as consecutive stretches and finishes the sink before a test
// opens the file. The lossless test decodes every frame and compares pixels, while the MP4 test
// counts packets without decoding.
Picture makePicture(int seed) {
  Picture p;
  p.width = 320;
  p.height = 200;
  p.pixels.resize(64000);
  for (int i = 0; i < 64000; ++i) {
    // The cast keeps the low 8 bits, so the gradient wraps: with seed 3 the last pixel is 425 +
    // 597 = 1022, stored as 254.
    p.pixels[i] = static_cast<uint8_t>((i % 320) * (seed + 1) / 3 + (i / 320) * seed);
  }
  for (int c = 0; c < 256; ++c) {
    p.colours[c * 3] = static_cast<uint8_t>(c * (seed + 2));
    // Green differs for every index whatever the seed, so no two entries share a colour and a
    // wrong index shows up as wrong RGB.
    p.colours[c * 3 + 1] = static_cast<uint8_t>(255 - c);
    p.colours[c * 3 + 2] = static_cast<uint8_t>(c * 5 + seed * 31);
  }
  return p;
}

// Three pictures for 3, 2 and 1 ticks at --fps 70 (units of 1 / 4900 s).
std::vector<std::pair<Picture, int>> threePictures() {
  return {{makePicture(1), 3}, {makePicture(2), 2}, {makePicture(3), 1}};
}

// Returns an empty string on success and a message otherwise, so a test can compare with "" and
// see the reason on failure.
std::string writeVideo(const std::string& path, VideoKind kind, int block) {
  std::string error;
  std::unique_ptr<PictureSink> sink = makeVideoExport(path, {kind, 70, block, block}, error);
  if (!sink) return error;
  int64_t t = 0;
  for (const auto& [picture, ticks] : threePictures()) {
    // A tick is 70 units, and each stretch starts where the last one ended: the second picture
    // runs from tick 3 to tick 5, units 210 to 350.
    if (!sink->add(picture, t * 70, (t + ticks) * 70)) return "add failed";
    t += ticks;
  }
  return sink->finish() ? "" : "finish failed";
}

// The process id keeps test processes that run at the same time from sharing a file.
std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name))
      .string();
}

TEST(VideoExport, LosslessFramesEqualTheEnlargedPictures) {
  const std::string path = tempPath("vx_video.mkv");
  ASSERT_EQ(writeVideo(path, VideoKind::ffv1, 2), "");
  Probe p;
  ASSERT_EQ(probe(path, true, p), "");
  std::remove(path.c_str());
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 400);
  std::vector<std::vector<uint32_t>> expected;
  for (const auto& [picture, ticks] : threePictures()) {
    // A picture held for several ticks is expected as that many equal frames, 3 + 2 + 1 = 6 in
    // all, not as one longer frame.
    for (int k = 0; k < ticks; ++k)
      expected.push_back(testing::rgbOf(enlargePicture(picture, 2, 2)));
  }
  ASSERT_EQ(p.frames.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(p.frames[i] == expected[i]) << i;
  EXPECT_NEAR(p.duration, 6.0 / 70.0, 1e-3);  // Matroska keeps times in milliseconds
}

TEST(VideoExport, Mp4HasOneFramePerTickAndTheTrueLength) {
  const std::string path = tempPath("vx_video.mp4");
  ASSERT_EQ(writeVideo(path, VideoKind::h264, 2), "");
  Probe p;
  ASSERT_EQ(probe(path, false, p), "");
  std::remove(path.c_str());
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 400);
  EXPECT_EQ(p.packets, 6);
  EXPECT_NEAR(p.duration, 6.0 / 70.0, 1e-6);
}

TEST(VideoExport, UnwritablePathGivesAnErrorAndNoFile) {
  std::string error;
  // /proc takes no new files, even from root, so the open fails whatever rights the test runs
  // with.
  const std::string path = "/proc/vx_cannot_write_here.mp4";
  EXPECT_EQ(makeVideoExport(path, {VideoKind::h264, 70, 2, 2}, error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace vx
