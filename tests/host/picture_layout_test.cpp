// picture_layout_test.cpp -- the picture's place in a window or page, the whole-number scaling
// rule, the first window size and the mouse's mickeys.
#include "host/picture_layout.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vx {
namespace {

constexpr Size graphics{320, 200};
constexpr Size text{720, 400};

std::string show(const Area& a) {
  std::ostringstream out;
  out << a.x << "," << a.y << " " << a.w << "x" << a.h;
  return out.str();
}

// 4:3 takes 5 x 6 blocks where they fit, else the block nearest in shape; square pixels take k x
// k; stretch takes what fits across and down.
TEST(PictureLayoutTest, WholeBlocksNearestInShapeThenLargest) {
  EXPECT_NEAR(pixelShape(graphics, AspectMode::fourThree), 5.0 / 6.0, 1e-12);
  const struct {
    Size output;
    AspectMode aspect;
    Blocks blocks;
  } cases[] = {
      {{1600, 1200}, AspectMode::fourThree, {5, 6}},
      {{3840, 2160}, AspectMode::fourThree, {5, 6}},  // exact beats larger (8 x 10 is 4 % off)
      {{3200, 2400}, AspectMode::fourThree, {10, 12}},
      {{1920, 1200}, AspectMode::fourThree, {5, 6}},
      {{1920, 1080}, AspectMode::fourThree, {4, 5}},
      {{1280, 1024}, AspectMode::fourThree, {4, 5}},
      {{1280, 960}, AspectMode::fourThree, {3, 4}},
      {{1024, 768}, AspectMode::fourThree, {3, 3}},  // 1:1 is nearer 5:6 than 2:3 is
      {{640, 480}, AspectMode::fourThree, {2, 2}},
      {{320, 200}, AspectMode::fourThree, {1, 1}},
      {{1920, 1080}, AspectMode::square, {5, 5}},
      {{1280, 1024}, AspectMode::square, {4, 4}},
      {{1000, 1000}, AspectMode::square, {3, 3}},
      {{1280, 1024}, AspectMode::stretch, {4, 5}},
      {{1000, 300}, AspectMode::stretch, {3, 1}},
  };
  for (const auto& c : cases) {
    const std::optional<Blocks> b = wholeBlocks(c.output, graphics, c.aspect);
    ASSERT_TRUE(b) << c.output.w << "x" << c.output.h;
    EXPECT_EQ(*b, c.blocks) << c.output.w << "x" << c.output.h << " gave " << b->x << "x" << b->y;
  }
  EXPECT_FALSE(wholeBlocks({319, 1000}, graphics, AspectMode::fourThree));
  EXPECT_FALSE(wholeBlocks({1000, 199}, graphics, AspectMode::stretch));
  // The text screen's pixels at 4:3 are 20:27; on 1280 x 1024 one whole block is the nearest.
  EXPECT_EQ(wholeBlocks({1280, 1024}, text, AspectMode::fourThree), (Blocks{1, 1}));
  EXPECT_EQ(wholeBlocks({2880, 2400}, text, AspectMode::fourThree), (Blocks{3, 4}));
}

TEST(PictureLayoutTest, PictureAreaAtEachMode) {
  const struct {
    Size output;
    Size picture;
    AspectMode aspect;
    bool whole;
    const char* area;
  } cases[] = {
      // The plain fit: the largest area of the mode's shape, centred.
      {{960, 720}, graphics, AspectMode::fourThree, false, "0,0 960x720"},
      {{1280, 1024}, graphics, AspectMode::fourThree, false, "0,32 1280x960"},
      {{1920, 1080}, graphics, AspectMode::fourThree, false, "240,0 1440x1080"},
      {{1280, 1024}, graphics, AspectMode::square, false, "0,112 1280x800"},
      {{1280, 1024}, graphics, AspectMode::stretch, false, "0,0 1280x1024"},
      {{1280, 1024}, text, AspectMode::fourThree, false, "0,32 1280x960"},
      {{1280, 1024}, text, AspectMode::square, false, "0,156 1280x711"},
      // Whole numbers: blocks, letterboxed.
      {{1280, 1024}, graphics, AspectMode::fourThree, true, "0,12 1280x1000"},
      {{1920, 1200}, graphics, AspectMode::fourThree, true, "160,0 1600x1200"},
      {{960, 720}, graphics, AspectMode::fourThree, true, "0,60 960x600"},
      {{1280, 1024}, graphics, AspectMode::square, true, "0,112 1280x800"},
      {{1000, 700}, graphics, AspectMode::stretch, true, "20,50 960x600"},
      // Smaller than the picture: the plain fit.
      {{300, 200}, graphics, AspectMode::fourThree, true, "16,0 267x200"},
      // Nothing to draw into.
      {{0, 720}, graphics, AspectMode::fourThree, false, "0,0 0x0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(pictureArea(c.output, c.picture, c.aspect, c.whole)), c.area)
        << c.output.w << "x" << c.output.h << " whole " << c.whole;
  }
}

// The first step of sharp scaling: whole blocks at or above the shown size, within the largest
// texture; exactly the shown size where that is whole blocks.
TEST(PictureLayoutTest, SharpEnlargementReachesTheShownSizeInWholeBlocks) {
  const struct {
    Size shown;
    Size picture;
    int maxTexture;
    Blocks blocks;
  } cases[] = {
      {{960, 720}, graphics, 4096, {3, 4}},  // 960 x 800, then down to 960 x 720
      {{1280, 960}, graphics, 4096, {4, 5}},
      {{1600, 1200}, graphics, 4096, {5, 6}},    // exact: one step
      {{300, 150}, graphics, 4096, {1, 1}},      // smaller than the picture: no enlargement
      {{5120, 3840}, graphics, 4096, {12, 20}},  // held within 4096 pixels
      {{1280, 960}, text, 4096, {2, 3}},
      {{1280, 960}, graphics, 100, {1, 1}},  // a texture smaller than the picture
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sharpEnlargement(c.shown, c.picture, c.maxTexture), c.blocks)
        << c.shown.w << "x" << c.shown.h;
  }
}

TEST(PictureLayoutTest, FirstWindowFitsTheDesktopInItsShape) {
  const struct {
    int scale;
    AspectMode aspect;
    Size usable;
    Size window;
  } cases[] = {
      {0, AspectMode::fourThree, {1280, 1024}, {960, 720}},  // nine tenths: scale 3
      {0, AspectMode::fourThree, {1920, 1080}, {1280, 960}},
      {0, AspectMode::square, {1920, 1080}, {1280, 800}},
      {0, AspectMode::fourThree, {300, 200}, {320, 240}},  // never below scale 1
      {2, AspectMode::fourThree, {1280, 1024}, {640, 480}},
      {5, AspectMode::fourThree, {1280, 960}, {1280, 960}},  // 1600 x 1200 would not fit
      {5, AspectMode::fourThree, {1280, 1024}, {1280, 960}},
      {5, AspectMode::fourThree, {1920, 1000}, {1333, 999}},
      {5, AspectMode::square, {1280, 1024}, {1280, 800}},
      {16, AspectMode::fourThree, {0, 0}, {5120, 3840}},  // no desktop size known: as asked
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstWindowSize(c.scale, c.aspect, c.usable), c.window)
        << "scale " << c.scale << " on " << c.usable.w << "x" << c.usable.h;
  }
}

