// mouse_setup_test.cpp -- the mouse-button set-up screen: its layout with the start bindings,
// the field keys (codes wrap, codes without an effect) and the bindings it leaves behind.
#include "display/palette.h"
#include "orders/effects.h"
#include "orders/order_table.h"
#include "screens/mouse_setup_screen.h"
#include "screens/screen_recorder.h"
#include "state/state.h"

namespace vx {
namespace {

using testing::ExpectedScreen;
using testing::rightTrimmed;
using testing::Screen;
using testing::ScreenRecorder;
using testing::spanHasAttr;
using testing::textAt;

constexpr uint8_t attrSelected = 0x5E;  // yellow on magenta
constexpr uint8_t attrField = 0x02;     // green on black

class MouseSetupTest : public testing::ScreenTest {
 protected:
  // Runs the whole screen on a script and returns after it was left, so the keys must end with
  // Esc; otherwise the input closes and WindowClosed comes out of this call. The bindings can be
  // checked as soon as it returns.
  ScreenRecorder& open(std::string_view keys) {
    ScreenRecorder& recorder = useKeys(keys);
    mouseSetupScreen();
    return recorder;
  }

  // Starts at column 41 because the field text has a blank in column 40; trailing blanks are cut,
  // so the cases can give the bare text.
  static std::string field(const Screen& screen, int row) {
    return rightTrimmed(textAt(screen, 41, row, 40));
  }
};

TEST_F(MouseSetupTest, TheStartBindingsAreShownWithTheirCodesAndNames) {
  ScreenRecorder& recorder = open("key Esc\n");
  // Later calls paint over earlier ones: blank() colours columns 40 to 80 first, then put() writes
  // the text there. The two button fields thus keep their colour to the edge, while the influence
  // field is coloured only under its text.
  ExpectedScreen expected(0x09);
  expected.put(36, 1, "VORTANEX", 0x09)
      .put(1, 2, std::string(80, '\xCD'), 0x0C)
      .put(18, 4, "Mouse influence only works in the Voxel mode!", 0x07)
      .put(13, 5, "Any changes made by mouse movements cannot be recorded!", 0x07)
      .put(20, 9, " Left Mouse Button: ", 0x0F)
      .put(20, 10, "Right Mouse Button: ", 0x0F)
      .put(20, 12, "   Mouse Influence: ", 0x0F)
      .blank(9, 40, 80, attrSelected)
      .put(40, 9, " [11] Decreasing Plasma ", attrSelected)
      .blank(10, 40, 80, attrField)
      .put(40, 10, " [28] Destruction of structure ", attrField)
      .put(40, 12, " OFF ", attrField);
  ASSERT_EQ(recorder.screens.size(), 1u);
  EXPECT_TRUE(testing::sameScreen(recorder.screens[0], expected));
}

// row is the field whose text is compared, selectedRow the one that must be highlighted after the
// keys.
struct FieldCase {
  const char* keys;
  int row;
  const char* shown;
  int selectedRow;
};

class Fields : public MouseSetupTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(Fields, CursorKeysAndTheirLettersMoveAndStep) {
  const FieldCase& c = GetParam();
  ScreenRecorder& recorder = open(std::string(c.keys) + "\nkey Esc\n");
  // The last recorded screen is the one that waited for Esc, so it shows the effect of all keys
  // before it.
  const Screen& screen = recorder.screens.back();
  EXPECT_EQ(field(screen, c.row), c.shown);
  // All three fields are checked, so a highlight left behind on the old row fails the test too.
  for (int row : {9, 10, 12}) {
    EXPECT_EQ(spanHasAttr(screen, row, 40, 44, attrSelected), row == c.selectedRow) << row;
  }
}

// The codes are bytes that start at 11 and 28: eleven steps left from 11 reach 0, the twelfth
// wraps to 255, and one step right comes back to 0. Codes without an entry are still stepped
// through and shown. K, M, H and P have the character codes 75, 77, 72 and 80, the same numbers as
// the scan codes of Left, Right, Up and Down. The selection stops at the first and last field and
// does not wrap.
INSTANTIATE_TEST_SUITE_P(
    Keys, Fields,
    ::testing::Values(FieldCase{"key Left x11", 9, "[0] <!Pointer not in list!>", 9},
                      FieldCase{"key Left x12", 9, "[255] <!Pointer not in list!>", 9},
                      FieldCase{"key Left x12\nkey Right", 9, "[0] <!Pointer not in list!>", 9},
                      FieldCase{"key Right", 9, "[12] Increasing Plasma", 9},
                      FieldCase{"key M", 9, "[12] Increasing Plasma", 9},
                      FieldCase{"key K", 9, "[10] Add random values", 9},
                      FieldCase{"key Up\nkey Right", 9, "[12] Increasing Plasma", 9},
                      FieldCase{"key Down\nkey Left", 10, "[27] Plasma Clouds", 10},
                      FieldCase{"key P\nkey H\nkey Right", 9, "[12] Increasing Plasma", 9},
                      FieldCase{"key Down x5", 12, "OFF", 12},
                      FieldCase{"key Down x2\nkey Left", 12, "ON", 12},
                      FieldCase{"key Down x2\nkey Right x2", 12, "OFF", 12},
                      FieldCase{"key Down\nkey Right x4", 10, "[32] <no operation>", 10},
                      FieldCase{"key Down\nkey Right x8", 10, "[36] Interference +X*Y", 10}));

// The expected state after leaving; a null effect stands for a code that has no procedure.
struct BindingCase {
  const char* keys;
  EffectProc left;
  EffectProc right;
  bool influence;
};

class Bindings : public MouseSetupTest, public ::testing::WithParamInterface<BindingCase> {};

TEST_P(Bindings, TakeEffectOnLeaving) {
  const BindingCase& c = GetParam();
  open(std::string(c.keys) + "\nkey Esc\n");
  EXPECT_EQ(state.leftButtonEffect, c.left);
  EXPECT_EQ(state.rightButtonEffect, c.right);
  EXPECT_EQ(state.mouseInfluence, c.influence);
}

// The left button starts at code 11, so 20 steps right give 31 and 105 give 116. 256 steps left go
// once round the byte and end on the right button's first code, 28, with its effect unchanged.
INSTANTIATE_TEST_SUITE_P(
    Keys, Bindings,
    ::testing::Values(
        BindingCase{"", decreasingPlasma, destructionOfStructure, false},
        BindingCase{"key Right", increasingPlasma, destructionOfStructure, false},
        BindingCase{"key Right x20", nullptr, destructionOfStructure, false},  // code 31
        BindingCase{"key Left x12", nullptr, destructionOfStructure, false},   // code 255
        BindingCase{"key Right x105", interpolatePaletteUp, destructionOfStructure, false},
        BindingCase{"key Down\nkey Left", decreasingPlasma, plasmaClouds, false},
        BindingCase{"key Down\nkey Left x256", decreasingPlasma, destructionOfStructure, false},
        BindingCase{"key Down x2\nkey Left", decreasingPlasma, destructionOfStructure, true},
        BindingCase{"key Down x2\nkey Left\nkey Right", decreasingPlasma, destructionOfStructure,
                    false}));

TEST_F(MouseSetupTest, ACodeWithoutAnEffectIsShownAs48WhenReopened) {
  // Only the procedure is kept on leaving, not the code. Code 31 leaves a null pointer, from which
  // the 31 cannot be recovered, so the reopened screen shows 48 instead; leaving it unchanged
  // keeps the null pointer.
  open("key Right x20\nkey Esc\n");
  ASSERT_EQ(state.leftButtonEffect, nullptr);
  ScreenRecorder& again = open("key Esc\n");
  EXPECT_EQ(field(again.screens.at(0), 9), "[48] <!Pointer not in list!>");
  EXPECT_EQ(state.leftButtonEffect, nullptr);
}

TEST_F(MouseSetupTest, TheInfluenceChangesAtOnceTheButtonsOnlyOnLeaving) {
  // Without Esc the screen is left by the exception and never reaches the step that stores the
  // buttons. The left code had already moved to 12, yet the old effect stays, while the influence
  // was written at its key press.
  useKeys("key Right\nkey Down x2\nkey Left\n");  // input ends without ESC
  EXPECT_THROW(mouseSetupScreen(), WindowClosed);
  EXPECT_TRUE(state.mouseInfluence);
  EXPECT_EQ(state.leftButtonEffect, decreasingPlasma);
}

}  // namespace
}  // namespace vx
