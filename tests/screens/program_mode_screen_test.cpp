// program_mode_screen_test.cpp -- the F1 status screen: layout, the last-order rule, the display
// and operation names, the menu keys and the ways out.
#include "screens/program_mode_screen.h"

#include "display/renderers.h"
#include "orders/effects.h"
#include "screens/screen_recorder.h"
#include "state/state.h"

namespace vx {
namespace {

using testing::ExpectedScreen;
using testing::rightTrimmed;
using testing::rowOf;
using testing::Screen;
using testing::ScreenRecorder;
using testing::spanHasAttr;
using testing::textAt;

// Runs the status screen on scripted keys and checks the text it drew and the video mode it left.
// The fixture fills the state, open() runs the screen until it returns, and the recorder keeps a
// copy of the text cells at each key wait. A copy is taken before its key acts, so the effect of a
// key shows in the next copy, or in the machine after the return. State that a test changes must
// therefore be set before open(). The parameterised suites feed key strings or positions through
// this same path.
constexpr uint8_t attrBlank = 0x09;     // light blue on black
constexpr uint8_t attrLabel = 0x0F;     // white
constexpr uint8_t attrValue = 0x02;     // green
constexpr uint8_t attrWarning = 0x0C;   // light red
// The low four bits are the text colour and the bits above them the background: 0x5E is colour 14
// on colour 5.
constexpr uint8_t attrSelected = 0x5E;  // yellow on magenta
constexpr uint8_t attrItem = 0x09;

// Each text is 31 characters with its padding, which fills columns 20 to 50, the span that
// selectedItem() tests.
const char* const menuTexts[4] = {
    "  Watch / Edit Orders    [F1]  ",
    "  Setup mouse functions  [F6]  ",
    "  Save current image    [F10]  ",
    "  Continue operation    [ESC]  ",
};

class ProgramModeScreenTest : public testing::ScreenTest {
 protected:
  // The base set-up comes first because it resets the whole state and would wipe the values set
  // here.
  void SetUp() override {
    ScreenTest::SetUp();
    allocatePlanes();
    state.programModeText = "CREATE";
    state.xPlaneStatusText = "Not installed";
    // Order code 12 lies in the byte just before position 2, the default of open(), so the last
    // order reads "Increasing Plasma".
    state.movie[1] = 12;
  }

  // The returned recorder belongs to the fixture's backend. Another call replaces and destroys it,
  // so read its screens before opening again.
  ScreenRecorder& open(std::string_view keys, uint16_t position = 2) {
    ScreenRecorder& recorder = useKeys(keys);
    position_ = position;
    programModeScreen(position_);
    return recorder;
  }

  // The menu item (1..4) drawn highlighted; 0 when none or more than one is.
  static int selectedItem(const Screen& screen) {
    int found = 0;
    for (int item = 1; item <= 4; ++item) {
      // Items 1 to 4 lie on rows 11 to 14. The whole width must carry the colour, so a partly
      // drawn bar does not count.
      if (!spanHasAttr(screen, 10 + item, 20, 50, attrSelected)) continue;
      // A second highlighted row gives 0, so a bar that was not erased after a move fails the
      // test.
      if (found != 0) return 0;
      found = item;
    }
    return found;
  }

