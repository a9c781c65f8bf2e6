// gif_export_test.cpp -- GIF exports read back with giflib: every frame as it shows on screen,
// its colour table, and delays taken from the exact times of a 35-a-second grid.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "export/export_gif.h"
#include "export/gif_reader.h"

namespace vx {
namespace {

using testing::ShownGif;

constexpr int W = 16;
constexpr int H = 8;

// Pictures of W x H from a pattern number and a palette number, distinct for distinct numbers.
Picture makePicture(int pattern, int palette) {
  Picture p;
  p.width = W;
  p.height = H;
  p.pixels.resize(W * H);
  for (int i = 0; i < W * H; ++i) p.pixels[i] = static_cast<uint8_t>((i * (pattern + 1)) % 256);
  if (pattern == 9) p.pixels[3 * W + 5] ^= 0x55;  // pattern 9: pattern 8 with one pixel changed
  for (int c = 0; c < 256; ++c) {
    p.colours[c * 3] = static_cast<uint8_t>(c);
    p.colours[c * 3 + 1] = static_cast<uint8_t>(255 - c);
    p.colours[c * 3 + 2] = static_cast<uint8_t>((c * 7 + palette * 40) % 256);
  }
  return p;
}

struct Stretch {
  int pattern;
  int palette;
  int ticks;  // length in 70 Hz ticks
};

// The centisecond of tick t, rounded half up: the rule the delays follow.
int64_t csOfTick(int64_t t) {
  return static_cast<int64_t>(std::floor(static_cast<double>(t) * 100.0 / 70.0 + 0.5));
}

struct Case {
  const char* name;
  std::vector<Stretch> stretches;
};

class GifExportTest : public ::testing::TestWithParam<Case> {
 protected:
  std::string path_ =
      (std::filesystem::temp_directory_path() / ("vx_gif_" + std::to_string(getpid()) + ".gif"))
          .string();
  void TearDown() override { std::remove(path_.c_str()); }
};

TEST_P(GifExportTest, FramesShowTheSampledPicturesWithExactDelays) {
  const Case& c = GetParam();
  // The export's grid at --fps 70: a picture every second tick, units of 1 / 4900 s.
  GifLayout layout;
  GifExport gif(path_, layout);
  std::vector<Picture> atTick;  // what the screen shows during each tick
  int64_t t = 0;
  for (const Stretch& s : c.stretches) {
    const Picture p = makePicture(s.pattern, s.palette);
    ASSERT_TRUE(gif.add(p, t * 70, (t + s.ticks) * 70));
    for (int k = 0; k < s.ticks; ++k) atTick.push_back(p);
    t += s.ticks;
  }
  ASSERT_TRUE(gif.finish());

  ShownGif shown;
  ASSERT_EQ(testing::readGif(path_, shown), "");
  ASSERT_EQ(shown.width, W);
  ASSERT_EQ(shown.height, H);
  EXPECT_EQ(shown.totalDelay(), csOfTick(t));

  // Each even tick is a sample; the frame on screen at its time shows that tick's picture.
  const Picture first = atTick.front();
  for (int64_t tick = 0; tick < t; tick += 2) {
    const int64_t cs = csOfTick(tick);
    const testing::ShownFrame* f = shown.frameAt(cs);
    ASSERT_NE(f, nullptr) << "tick " << tick;
    // A last sample shorter than 2 cs goes to the frame before it.
    const bool folded = tick + 2 >= t && csOfTick(t) - cs < 2 && tick >= 2;
    const Picture& expected = atTick[folded ? tick - 2 : tick];
    EXPECT_EQ(f->rgb, testing::rgbOf(expected)) << "tick " << tick;
    const bool ownColours = expected.colours != first.colours;
    EXPECT_EQ(f->localTable, ownColours) << "tick " << tick;
    EXPECT_EQ(f->table, std::vector<uint8_t>(expected.colours.begin(), expected.colours.end()))
        << "tick " << tick;
  }
  for (const testing::ShownFrame& f : shown.frames) EXPECT_GE(f.delay, 2);
  // Equal neighbours are one frame.
  for (size_t i = 1; i < shown.frames.size(); ++i) {
    EXPECT_FALSE(shown.frames[i].rgb == shown.frames[i - 1].rgb &&
                 shown.frames[i].table == shown.frames[i - 1].table)
        << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, GifExportTest,
    ::testing::Values(
        Case{"distinctPictures", {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}}},
        Case{"equalNeighboursMerge", {{0, 0, 6}, {1, 0, 2}, {1, 0, 4}}},
        Case{"oddTicksAreSkipped", {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}}},
        Case{"shortLastFrameFolds", {{0, 0, 2}, {1, 0, 1}}},
        Case{"onePixelChanges", {{8, 0, 2}, {9, 0, 2}, {8, 0, 2}}},
        Case{"fadeKeepsPixels", {{5, 0, 2}, {5, 1, 2}, {5, 2, 2}, {5, 0, 2}}},
        Case{"pixelsAndColoursChange", {{4, 0, 2}, {6, 3, 2}, {6, 3, 2}, {7, 0, 2}, {8, 3, 2}}},
        Case{"singlePicture", {{2, 1, 5}}}),
    [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

// A GIF delay is 16 bits of centiseconds (655.35 s): a picture shown longer is repeated, its
// time split evenly over the repeats, longer pieces first; shorter ones are written as before.
TEST(GifExport, LongDelaysAreSplitOverRepeatsOfThePicture) {
  struct Shown {
    int pattern;
    int palette;
    int64_t cs;
  };
  struct LongCase {
    std::vector<Shown> shown;
    std::vector<int> delays;  // of the frames in the file
  };
  const std::vector<LongCase> cases = {
      {{{0, 0, 65535}, {1, 0, 10}}, {65535, 10}},
      {{{0, 0, 65536}, {1, 0, 10}}, {32768, 32768, 10}},
      {{{0, 0, 10}, {1, 0, 131071}, {2, 0, 10}}, {10, 43691, 43690, 43690, 10}},
      {{{0, 0, 10}, {1, 0, 1'000'000}},
       {10, 62500, 62500, 62500, 62500, 62500, 62500, 62500, 62500, 62500, 62500, 62500, 62500,
        62500, 62500, 62500, 62500}},
      {{{3, 0, 200'003}}, {50001, 50001, 50001, 50000}},
      // A picture in colours of its own: each repeat with the picture's colour table.
      {{{0, 0, 10}, {1, 2, 70000}, {1, 0, 10}}, {10, 35000, 35000, 10}},
  };
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("vx_gif_long_" + std::to_string(getpid()) + ".gif"))
                               .string();
  for (size_t n = 0; n < cases.size(); ++n) {
    const LongCase& c = cases[n];
    GifLayout layout;  // a picture every centisecond
    layout.stepNum = 1;
    layout.unitsPerSecond = 100;
    GifExport gif(path, layout);
    int64_t at = 0;
    for (const Shown& s : c.shown) {
      ASSERT_TRUE(gif.add(makePicture(s.pattern, s.palette), at, at + s.cs));
      at += s.cs;
    }
    ASSERT_TRUE(gif.finish());
    EXPECT_EQ(gif.picturesWritten(), c.shown.size()) << "case " << n;
    ShownGif shown;
    ASSERT_EQ(testing::readGif(path, shown), "");
    std::vector<int> delays;
    for (const testing::ShownFrame& f : shown.frames) delays.push_back(f.delay);
    EXPECT_EQ(delays, c.delays) << "case " << n;
    EXPECT_EQ(shown.totalDelay(), at) << "case " << n;
    // What shows at each picture's start, middle and last centisecond is that picture.
    int64_t start = 0;
    for (const Shown& s : c.shown) {
      const Picture p = makePicture(s.pattern, s.palette);
      for (const int64_t t : {start, start + s.cs / 2, start + s.cs - 1}) {
        const testing::ShownFrame* f = shown.frameAt(t);
        ASSERT_NE(f, nullptr) << "case " << n << " at " << t;
        EXPECT_EQ(f->rgb, testing::rgbOf(p)) << "case " << n << " at " << t;
        EXPECT_EQ(f->table, std::vector<uint8_t>(p.colours.begin(), p.colours.end()))
            << "case " << n << " at " << t;
      }
      start += s.cs;
    }
  }
  std::remove(path.c_str());
}

TEST(GifExport, BlocksEnlargeEachPixel) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("vx_gif_blocks_" + std::to_string(getpid()) + ".gif"))
                               .string();
  GifLayout layout;
  layout.blockWidth = 5;
  layout.blockHeight = 6;
  GifExport gif(path, layout);
  const Picture p = makePicture(3, 0);
  ASSERT_TRUE(gif.add(p, 0, 140));
  ASSERT_TRUE(gif.finish());
  ShownGif shown;
  ASSERT_EQ(testing::readGif(path, shown), "");
  std::remove(path.c_str());
  ASSERT_EQ(shown.width, W * 5);
  ASSERT_EQ(shown.height, H * 6);
  ASSERT_EQ(shown.frames.size(), 1u);
  const std::vector<uint32_t> small = testing::rgbOf(p);
  for (int y = 0; y < H * 6; ++y) {
    for (int x = 0; x < W * 5; ++x) {
      ASSERT_EQ(shown.frames[0].rgb[y * W * 5 + x], small[(y / 6) * W + x / 5]) << x << "," << y;
    }
  }
}

TEST(GifExport, FailedWriteLeavesNoFile) {
  const std::string path = "/proc/vx_cannot_write_here.gif";
  GifExport gif(path, GifLayout{});
  const bool added = gif.add(makePicture(0, 0), 0, 140);
  const bool finished = added && gif.finish();
  EXPECT_FALSE(finished);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace vx