TEST(PictureLayoutTest, MickeysFollowThePictureSizeAndKeepTheirFractions) {
  MickeyCounter counter;
  // Across the whole picture is 640 mickeys, down it 400, at any size.
  MickeyCounter::Mickeys m = counter.move(960, 720, 960, 720);
  EXPECT_EQ(m.x, 640);
  EXPECT_EQ(m.y, 400);
  // Half a mickey at a time (0.75 pixels of 960 across): nothing, then one.
  m = counter.move(0.75, 0, 960, 720);
  EXPECT_EQ(m.x, 0);
  m = counter.move(0.75, 0, 960, 720);
  EXPECT_EQ(m.x, 1);
  // Backwards in whole mickeys too, the rest carried: -1.5 and -1.5 are -3 together.
  m = counter.move(-2.25, -2.7, 960, 720);
  EXPECT_EQ(m.x, -1);
  EXPECT_EQ(m.y, -1);
  m = counter.move(-2.25, 0, 960, 720);
  EXPECT_EQ(m.x, -2);
  counter.reset();
  m = counter.move(0.75, 0, 960, 720);  // the rest is gone: half a mickey is none
  EXPECT_EQ(m.x, 0);
  // No picture yet: the scale-1 window's size.
  m = counter.move(320, 240, 0, 0);
  EXPECT_EQ(m.x, 640);
  EXPECT_EQ(m.y, 400);
}

TEST(PictureLayoutTest, AreaHoldsItsPixelsOnly) {
  const Area a{10, 20, 30, 40};
  EXPECT_TRUE(a.contains(10, 20));
  EXPECT_TRUE(a.contains(39.9, 59.9));
  EXPECT_FALSE(a.contains(40, 30));
  EXPECT_FALSE(a.contains(20, 60));
  EXPECT_FALSE(a.contains(9.9, 30));
}

}  // namespace
}  // namespace vx
