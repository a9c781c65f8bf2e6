// order_table_test.cpp -- order names, the effect table and its inverse, and the dispatcher.
#include "orders/order_table.h"

#include <set>

#include "display/renderers.h"
#include "orders/effects.h"
#include "state/state.h"
#include "test_support.h"

namespace vx {
namespace {

using OrderTableTest = testing::ProgramTest;

// Checks the order table from four sides: the names of the codes, the entries of effectTable,
// codeOfEffect as the way back from a procedure to its code, and what executeOrder leaves in the
// shared state. Codes run from 0 to 255, and the table may hold null for a code. The dispatcher
// tests run orders one after another on the same state, so an expectation there can depend on the
// orders before it.
TEST_F(OrderTableTest, TrickyNames) {
  const std::pair<int, const char*> cases[] = {
      {0, "<END>"},
      {13, "Complex \"Mechano\""},
      {22, "Complex \"Ice Scroll\""},
      {31, "<unknown order 31>"},
      {35, "<unknown order 35>"},
      {48, "<!Pointer not in list!>"},
      {50, "Set start-pallette"},
      {60, "Set System pallette (6-6-6)"},
      {63, "\xFE Set big window"},
      {99, "Lead back to start image"},
      {100, "Lead back to start image"},
      {116, "Interpolate pallette (up)"},
      {117, "Interpolate pallette (down)"},
      {118, "\xFE Interpolate pallette"},
      {132, "\xFE Switch Mouse influence on/off"},
      {135, "<unknown order 135>"},
      {252, "<unknown order 252>"},
      {254, "\xFE R-Zoom"},
      {255, "<no change>"},
  };
  for (const auto& [code, name] : cases) {
    EXPECT_EQ(orderName(static_cast<OrderCode>(code)), name) << "code " << code;
  }
}

TEST_F(OrderTableTest, EveryCodeHasANameOfAtMost255Characters) {
  int named = 0;
  for (int code = 0; code < 256; ++code) {
    const Text name = orderName(static_cast<OrderCode>(code));
    EXPECT_LE(name.size(), 255u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    if (name.rfind("<unknown order ", 0) != 0) ++named;
  }
  // 30 effects, 32..34, 36, 37, 48, 50..64, 99..106, 109, 111, 112, 116..118, 128..134, 0, 253..255
  EXPECT_EQ(named, 30 + 3 + 2 + 1 + 15 + 2 + 6 + 1 + 2 + 3 + 7 + 1 + 3);
}

TEST_F(OrderTableTest, EffectTableHoldsExactlyTheListedDistinctEntries) {
  std::set<int> expected{32, 36, 37, 99, 100, 116, 117};
  for (int c = 1; c <= 30; ++c) expected.insert(c);
  std::set<EffectProc> distinct;
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(effectTable[code] != nullptr, expected.count(code) == 1) << "code " << code;
    if (effectTable[code]) distinct.insert(effectTable[code]);
  }
  // Equal sizes mean that no two codes share a procedure; a shared one would leave codeOfEffect
  // without a single answer.
  EXPECT_EQ(distinct.size(), expected.size());
}

TEST_F(OrderTableTest, CodeOfEffectIsTheInverse) {
  // Null and a procedure outside the table both give 48, the code whose name is "<!Pointer not in
  // list!>".
  EXPECT_EQ(codeOfEffect(nullptr), 48);
  EXPECT_EQ(codeOfEffect(noOperation), 32);
  EXPECT_EQ(codeOfEffect(decreasingPlasma), 11);
  EXPECT_EQ(codeOfEffect(zoom), 48);  // applied once by its order, not in the table
  for (int code = 0; code < 256; ++code) {
    if (effectTable[code]) {
      EXPECT_EQ(codeOfEffect(effectTable[code]), code);
    }
  }
}

TEST_F(OrderTableTest, EffectOrdersSelectTheirTableEntry) {
  executeOrder(7);
  EXPECT_EQ(state.currentEffect, plasma1);
  executeOrder(255);  // no change
  EXPECT_EQ(state.currentEffect, plasma1);
  executeOrder(31);  // no action
  EXPECT_EQ(state.currentEffect, plasma1);
  executeOrder(48);  // noOperation, shown as code 32
  EXPECT_EQ(state.currentEffect, noOperation);
  EXPECT_EQ(codeOfEffect(state.currentEffect), 32);
}

TEST_F(OrderTableTest, RendererSwitchesWindowsAndToggles) {
  // An order can work without having a name: orderName gives "<unknown order 135>", yet the code
  // selects a renderer.
  executeOrder(135);
  EXPECT_EQ(state.currentRenderer, renderSteepVoxel);
  executeOrder(128);
  EXPECT_EQ(state.currentRenderer, render2D);
  executeOrder(63);
  EXPECT_EQ(state.workWindow, bigWindow);
  executeOrder(64);
  EXPECT_EQ(state.workWindow, smallWindow);
  // Both orders flip a flag, so the expectations rely on the flags starting out false; the second
  // 131 turns voxelMoving off again.
  executeOrder(131);
  executeOrder(132);
  EXPECT_TRUE(state.voxelMoving);
  EXPECT_TRUE(state.mouseInfluence);
  executeOrder(131);
  EXPECT_FALSE(state.voxelMoving);
  // The copy is taken after the switches above, so a code in the list that reset a field to its
  // default would show as well. Having a name does not imply a change here: 33 and 34 are named.
  const State before = state;
  for (int code : {0, 33, 34, 35, 49, 65, 98, 107, 110, 119, 136, 252}) {
    executeOrder(static_cast<OrderCode>(code));
  }
  EXPECT_EQ(state.currentEffect, before.currentEffect);
  EXPECT_EQ(state.currentRenderer, before.currentRenderer);
  EXPECT_EQ(state.workWindow, before.workWindow);
  EXPECT_EQ(state.currentPalette, before.currentPalette);
}

}  // namespace
}  // namespace vx
