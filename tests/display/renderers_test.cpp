// renderers_test.cpp -- the display modes, the voxel camera's drift, the mouse influence and
// the button effects, read back from the emulated frame buffer.
#include "display/renderers.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "pc/mouse.h"
#include "state/state.h"
#include "test_support.h"

namespace vx {
namespace {

// Checks the renderers by painting the work plane with known values, calling a view and comparing
// the emulated frame buffer pixel by pixel with positions worked out by hand. The fixture starts
// the emulated program and allocates the planes for each test. Camera position, drift direction,
// work window, mouse influence and button effects all live in the shared state, so a test sets
// those fields first and reads them back after the call. Mouse motion and buttons are injected
// through the emulated mouse, and a voxel view picks them up when it renders. Two probe effects
// record what a button press hands over.
class RendererTest : public testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    allocatePlanes();
    // The scratch plane starts dirty on purpose: a view that builds its picture there without
    // clearing it would show 0x55 where the tests expect 0.
    std::fill(state.scratchPlane, state.scratchPlane + planeSize, uint8_t{0x55});
  }
  void fillWork(uint8_t v) { std::fill(state.workPlane, state.workPlane + planeSize, v); }
  uint8_t& work(int x, int y) { return state.workPlane[y * planeWidth + x]; }
  uint8_t screen(int x, int y) const { return machine().frameBuffer[y * planeWidth + x]; }
  // Every screen pixel that is not 0, as (x, y, value).
  std::vector<std::vector<int>> litPixels() const {
    // The scan goes row by row, so expected lists must be sorted by y first and then by x.
    std::vector<std::vector<int>> lit;
    for (int y = 0; y < planeHeight; ++y)
      for (int x = 0; x < planeWidth; ++x)
        if (screen(x, y)) lit.push_back({x, y, screen(x, y)});
    return lit;
  }
};

// Button effects that note what they were given.
struct EffectCall {
  char button;
  PlanePtr plane;
  // A copy taken during the call. It cannot be read from the state afterwards, because the window
  // is back to smallWindow once the view returns.
  WorkWindow window;
};
// Outlives the fixture, so a test has to clear it before each case it counts.
std::vector<EffectCall> effectCalls;
void leftProbe(PlanePtr plane) {
  effectCalls.push_back({'L', plane, state.workWindow});
}
void rightProbe(PlanePtr plane) {
  effectCalls.push_back({'R', plane, state.workWindow});
}

TEST_F(RendererTest, Render2DCopiesThePlane) {
  // Neighbours in a row differ by 31 and vertical neighbours by 193 (320 * 31 + 1, modulo 256), so
  // a copy shifted by a pixel or a row cannot match.
  for (int i = 0; i < planeSize; ++i) state.workPlane[i] = static_cast<uint8_t>(i * 31 + i / 320);
  render2D(state.workPlane);
  EXPECT_TRUE(
      std::equal(state.workPlane, state.workPlane + planeSize, machine().frameBuffer.begin()));
}