  uint16_t position_ = 0;
};

// The operation and display lines come from the reset state, since the fixture sets neither effect
// nor renderer, while the last order comes from movie[1]. The two equal plasma names thus have
// different sources.
TEST_F(ProgramModeScreenTest, RightAfterTheStartOfCreatingTheScreenShowsTheStartValues) {
  ScreenRecorder& recorder = open("key Esc\n");

  ExpectedScreen expected(attrBlank);
  expected.put(36, 1, "VORTANEX", attrBlank)
      .put(1, 2, std::string(80, '\xCD'), 0x0C)
      .put(1, 4, "      Program mode:", attrLabel)
      .put(1, 5, "    Display status:", attrLabel)
      .put(1, 6, " Current operation:", attrLabel)
      .put(1, 7, "        Last order:", attrLabel)
      .put(50, 4, "X-Planes:", attrLabel)
      .put(22, 4, "CREATE", attrValue)
      .put(22, 5, "Normal mode", attrValue)
      .put(22, 6, "Increasing Plasma", attrValue)
      .put(22, 7, "Increasing Plasma", attrValue)
      .put(60, 4, "Not installed", attrValue)
      .put(20, 11, menuTexts[0], attrSelected)
      .put(20, 12, menuTexts[1], attrItem)
      .put(20, 13, menuTexts[2], attrItem)
      .put(20, 14, menuTexts[3], attrItem)
      .put(19, 24, " Press ESC to continue with the operation.", attrLabel);
  ASSERT_EQ(recorder.screens.size(), 1u);
  EXPECT_TRUE(testing::sameScreen(recorder.screens[0], expected));
}

TEST_F(ProgramModeScreenTest, EscRestoresTheGraphicsScreenWithPaletteAndPicture) {
  // The period 251 shares no factor with common row or block sizes: a copy displaced by 320 bytes
  // is off by 69 steps of the pattern and fails the comparison.
  for (int i = 0; i < planeSize; ++i) state.workPlane[i] = static_cast<uint8_t>(i % 251);
  // Palette values stay within 0 to 63, the six-bit range of a VGA colour register.
  for (int i = 0; i < 768; ++i) state.currentPalette[i] = static_cast<uint8_t>(i % 64);
  open("key Esc\n");
  EXPECT_EQ(machine().mode, VideoMode::graphics);
  EXPECT_TRUE(
      std::equal(state.workPlane, state.workPlane + planeSize, machine().frameBuffer.begin()));
  EXPECT_TRUE(
      std::equal(state.currentPalette.begin(), state.currentPalette.end(), machine().dac.begin()));
}

struct LastOrderCase {
  uint16_t position;
  uint16_t codeByte;  // where the code before the position is put (0: none)
  OrderCode code;
  const char* shown;  // "" for an empty value
  uint8_t attribute;
};

class LastOrderLine : public ProgramModeScreenTest,
                      public ::testing::WithParamInterface<LastOrderCase> {};

TEST_P(LastOrderLine, ShowsTheOrderBeforeAnEvenPositionAndWarnsAtAnOddOne) {
  const LastOrderCase& c = GetParam();
  // Clears the fixture's order, so the only code placed is the one the case names.
  state.movie[1] = 0;
  if (c.codeByte != 0) state.movie[c.codeByte] = c.code;
  ScreenRecorder& recorder = open("key Esc\n", c.position);
  const Screen& screen = recorder.screens.at(0);
  const std::string shown = c.shown;
  // The label takes columns 1 to 19 and two blanks follow, so the value starts at column 22.
  // Trimming both sides lets an empty value match the bare label.
  EXPECT_EQ(rightTrimmed(rowOf(screen, 7)), rightTrimmed("        Last order:  " + shown));
  if (!shown.empty()) {
    // The last column is 21 plus the length: 17 characters cover columns 22 to 38.
    EXPECT_TRUE(spanHasAttr(screen, 7, 22, 21 + static_cast<int>(shown.size()), c.attribute));
  }
  // Showing the screen must leave the caller's position as it was.
  EXPECT_EQ(position_, c.position);
}

// Position 8 reads byte 7 and names code 28. Position 7 has the same valid code in byte 6 but
// still warns, so oddness decides before any lookup. At the upper end 15001 still warns, while
// 15002 shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Positions, LastOrderLine,
    ::testing::Values(LastOrderCase{2, 1, 12, "Increasing Plasma", attrValue},
                      LastOrderCase{8, 7, 28, "Destruction of structure", attrValue},
                      LastOrderCase{7, 6, 28, "INFINITE LOOP at position [7]!", attrWarning},
                      LastOrderCase{1, 0, 0, "INFINITE LOOP at position [1]!", attrWarning},
                      LastOrderCase{15000, 14999, 30, "Decreasing Bubble Plasma", attrValue},
                      LastOrderCase{15001, 0, 0, "INFINITE LOOP at position [15001]!", attrWarning},
                      // No byte before the position: nothing is read, the value stays empty.
                      LastOrderCase{0, 0, 0, "", attrValue},
                      LastOrderCase{15002, 0, 0, "", attrValue}));

// Calls the name function directly, without opening the screen. The last case shows that a
// renderer without a name of its own gets the fallback text.
TEST_F(ProgramModeScreenTest, DisplayModeNameNamesEachRenderer) {
  const std::pair<RendererProc, const char*> cases[] = {
      {render2D, "Normal mode"},
      {renderVoxel, "Voxel mode"},
      {renderMagicPicture, "Magic picture mode"},
      {renderStarView, "Star mode I"},
      {renderLineView, "Star mode II"},
      {renderSteepVoxel, "<Unknown>"},
  };
  for (const auto& [renderer, name] : cases) {
    state.currentRenderer = renderer;
    EXPECT_EQ(displayModeName(), name);
  }
}

TEST_F(ProgramModeScreenTest, CurrentOperationNamesTheCodeOfTheCurrentEffect) {
  const std::pair<EffectProc, const char*> cases[] = {
      {nullptr, "<!Pointer not in list!>"},
      {noOperation, "<no operation>"},
      {decreasingPlasma, "Decreasing Plasma"},
      {zoom, "<!Pointer not in list!>"},  // applied once by its order, not a per-frame effect
  };
  for (const auto& [effect, name] : cases) {
    state.currentEffect = effect;
    ScreenRecorder& recorder = open("key Esc\n");
    // Reads 59 columns, from 22 to the right edge at 80, so stray text after the name fails too.
    EXPECT_EQ(rightTrimmed(textAt(recorder.screens.at(0), 22, 6, 59)), name);
  }
}

struct MenuCase {
  const char* keys;
  int selected;
};

class MenuBar : public ProgramModeScreenTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuBar, MovesWithUpAndDownAndStopsAtTheEnds) {
  ScreenRecorder& recorder = open(std::string(GetParam().keys) + "\nkey Esc\n");
  ASSERT_FALSE(recorder.screens.empty());
  // The closing Esc has its own wait, and the copy made there shows the bar after the last key
  // under test.
  EXPECT_EQ(selectedItem(recorder.screens.back()), GetParam().selected);
  EXPECT_EQ(machine().mode, VideoMode::graphics);
}

