// effects_test.cpp -- the plane effects: the edge cases, the fast and the portable forms against
// the plain forms on random planes and windows, and a replay of every effect on both windows.
#include "orders/effects.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/simd.h"
#include "fnv1a.h"
#include "forms_print.h"
#include "orders/effect_table.h"
#include "orders/effects_reference.h"
#include "orders/random_ahead.h"
#include "pc/heap.h"
#include "state/random.h"
#include "state/state.h"
#include "test_support.h"

namespace vx {

// A case's name in gtest's messages (found by argument-dependent lookup, so beside PlaneForms).
void PrintTo(const PlaneForms& e, std::ostream* os) {
  *os << e.name;
}

namespace {

class EffectsTest : public testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    allocatePlanes();
  }
  uint8_t& px(int x, int y) { return state.workPlane[y * planeWidth + x]; }
  void setWindow(int x0, int y0, int x1, int y1) {
    state.workWindow = {static_cast<uint16_t>(x0), static_cast<uint16_t>(y0),
                        static_cast<uint16_t>(x1), static_cast<uint16_t>(y1)};
  }
  void setFourNeighbours(int x, int y, int n, int s, int w, int e) {
    px(x, y - 1) = static_cast<uint8_t>(n);
    px(x, y + 1) = static_cast<uint8_t>(s);
    px(x - 1, y) = static_cast<uint8_t>(w);
    px(x + 1, y) = static_cast<uint8_t>(e);
  }
  void setEightNeighbours(int x, int y, uint8_t v) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx != 0 || dy != 0) px(x + dx, y + dy) = v;
  }
};

// The state from which the next step of the generator reaches `next`.
uint32_t stateBefore(uint32_t next) {
  uint32_t inverse = randomMultiplier;  // Newton's iteration for the inverse modulo 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - randomMultiplier * inverse;
  return (next - 1u) * inverse;
}

// ---- single pixels -------------------------------------------------------------------------

struct PixelCase {
  const char* name;
  EffectProc effect;
  int n, s, w, e;  // the four direct neighbours (ignored when eight >= 0)
  int eight;       // all eight neighbours, or -1
  int self;        // the pixel's own old value
  int expected;
};