TEST_F(RendererTest, FillScratchRectSetsTheInclusiveRectangle) {
  struct Case {
    uint16_t x1, y1, x2, y2;
    int pixels;
  };
  // 8 columns by 3 rows make 24 pixels, and equal corners still set one. The last two cases have
  // x1 > x2 and y1 > y2: a reversed rectangle is empty, and its corners are not swapped.
  const Case cases[] = {{8, 3, 15, 5, 24},        {0, 199, 319, 199, 320}, {5, 5, 5, 5, 1},
                        {312, 0, 319, 199, 1600}, {6, 2, 5, 9, 0},         {1, 9, 4, 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
    std::fill(state.scratchPlane, state.scratchPlane + planeSize, uint8_t{0});
    fillScratchRect(c.x1, c.y1, c.x2, c.y2, 9);
    int inside = 0;
    for (int y = 0; y < planeHeight; ++y)
      for (int x = 0; x < planeWidth; ++x) {
        const bool in = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
        ASSERT_EQ(state.scratchPlane[y * planeWidth + x], in ? 9 : 0) << x << "," << y;
        inside += in;
      }
    EXPECT_EQ(inside, c.pixels);
  }
}

TEST_F(RendererTest, FlatPlaneShowsOneVoxelBand) {
  // s = max(p div 4, 16); the band covers rows 130 - s to 208 - s.
  const std::pair<uint8_t, int> cases[] = {{0, 16},   {10, 16},  {63, 16}, {64, 16},
                                           {100, 25}, {200, 50}, {255, 63}};
  for (auto [p, s] : cases) {
    SCOPED_TRACE(int{p});
    fillWork(p);
    renderVoxel(state.workPlane);
    for (int y = 0; y < planeHeight; ++y) {
      const uint8_t want = (y >= 130 - s && y <= 208 - s) ? p : 0;
      for (int x = 0; x < planeWidth; ++x) ASSERT_EQ(screen(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(RendererTest, SteepVoxelBandIsCutAtRow51AndAtTheLastRow) {
  struct Case {
    uint8_t p;
    int top, bottom;
  };
  // The first two bands would both be 79 rows tall, the same as in the flat view: 110 to 188, and
  // 128 to 206 before clipping. The higher values give shorter bands, 57 rows for 200 and 31 for
  // 255.
  const Case cases[] = {
      {4, 128, 199},  // would reach row 206: the rows past 199 are clipped
      {40, 110, 188},
      {200, 52, 108},  // h >= 0 from n = 50 on draws nothing
      {255, 51, 81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.p});
    fillWork(c.p);
    renderSteepVoxel(state.workPlane);
    for (int y = 0; y < planeHeight; ++y) {
      const uint8_t want = (y >= c.top && y <= c.bottom) ? c.p : 0;
      for (int x = 0; x < planeWidth; ++x) ASSERT_EQ(screen(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(RendererTest, VoxelViewSamplesThePatchAtTheCamera) {
  // One bright sample 60 rows into the patch's first column rises over the dark ground
  // in front of it: a span from row 50 - (63 - 120) down to the previous top 50 - (16 - 122).
  const std::pair<int, int> cameras[] = {{140, 60}, {0, 0}, {279, 119}};
  // The last camera is the far corner: 279 + 40 = 319 and 119 + 80 = 199, the plane's last column
  // and row. The bright sample moves with the camera, so all three must give the same picture. Its
  // height is 255 div 4 = 63 against 16 for the ground, and one sample column is 8 screen pixels
  // wide.
  for (auto [cx, cy] : cameras) {
    SCOPED_TRACE(::testing::Message() << cx << "," << cy);
    fillWork(0);
    state.cameraX = static_cast<uint16_t>(cx);
    state.cameraY = static_cast<uint16_t>(cy);
    work(cx, cy + 60) = 255;
    renderVoxel(state.workPlane);
    for (int y = 0; y < planeHeight; ++y)
      for (int x = 0; x < planeWidth; ++x)
        ASSERT_EQ(screen(x, y), (x < 8 && y >= 107 && y <= 156) ? 255 : 0) << x << "," << y;
  }
}

// Both ends are included and the direction follows from their order; equal ends give a single
// value.
std::vector<int> run(int from, int to) {
  std::vector<int> v;
  for (int i = from; i != to; i += (to > from ? 1 : -1)) v.push_back(i);
  v.push_back(to);
  return v;
}
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

TEST_F(RendererTest, CameraDriftSwingsWithinTheWindow) {
  struct Case {
    WorkWindow window;
    std::vector<int> xs, ys;
  };
  // A turning point appears once: one run ends at 170 and the next starts at 169. The small window
  // swings x between 110 and 170 and y between 49 and 69; the big one uses the full camera range,
  // 0 to 279 and 0 to 119.
  const Case cases[] = {
      {smallWindow, join({run(141, 170), run(169, 110), run(111, 170)}),
       join({run(61, 69), run(68, 49), run(50, 69), run(68, 49), run(50, 69), run(68, 49),
             run(50, 69), run(68, 49)})},
      {bigWindow, join({run(141, 279), run(278, 0), run(1, 100)}),
       join({run(61, 119), run(118, 0), run(1, 119), run(118, 0), run(1, 119)})},
  };
  for (const Case& c : cases) {
    state.cameraX = 140;
    state.cameraY = 60;
    state.cameraXForward = state.cameraYForward = true;
    state.workWindow = c.window;
    std::vector<int> xs, ys;
    for (size_t i = 0; i < c.xs.size(); ++i) {
      driftCamera();
      xs.push_back(state.cameraX);
      ys.push_back(state.cameraY);
    }
    EXPECT_EQ(xs, c.xs);
    // The number of steps comes from the x list, and the y list has its own length: 150 against
    // 149 for the small window, 518 against 535 for the big one. Only the common front part is
    // compared.
    ys.resize(std::min(ys.size(), c.ys.size()));
    EXPECT_EQ(ys, std::vector<int>(c.ys.begin(), c.ys.begin() + ys.size()));
  }
}

TEST_F(RendererTest, VoxelViewsDriftOnlyWhenMoving) {
  for (RendererProc r : {renderVoxel, renderSteepVoxel}) {
    state.cameraX = 140;
    state.cameraY = 60;
    state.voxelMoving = false;
    r(state.workPlane);
    EXPECT_EQ(std::make_pair(state.cameraX, state.cameraY),
              std::make_pair(uint16_t{140}, uint16_t{60}));
    state.voxelMoving = true;
    r(state.workPlane);
    EXPECT_EQ(std::make_pair(state.cameraX, state.cameraY),
              std::make_pair(uint16_t{141}, uint16_t{61}));
  }
  // voxelMoving is still true from the loop, so a drift in any of these three views would move the
  // camera off 140.
  state.cameraX = 140;
  renderStarView(state.workPlane);
  renderLineView(state.workPlane);
  renderMagicPicture(state.workPlane);
  EXPECT_EQ(state.cameraX, 140);
}

TEST_F(RendererTest, MouseMotionMovesTheCameraByEighths) {
  // Motion is divided by 8 rounding down, not toward zero: -3 gives -1 and -9 gives -2, while 7
  // gives 0. The remainder is dropped between renders: after -3 a carried rest of 5 would turn the
  // following 3 into 8 and move the camera by 1, but 0 is expected.
  const std::pair<int, int> cases[] = {{-3, -1}, {3, 0},   {-1, -1}, {7, 0},  {8, 1},
                                       {-8, -1}, {-9, -2}, {15, 1},  {16, 2}, {0, 0}};
  for (auto [mickeys, move] : cases) {
    SCOPED_TRACE(mickeys);
    state.cameraX = 140;
    state.cameraY = 60;
    state.mouseInfluence = true;
    mouseAddMotion(mickeys, mickeys);
    renderVoxel(state.workPlane);
    EXPECT_EQ(state.cameraX, 140 + move);
    EXPECT_EQ(state.cameraY, 60 + move);
  }
}

TEST_F(RendererTest, MouseMotionIsIgnoredWithoutInfluence) {
  // 800 counts are 100 pixels, enough to take x from 140 to 240 and to push y from 60 past its
  // limit of 119.
  mouseAddMotion(800, 800);
  renderVoxel(state.workPlane);
  EXPECT_EQ(state.cameraX, 140);
  state.mouseInfluence = true;  // the first read takes all the motion counted so far
  renderVoxel(state.workPlane);
  EXPECT_EQ(state.cameraX, 240);
  EXPECT_EQ(state.cameraY, 119);  // 160 would leave the patch outside the plane
}

TEST_F(RendererTest, CameraIsHeldInsideThePlane) {
  struct Case {
    int dx, dy;
    uint16_t x, y;
  };
  // The first case asks for 140 - 200 = -60, which would wrap to 65476 in the unsigned camera
  // field if it were stored before being limited. The last case uses the extremes of a signed
  // 16-bit count.
  const Case cases[] = {
      {-8 * 200, -8 * 100, 0, 0},
      {8 * 200, 8 * 100, 279, 119},
      {-32768, 32767, 0, 119},
  };
  state.mouseInfluence = true;
  state.leftButtonEffect = leftProbe;
  mouseSetButtons(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
    effectCalls.clear();
    state.cameraX = 140;
    state.cameraY = 60;
    fillWork(255);
    mouseAddMotion(c.dx, c.dy);
    renderVoxel(state.workPlane);
    EXPECT_EQ(state.cameraX, c.x);
    EXPECT_EQ(state.cameraY, c.y);
    ASSERT_EQ(effectCalls.size(), 1u);
    // The probe sees the window derived from the camera, so this shows that the limits are applied
    // before the effect runs.
    const WorkWindow& w = effectCalls[0].window;
    EXPECT_TRUE(w.xEnd <= 319 && w.yEnd <= 199 && w.xStart <= w.xEnd && w.yStart <= w.yEnd);
    EXPECT_EQ(screen(0, 67), 255);  // the patch read is the plane's: a full band of 255
  }
}

TEST_F(RendererTest, DriftTurnsAtThePlaneEdgeAfterTheMouseLeftItThere) {
  state.workWindow = bigWindow;
  state.voxelMoving = true;
  state.mouseInfluence = true;
  state.cameraXForward = false;  // heading out of the plane
  state.cameraYForward = true;
  state.cameraY = 119;
  mouseAddMotion(-8 * 200, 0);
  renderVoxel(state.workPlane);
  EXPECT_EQ(state.cameraX, 0);
  std::vector<int> xs, ys;
  for (int i = 0; i < 3; ++i) {
    renderVoxel(state.workPlane);
    xs.push_back(state.cameraX);
    ys.push_back(state.cameraY);
  }
  // The mouse puts x on 0 while it still heads outward, so the next render spends its step on
  // turning and shows 0 again before 1 and 2. y stood at 119 heading outward before the first
  // render, so its turn is already done and it counts down from 118.
  EXPECT_EQ(xs, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ys, (std::vector<int>{118, 117, 116}));
}

TEST_F(RendererTest, ButtonsApplyTheirEffectToTheWindowAtTheCamera) {
  struct Case {
    uint16_t buttons;
    const char* calls;
  };
  // The button state is matched as a whole value, not bit by bit: 5 includes the left button's bit
  // and still calls nothing, and neither does 3, with both buttons down.
  const Case cases[] = {{0, ""}, {1, "L"}, {2, "R"}, {3, ""}, {4, ""}, {5, ""}, {6, ""}};
  state.leftButtonEffect = leftProbe;
  state.rightButtonEffect = rightProbe;
  state.mouseInfluence = true;
  state.cameraX = 100;
  state.cameraY = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    effectCalls.clear();
    mouseSetButtons(c.buttons);
    for (RendererProc r : {renderVoxel, renderSteepVoxel}) r(state.workPlane);
    std::string seen;
    for (const EffectCall& e : effectCalls) {
      seen += e.button;
      EXPECT_EQ(e.plane, state.workPlane);
      // With the camera at (100, 30) the window spans x to x + 40 and y + 40 to y + 80.
      EXPECT_EQ(e.window, (WorkWindow{100, 70, 140, 110}));
    }
    // Both voxel views run for each case and each applies the effect once, so "L" is seen as "LL".
    EXPECT_EQ(seen, std::string(c.calls) + c.calls);
    EXPECT_EQ(state.workWindow, smallWindow);
  }
}

TEST_F(RendererTest, ButtonWithoutEffectDoesNothing) {
  state.leftButtonEffect = nullptr;
  state.mouseInfluence = true;
  mouseSetButtons(1);
  fillWork(77);
  renderVoxel(state.workPlane);
  // The direct call covers a null effect without a view or a button press in between.
  applyButtonEffect(nullptr);
  EXPECT_EQ(std::count(state.workPlane, state.workPlane + planeSize, 77), planeSize);
  EXPECT_EQ(state.workWindow, smallWindow);
}

TEST_F(RendererTest, StarViewPutsEachValueAtItsRow) {
  // Value v in column x becomes a dot at row 200 - (v mod 200); 0 and 200 draw nothing.
  // As (x, row, value), in screen order.
  const std::vector<std::vector<int>> dots = {{13, 1, 199},   {10, 100, 100}, {15, 145, 255},
                                              {11, 150, 250}, {12, 199, 1},   {14, 199, 201}};
  fillWork(0);
  // All the samples share source row 7, so the rows of the dots can come only from the values: 255
  // mod 200 = 55 lands on row 145.
  for (const auto& d : dots) work(d[0], 7) = static_cast<uint8_t>(d[2]);
  work(20, 5) = 200;
  work(10, 190) = 100;  // the same value lower in the column falls on the same dot
  renderStarView(state.workPlane);
  EXPECT_EQ(litPixels(), dots);
}

TEST_F(RendererTest, LineViewSpreadsTheStripAcrossTheScreen) {
  struct Case {
    int x, y, value;
    std::vector<std::vector<int>> lit;
  };
  // The strip is w columns wide and centred on column 160, so j counts from 160 - w / 2: 183 - 137
  // = 46 for w = 46. The dot goes to column j * k, where k is 320 / w to the nearest whole number
  // here (320 / 46 gives 7, 320 / 78 gives 4). 46 * 7 = 322 runs past the row's end and continues
  // in the next one.
  const Case cases[] = {
      {141, 100, 10, {{8, 41, 10}}},     // w = 40, k = 8, j = 1
      {180, 100, 10, {{0, 42, 10}}},     // j = 40: column 320 is column 0 of the next row
      {183, 116, 20, {{2, 47, 20}}},     // w = 46, k = 7, j = 46: 322 wraps to column 2
      {122, 196, 255, {{4, 163, 255}}},  // w = 78, k = 4, j = 1
      {150, 101, 50, {}},                // not a sampled row
      {150, 96, 50, {}},                 // upper half
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    fillWork(0);
    work(c.x, c.y) = static_cast<uint8_t>(c.value);
    renderLineView(state.workPlane);
    EXPECT_EQ(litPixels(), c.lit);
  }
}

TEST_F(RendererTest, MagicPictureRepeatsTheTextureByDepth) {
  fillWork(0);
  // Columns 0 to 40 get distinct values from 3 to 203, so a screen value tells which texture
  // column it came from.
  auto texture = [](int x) { return static_cast<uint8_t>(3 + 5 * x); };
  for (int y : {0, 199})
    for (int x = 0; x <= 40; ++x) work(x, y) = texture(x);
  work(200, 0) = 240;    // pixel 199 of row 0 repeats at 30 instead of 40 columns
  work(319, 199) = 240;  // the last pixel is its own depth sample
  renderMagicPicture(state.workPlane);

  for (int y = 0; y < planeHeight; ++y)
    for (int x = 0; x <= 40; ++x) ASSERT_EQ(screen(x, y), work(x, y));
  // Depth 0 everywhere else: period 40, pixel x shows texture ((x - 1) mod 40) + 1.
  EXPECT_EQ(screen(41, 0), texture(1));
  EXPECT_EQ(screen(198, 0), texture(38));
  EXPECT_EQ(screen(199, 0), texture(9));  // copied from column 169
  EXPECT_EQ(screen(239, 0), texture(9));  // copies of copies: the row depends on itself
  EXPECT_EQ(screen(240, 0), texture(40));
  // The depth for a pixel is read one column to its right, so the 240 at column 319 also shortens
  // the period of pixel 318: it copies column 288, which goes back in steps of 40 to column 8.
  // With depth 0 it would show column 38.
  EXPECT_EQ(screen(318, 199), texture(8));
  EXPECT_EQ(screen(319, 199), texture(9));
  EXPECT_EQ(screen(100, 50), 0);
}

}  // namespace
}  // namespace vx