// P and H act as Down and Up because their character codes, 80 and 72, equal the scan codes of
// those arrows. Two P presses move the bar from 1 to 3; q and Left do not move it.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuBar,
    ::testing::Values(MenuCase{"key Up", 1}, MenuCase{"key Down", 2}, MenuCase{"key Down x3", 4},
                      MenuCase{"key Down x3\nkey Down", 4}, MenuCase{"key P x2", 3},
                      MenuCase{"key Down x2\nkey H", 2}, MenuCase{"key Down\nkey q\nkey Left", 2}));

TEST_F(ProgramModeScreenTest, EnterOnTheLastItemActsAsEsc) {
  ScreenRecorder& recorder = open("key Down x3\nkey Enter\n");
  EXPECT_TRUE(recorder.allKeysUsed());
  // Three Downs and the Enter make four waits. A fifth copy would mean that Enter had not left the
  // screen.
  EXPECT_EQ(recorder.screens.size(), 4u);
  EXPECT_EQ(machine().mode, VideoMode::graphics);
}

struct SubScreenCase {
  const char* keys;  // open the sub-screen
  int column, row;   // where the sub-screen shows its mark
  const char* mark;
  int selectedAfter;
};

class SubScreens : public ProgramModeScreenTest,
                   public ::testing::WithParamInterface<SubScreenCase> {};

TEST_P(SubScreens, OpenByKeyOrEnterAndComeBackWithTheSameItemHighlighted) {
  const SubScreenCase& c = GetParam();
  // The first Esc closes the sub-screen and the second closes the menu, so the last two copies
  // show the sub-screen and then the menu again.
  ScreenRecorder& recorder = open(std::string(c.keys) + "\nkey Esc\nkey Esc\n");
  // Guards the subtraction below, which would wrap around in an unsigned size if fewer copies
  // existed.
  ASSERT_GE(recorder.screens.size(), 2u);
  const Screen& inside = recorder.screens[recorder.screens.size() - 2];
  const Screen& back = recorder.screens.back();
  EXPECT_EQ(textAt(inside, c.column, c.row, std::string(c.mark).size()), c.mark);
  EXPECT_EQ(textAt(back, 1, 4, 19), "      Program mode:");
  EXPECT_EQ(selectedItem(back), c.selectedAfter);
  EXPECT_EQ(machine().mode, VideoMode::graphics);
}

// The characters ;, @ and D have the codes 59, 64 and 68, which are the scan codes of F1, F6 and
// F10. A direct key leaves the bar on item 1, whereas Down and Enter leave it on the item chosen.
INSTANTIATE_TEST_SUITE_P(
    Keys, SubScreens,
    ::testing::Values(SubScreenCase{"key F1", 1, 25, " Movie size: ", 1},
                      SubScreenCase{"key ;", 1, 25, " Movie size: ", 1},
                      SubScreenCase{"key Enter", 1, 25, " Movie size: ", 1},
                      SubScreenCase{"key F6", 20, 9, " Left Mouse Button: ", 1},
                      SubScreenCase{"key @", 20, 9, " Left Mouse Button: ", 1},
                      SubScreenCase{"key Down\nkey Enter", 20, 9, " Left Mouse Button: ", 2},
                      SubScreenCase{"key F10", 10, 4, "Select your choice", 1},
                      SubScreenCase{"key D", 10, 4, "Select your choice", 1},
                      SubScreenCase{"key Down x2\nkey Enter", 10, 4, "Select your choice", 3}));

class HiddenKey : public ProgramModeScreenTest,
                  public ::testing::WithParamInterface<const char*> {};

TEST_P(HiddenKey, LeavesInTextModeWithTheTwoLines) {
  // No Esc follows, because the key itself must end the screen. The character x and Alt+1 share
  // the code 120.
  ScreenRecorder& recorder = open(GetParam());
  EXPECT_TRUE(recorder.allKeysUsed());
  EXPECT_EQ(machine().mode, VideoMode::text);
  ExpectedScreen expected(attrBlank);  // cleared in the attribute the menu left
  expected.put(1, 1, " Working in textmode now.", attrLabel)
      .put(1, 2, " Press F1 to return to the text menu!", attrLabel);
  // Taken from the machine, because the two lines are written after the last key wait and no
  // recorded copy holds them.
  Screen now = machine().cells;
  EXPECT_TRUE(testing::sameScreen(now, expected));
}

INSTANTIATE_TEST_SUITE_P(Keys, HiddenKey, ::testing::Values("key x\n", "key Alt+1\n"));

}  // namespace
}  // namespace vx