class PixelCaseTest : public EffectsTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(PixelCaseTest, StoresTheValueItsNeighboursGive) {
  const PixelCase& c = GetParam();
  setWindow(100, 100, 100, 100);
  if (c.eight >= 0) {
    setEightNeighbours(100, 100, static_cast<uint8_t>(c.eight));
  } else {
    setFourNeighbours(100, 100, c.n, c.s, c.w, c.e);
  }
  px(100, 100) = static_cast<uint8_t>(c.self);
  c.effect(state.workPlane);
  EXPECT_EQ(px(100, 100), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Effects, PixelCaseTest,
    ::testing::Values(
        PixelCase{"increasing plasma wraps 255", increasingPlasma, 255, 255, 255, 255, -1, 9, 0},
        PixelCase{"bubble plasma wraps 0", decreasingBubblePlasma, 0, 1, 1, 1, -1, 9, 255},
        PixelCase{"abstract lines invert the top bit", abstractPlasmaLines, 10, 10, 10, 10, -1, 0,
                  138},
        PixelCase{"decreasing plasma averages", decreasingPlasma, 1, 2, 3, 10, -1, 0, 4},
        PixelCase{"circuit board below 128 adds one", circuitBoard, 0, 0, 0, 0, 127, 255, 0},
        PixelCase{"circuit board at 128 takes one", circuitBoard, 0, 0, 0, 0, 128, 0, 255},
        PixelCase{"board 2: zero, sum 254 stays", circuitBoard2, 254, 0, 0, 0, -1, 0, 0},
        PixelCase{"board 2: zero, sum 255 becomes 2", circuitBoard2, 255, 0, 0, 0, -1, 0, 2},
        PixelCase{"board 2: zero, sum 507 becomes 2", circuitBoard2, 255, 252, 0, 0, -1, 0, 2},
        PixelCase{"board 2: zero, sum 508 stays", circuitBoard2, 255, 253, 0, 0, -1, 0, 0},
        PixelCase{"board 2: five, sum 254 stays", circuitBoard2, 254, 0, 0, 0, -1, 5, 5},
        PixelCase{"board 2: five, sum 253 drops", circuitBoard2, 253, 0, 0, 0, -1, 5, 4},
        PixelCase{"board 2: five, sum 508 stays", circuitBoard2, 255, 253, 0, 0, -1, 5, 5},
        PixelCase{"board 2: one, sum 509 drops", circuitBoard2, 255, 254, 0, 0, -1, 1, 0},
        PixelCase{"destruction of zeros", destructionOfStructure, 0, 0, 0, 0, 0, 77, 15},
        PixelCase{"crystalize: lone 7 takes the pixel above", crystalize, 3, 3, 3, 3, -1, 7, 3},
        PixelCase{"crystalize: a matching neighbour keeps it", crystalize, 3, 3, 7, 3, -1, 7, 7},
        PixelCase{"colour rotation up wraps", colorRotationUp, 0, 0, 0, 0, -1, 255, 0},
        PixelCase{"colour rotation down wraps", colorRotationDown, 0, 0, 0, 0, -1, 0, 255},
        PixelCase{"shifted plasma, ring not shifted", increasingPlasmaShifted, 250, 10, 250, 10, -1,
                  0, 3},
        PixelCase{"plain plasma of the same ring", increasingPlasma, 250, 10, 250, 10, -1, 0, 131}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

// The SE neighbour is compared with v before the pass reaches it: with SE 14 (and the other seven
// 0) v = (14 div 8) ^ 15 = 14 equals it, so the pixel takes 14 ^ 255.
TEST_F(EffectsTest, DestructionInvertsWhenTheOldSoutheastEqualsV) {
  setWindow(100, 100, 101, 101);  // SE (101, 101) is in the window but visited later
  px(101, 101) = 14;
  destructionOfStructure(state.workPlane);
  EXPECT_EQ(px(100, 100), 14 ^ 255);
}

TEST_F(EffectsTest, Plasma2OfAll255DependsOnTheDraw) {
  struct Case {
    uint32_t nextState;
    int draw;
    int expected;
  };
  // random(10) is the top of state * 10 / 2^32: 0xF0000000 gives 9, 0xC0000000 gives 7.
  for (const Case c : {Case{0xF0000000u, 9, 0}, Case{0xC0000000u, 7, 255}}) {
    setWindow(100, 100, 100, 100);
    setEightNeighbours(100, 100, 255);
    state.randomState = stateBefore(c.nextState);
    plasma2(state.workPlane);
    EXPECT_EQ(state.randomState, c.nextState);
    EXPECT_EQ(px(100, 100), c.expected) << "draw " << c.draw;
  }
}

TEST_F(EffectsTest, InPlaceOrderCarriesTheNewLeftNeighbour) {
  px(1, 0) = 100;
  setWindow(1, 1, 2, 1);
  decreasingPlasma(state.workPlane);
  EXPECT_EQ(px(1, 1), 25);
  EXPECT_EQ(px(2, 1), 6);  // (25 + 0 + 0 + 0) div 4
}

TEST_F(EffectsTest, RowAboveTheWindowIsReadButNotWritten) {
  for (int x = 0; x < planeWidth; ++x) px(x, 0) = 200;
  setWindow(0, 1, 319, 5);
  plasma1(state.workPlane);
  for (int x = 0; x < planeWidth; ++x) ASSERT_EQ(px(x, 0), 200) << x;
  EXPECT_GE(px(5, 1), 50);  // 200 div 4 at least, from the row above
}

TEST_F(EffectsTest, IncsortSinksLargeValues) {
  setWindow(7, 20, 7, 22);
  px(7, 20) = 5, px(7, 21) = 3, px(7, 22) = 1;
  const int expected[3][3] = {{3, 1, 5}, {1, 4, 5}, {2, 5, 5}};
  for (const auto& frame : expected) {
    incsort(state.workPlane);
    EXPECT_EQ(px(7, 20), frame[0]);
    EXPECT_EQ(px(7, 21), frame[1]);
    EXPECT_EQ(px(7, 22), frame[2]);
  }
  setWindow(7, 20, 7, 20);  // a single row is left alone
  incsort(state.workPlane);
  EXPECT_EQ(px(7, 20), 2);
}

TEST_F(EffectsTest, InterferencesUseTheLowByteOfTheCoordinates) {
  struct Case {
    EffectProc effect;
    int x, y, expected;
  };
  const Case cases[] = {
      {interferenceX, 300, 3, 10 + 44},
      {interferenceMinusX, 300, 3, 10 - 44 + 256},
      {interferenceY, 300, 199, 10 + 199},
      {interferenceMinusY, 300, 199, 10 - 199 + 256},
      {interferenceXPlusY, 300, 199, 10 + (300 + 199) % 256},
      {interferenceXTimesY, 319, 199, (10 + 319 * 199) % 256},       // 63491 = 248 * 256 + 3
      {interferenceMinusXTimesY, 319, 199, 10 - 63481 % 256 + 256},  // 63481 mod 256 = 249
  };
  for (const Case& c : cases) {
    std::fill(state.workPlane, state.workPlane + planeSize, uint8_t{10});
    state.workWindow = bigWindow;
    c.effect(state.workPlane);
    EXPECT_EQ(px(c.x, c.y), c.expected) << c.x << "," << c.y;
  }
}

TEST_F(EffectsTest, ScrollsRotateWithinTheWindow) {
  struct Case {
    EffectProc effect;
    bool row;
    int expected[3];
  };
  const Case cases[] = {{scrollLeft, true, {3, 1, 2}},
                        {scrollRight, true, {2, 3, 1}},
                        {scrollDown, false, {2, 3, 1}},
                        {scrollUp, false, {3, 1, 2}}};
  for (const Case& c : cases) {
    std::fill(state.workPlane, state.workPlane + planeSize, uint8_t{9});
    auto cell = [&](int k) -> uint8_t& { return c.row ? px(40 + k, 60) : px(40, 60 + k); };
    for (int k = 0; k < 3; ++k) cell(k) = static_cast<uint8_t>(k + 1);
    c.row ? setWindow(40, 60, 42, 60) : setWindow(40, 60, 40, 62);
    c.effect(state.workPlane);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(cell(k), c.expected[k]) << k;
    EXPECT_EQ(c.row ? px(43, 60) : px(40, 63), 9);
    EXPECT_EQ(c.row ? px(39, 60) : px(40, 59), 9);
  }
}

TEST_F(EffectsTest, GridColourRotationTouchesEvenCoordinateSums) {
  setWindow(0, 0, 1, 1);
  gridColorRotationUp(state.workPlane);
  EXPECT_EQ(px(0, 0), 1);
  EXPECT_EQ(px(1, 1), 1);
  EXPECT_EQ(px(1, 0), 0);
  EXPECT_EQ(px(0, 1), 0);
}

TEST_F(EffectsTest, ZoomTakesTheMiddleOfEachWindow) {
  struct Case {
    WorkWindow window;
    int dx, dy, sx, sy;
  };
  const Case cases[] = {{bigWindow, 0, 0, 80, 50},       {bigWindow, 1, 0, 80, 50},
                        {bigWindow, 0, 1, 80, 50},       {bigWindow, 1, 1, 80, 50},
                        {bigWindow, 319, 199, 239, 149}, {bigWindow, 2, 0, 81, 50},
                        {smallWindow, 110, 49, 136, 75}, {smallWindow, 210, 149, 186, 125}};
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    for (int i = 0; i < planeSize; ++i) state.workPlane[i] = static_cast<uint8_t>(rng());
    px(c.sx, c.sy) = static_cast<uint8_t>(px(c.dx, c.dy) + 1);  // tell the source apart
    std::vector<uint8_t> old(state.workPlane, state.workPlane + planeSize);
    state.workWindow = c.window;
    zoom(state.workPlane);
    EXPECT_EQ(px(c.dx, c.dy), old[c.sy * planeWidth + c.sx]) << c.dx << "," << c.dy;
    if (c.window == smallWindow) {
      EXPECT_EQ(px(109, 49), old[49 * planeWidth + 109]);
      EXPECT_EQ(px(211, 149), old[149 * planeWidth + 211]);
      EXPECT_EQ(px(110, 48), old[48 * planeWidth + 110]);
      EXPECT_EQ(px(110, 150), old[150 * planeWidth + 110]);
    }
  }
}

TEST_F(EffectsTest, LeadBackValues) {
  struct Case {
    EffectProc effect;
    int start, before, after;
  };
  const Case cases[] = {
      {leadBackProportional, 100, 116, 115}, {leadBackProportional, 100, 117, 115},
      {leadBackProportional, 100, 101, 100}, {leadBackProportional, 100, 84, 85},
      {leadBackProportional, 100, 85, 85},   {leadBackProportional, 0, 255, 239},
      {leadBackProportional, 255, 0, 15},    {leadBackProportional, 100, 100, 100},
      {leadBackStepwise, 100, 98, 99},       {leadBackStepwise, 100, 102, 101},
      {leadBackStepwise, 100, 100, 100},     {leadBackStepwise, 0, 255, 254},
  };
  for (const Case& c : cases) {
    state.workWindow = bigWindow;  // every column: the vector and the tail paths
    std::fill(state.startPlane, state.startPlane + planeSize, static_cast<uint8_t>(c.start));
    std::fill(state.workPlane, state.workPlane + planeSize, static_cast<uint8_t>(c.before));
    c.effect(state.workPlane);
    EXPECT_EQ(px(0, 0), c.after) << c.start << " " << c.before;
    EXPECT_EQ(px(319, 199), c.after) << c.start << " " << c.before;
  }
}

TEST_F(EffectsTest, AddRandomValuesStaysWithinTwo) {
  state.workWindow = smallWindow;
  std::fill(state.workPlane, state.workPlane + planeSize, uint8_t{1});
  addRandomValues(state.workPlane);
  std::vector<int> seen(256);
  for (int y = 49; y <= 149; ++y)
    for (int x = 110; x <= 210; ++x) ++seen[px(x, y)];
  for (int v : {255, 0, 1, 2, 3}) EXPECT_GT(seen[v], 0) << v;  // 1 - 2 wraps to 255
  EXPECT_EQ(seen[255] + seen[0] + seen[1] + seen[2] + seen[3], 101 * 101);
}

// ---- the generator run ahead ---------------------------------------------------------------

// drawRandomAhead in form f.
void drawAheadIn(FormVariant f, uint8_t* out, int count, uint16_t bound) {
  const FormScope scope(f);
  inCurrentForm([&](auto form) { drawRandomAhead<form>(out, count, bound); });
}

class DrawsAheadTest : public EffectsTest, public ::testing::WithParamInterface<FormVariant> {};

TEST_P(DrawsAheadTest, MatchTheGenerator) {
  for (const uint16_t bound :
       {uint16_t{1}, uint16_t{3}, uint16_t{4}, uint16_t{5}, uint16_t{10}, uint16_t{256}}) {
    for (int count : {0, 1, 7, 8, 9, 16, 101, 320}) {
      state.randomState = 12345u + static_cast<uint32_t>(count * bound);
      const uint32_t start = state.randomState;
      std::vector<uint8_t> ahead(static_cast<size_t>(count) + 8);
      drawAheadIn(GetParam(), ahead.data(), count, bound);
      const uint32_t after = state.randomState;
      state.randomState = start;
      for (int i = 0; i < count; ++i) ASSERT_EQ(ahead[i], random(bound)) << bound << " " << i;
      EXPECT_EQ(after, state.randomState) << bound << " " << count;
    }
  }
}

// A state whose high half times the bound comes within the bound of 2^16: whether the draw
// carries depends on the low half. Each such state is placed at every position of a group.
TEST_P(DrawsAheadTest, CarryFromTheLowHalf) {
  struct Case {
    uint16_t bound;
    uint32_t state;
  };
  const Case cases[] = {{5, 0x3333FFFFu},  {5, 0x33330000u}, {10, 0x1999FFFFu},
                        {10, 0x19990000u}, {3, 0x5555AAABu}, {3, 0x55550000u}};
  for (const Case& c : cases) {
    for (int position = 0; position < 16; ++position) {  // a lane of each of two vectors of 8
      uint32_t start = c.state;
      for (int k = 0; k <= position; ++k) start = stateBefore(start);
      state.randomState = start;
      uint8_t ahead[40];
      drawAheadIn(GetParam(), ahead, 32, c.bound);
      state.randomState = start;
      for (int i = 0; i < 32; ++i) {
        ASSERT_EQ(ahead[i], random(c.bound)) << c.bound << " " << std::hex << c.state << " " << i;
      }
    }
  }
}

// A run asked for its draws in pieces of 1, 2, 3, .. groups of eight (as a pass asks for them
// row by row) gives the draws of one run, and leaves the generator where as many calls would.
TEST_P(DrawsAheadTest, PiecesMakeOneRun) {
  for (const uint16_t bound : {uint16_t{4}, uint16_t{10}}) {
    state.randomState = 777u;
    std::vector<uint8_t> ahead(8 * (1 + 2 + 3 + 4 + 5 + 6 + 7));
    {
      const FormScope scope(GetParam());
      inCurrentForm([&](auto form) {
        RandomRun<form> run(bound);
        uint8_t* out = ahead.data();
        for (int groups = 1; groups <= 7; out += 8 * groups, ++groups) run.produce(out, groups);
        run.finish(static_cast<int>(ahead.size()) - 5);
      });
    }
    const uint32_t after = state.randomState;
    state.randomState = 777u;
    for (size_t i = 0; i < ahead.size(); ++i) {
      ASSERT_EQ(ahead[i], random(bound)) << bound << " " << i;
      if (i + 1 == ahead.size() - 5) {
        EXPECT_EQ(after, state.randomState) << bound;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, DrawsAheadTest, ::testing::ValuesIn(runnableForms()),
                         [](const auto& param) { return std::string(formName(param.param)); });

// ---- fast and portable forms against the plain forms --------------------------------------------

// Every plane procedure with its plain form, from the effect table.
const std::vector<PlaneForms> allEffects = planeProcedures();

const WorkWindow testWindows[] = {
    bigWindow,
    smallWindow,
    {0, 0, 0, 0},
    {319, 199, 319, 199},
    {0, 0, 319, 0},
    {0, 199, 319, 199},
    {5, 100, 300, 100},
    {0, 0, 0, 199},
    {319, 0, 319, 199},
    {150, 3, 150, 196},
    {3, 1, 17, 198},
    {300, 190, 319, 199},
    {1, 5, 318, 9},
    {0, 10, 318, 14},
    {1, 190, 319, 199},
    {2, 0, 7, 5},
    {310, 0, 319, 6},
    {0, 194, 12, 199},
    {40, 60, 39, 70},
    {40, 60, 50, 59},
    // Clear of the first and last column: rows in pairs, an odd row left over or not, at the
    // top and bottom rows, one and two columns wide.
    {1, 0, 318, 1},
    {5, 196, 30, 199},
    {100, 50, 140, 51},
    {200, 197, 201, 199},
    {7, 0, 7, 3},
    {1, 198, 318, 199},
    // Runs of a row around whole groups of 64 and blocks of 16 (1, 16, 17, 63, 64, 65, 128, 129
    // pixels), at the top and bottom of the plane and in the middle; whole rows in the middle.
    {2, 100, 17, 101},
    {2, 100, 18, 101},
    {1, 0, 63, 2},
    {1, 0, 64, 2},
    {1, 0, 65, 2},
    {254, 197, 318, 199},
    {190, 196, 318, 199},
    {189, 196, 317, 199},
    {0, 50, 319, 52},
    {0, 1, 319, 1},
};

// Kinds of plane: full-range noise, few values (equal neighbours, ties, board thresholds), and
// all 255 or all 0 (the wraps), and values around 128, where most circuit-board pixels follow
// their left neighbour's branch.
void fillPlane(uint8_t* plane, int kind, std::mt19937& rng) {
  for (int i = 0; i < planeSize; ++i) {
    switch (kind) {
      case 0:
        plane[i] = static_cast<uint8_t>(rng());
        break;
      case 1:
        plane[i] = static_cast<uint8_t>(rng() % 3);
        break;
      case 2:
        plane[i] = static_cast<uint8_t>(rng() % 2 ? 255 : 254);
        break;
      case 3:
        plane[i] = static_cast<uint8_t>(rng() % 5 == 0 ? rng() % 90 : 0);
        break;
      case 4:
        plane[i] = static_cast<uint8_t>(60 + rng() % 9);
        break;
      default:
        plane[i] = static_cast<uint8_t>(126 + rng() % 4);
        break;
    }
  }
}

// The planes of every kind, made once.
const std::vector<std::vector<uint8_t>>& samplePlanes() {
  static const std::vector<std::vector<uint8_t>> planes = [] {
    std::mt19937 rng(2024);
    std::vector<std::vector<uint8_t>> result;
    for (int kind = 0; kind < 6; ++kind) {
      result.emplace_back(planeSize);
      fillPlane(result.back().data(), kind, rng);
    }
    return result;
  }();
  return planes;
}

// The first byte outside the window that differs, or -1.
int firstChangeOutside(const uint8_t* a, const uint8_t* b, const WorkWindow& w) {
  for (int y = 0; y < planeHeight; ++y) {
    for (int x = 0; x < planeWidth; ++x) {
      const bool inside = x >= w.xStart && x <= w.xEnd && y >= w.yStart && y <= w.yEnd;
      if (inside) {
        x = w.xEnd;
        continue;
      }
      const int i = y * planeWidth + x;
      if (a[i] != b[i]) return i;
    }
  }
  return -1;
}

class FastFormTest : public EffectsTest,
                     public ::testing::WithParamInterface<std::tuple<PlaneForms, FormVariant>> {};

TEST_P(FastFormTest, MatchesThePlainFormOnEveryWindow) {
  const PlaneForms& e = std::get<0>(GetParam());
  const FormVariant form = std::get<1>(GetParam());
  uint8_t* plain = heapAllocate(planeSize);
  ASSERT_NE(plain, nullptr);
  state.xPlanes[1] = plain;  // freed with the fixture
  const auto& samples = samplePlanes();
  uint32_t seed = 99;
  for (const WorkWindow& window : testWindows) {
    for (size_t kind = 0; kind < samples.size(); ++kind) {
      std::memcpy(state.workPlane, samples[kind].data(), planeSize);
      std::memcpy(state.startPlane, samples[(kind + 1) % samples.size()].data(), planeSize);
      std::memcpy(plain, state.workPlane, planeSize);
      seed = seed * 2654435761u + 17u;
      state.workWindow = window;
      // Three frames each, so that a frame starts from the last one's picture and draws.
      state.randomState = seed;
      {
        const FormScope scope(form);
        for (int f = 0; f < 3; ++f) e.run(state.workPlane);
      }
      const uint32_t fastState = state.randomState;
      state.randomState = seed;
      for (int f = 0; f < 3; ++f) e.plain(plain);
      const std::string where = std::string(e.name) + " window " + std::to_string(window.xStart) +
                                "," + std::to_string(window.yStart) + "," +
                                std::to_string(window.xEnd) + "," + std::to_string(window.yEnd) +
                                " plane kind " + std::to_string(kind);
      ASSERT_EQ(fastState, state.randomState) << where;
      const auto diff = std::mismatch(plain, plain + planeSize, state.workPlane);
      const long at = diff.first - plain;
      ASSERT_EQ(at, planeSize) << where << ": pixel " << at % planeWidth << "," << at / planeWidth;
      const int outside = firstChangeOutside(plain, samples[kind].data(), window);
      ASSERT_EQ(outside, -1) << where << ": wrote outside at " << outside % planeWidth << ","
                             << outside / planeWidth;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Effects, FastFormTest,
                         ::testing::Combine(::testing::ValuesIn(allEffects),
                                            ::testing::ValuesIn(runnableForms())),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_" +
                                  formName(std::get<1>(param.param));
                         });

// ---- replay ------------------------------------------------------------------------------------

// Every effect for a few frames on the big and then the small window, from a fixed picture and
// generator state 0, as a recorded movie replays them.
uint64_t replayEveryEffect(PlanePtr plane, bool plain) {
  state.randomState = 0;
  for (int i = 0; i < planeSize; ++i) {
    const int x = i % planeWidth, y = i / planeWidth;
    plane[i] = static_cast<uint8_t>((x * 7 + y * 13) ^ (x * y));
    state.startPlane[i] = static_cast<uint8_t>(x + 2 * y);
  }
  for (const WorkWindow& window : {bigWindow, smallWindow}) {
    state.workWindow = window;
    for (const PlaneForms& e : allEffects) {
      for (int f = 0; f < 3; ++f) (plain ? e.plain : e.run)(plane);
    }
  }
  return testing::fnv1a(plane, planeSize, state.randomState);
}

TEST_F(EffectsTest, ReplayOfEveryEffectGivesTheRecordedPicture) {
  uint8_t* plain = heapAllocate(planeSize);
  ASSERT_NE(plain, nullptr);
  state.xPlanes[1] = plain;
  const uint64_t slow = replayEveryEffect(plain, true);
  const uint32_t slowState = state.randomState;
  EXPECT_EQ(slow, 0x7a81970ff94acb21ull) << std::hex << slow;  // recorded once, plain forms
  for (const FormVariant form : runnableForms()) {
    const FormScope scope(form);
    const uint64_t fast = replayEveryEffect(state.workPlane, false);
    EXPECT_EQ(slowState, state.randomState) << formName(form);
    EXPECT_EQ(fast, slow) << formName(form);
  }
}

// The start of such a movie worked out by hand: x * y, then + 1, then every row moved one to the
// right within the window (the last column coming round to the first).
TEST_F(EffectsTest, ReplayedOrdersComposeAsWorkedOut) {
  state.workWindow = bigWindow;
  interferenceXTimesY(state.workPlane);
  colorRotationUp(state.workPlane);
  scrollLeft(state.workPlane);
  struct Pixel {
    int x, y, expected;
  };
  const Pixel pixels[] = {{0, 0, 1},
                          {5, 0, 1},
                          {1, 3, 1},
                          {2, 3, 4},
                          {0, 3, 190},  // 319 * 3 + 1 = 958 = 3 * 256 + 190
                          {200, 100, (199 * 100 + 1) % 256}};
  for (const Pixel& p : pixels) EXPECT_EQ(px(p.x, p.y), p.expected) << p.x << "," << p.y;
}

}  // namespace
}  // namespace vx
