// save_menu_test.cpp -- the save menu: layout, the bar, and each way to each dialog, after which
// the bar stands on [BACK].
#include "screens/save_menu.h"

#include <unistd.h>

#include <filesystem>

#include "screens/screen_recorder.h"
#include "state/state.h"
#include "temp_directory.h"

namespace vx {
namespace {

using testing::ExpectedScreen;
using testing::Screen;
using testing::ScreenRecorder;
using testing::spanHasAttr;
using testing::textAt;

// Runs the save menu on scripted keys and checks its recorded screens and the files its dialogs
// write. The fixture moves the process into a temporary directory before a test and back
// afterwards, so relative file names land there. open() installs the keys and returns when the
// menu does. The last recorded screen shows the bar just before the key that leaves, which is how
// the tests learn where it ended up.
constexpr uint8_t attrSelected = 0x3F;  // white on cyan
constexpr uint8_t attrItem = 0x09;      // light blue on black

// Each text is 30 characters and fills columns 25 to 54, the span checked for the highlight.
const char* const itemTexts[4] = {
    " Save Pallette (*.PAL)     F8 ",
    " Save Image    (*.RAW)     F9 ",
    " Save Sequence (*.MOV)    F10 ",
    " [BACK]                   ESC ",
};

// A fresh state in an empty working directory of its own, where the dialogs write.
class SaveMenuTest : public testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    allocatePlanes();
    // The old directory is noted before the change, since TearDown() needs it to get back.
    oldDir_ = std::filesystem::current_path();
    dir_ = testing::makeTempDirectory("/tmp/vx_save_menu_");
    // An empty path stops the set-up here, and the test body is then not run, so no dialog writes
    // into the directory the tests were started from.
    ASSERT_FALSE(dir_.empty());
    std::filesystem::current_path(dir_);
  }

  void TearDown() override {
    // The process leaves the directory before it is deleted, so later tests do not start in a
    // working directory that is gone.
    std::filesystem::current_path(oldDir_);
    std::error_code ignored;
    // The error code overload keeps a failed clean-up from throwing, so the base clean-up below
    // still frees the planes.
    std::filesystem::remove_all(dir_, ignored);
    ScreenTest::TearDown();
  }

  ScreenRecorder& open(std::string_view keys) {
    ScreenRecorder& recorder = useKeys(keys);
    saveMenu();
    return recorder;
  }

  static int selectedItem(const Screen& screen) {
    int found = 0;
    for (int item = 1; item <= 4; ++item) {
      if (!spanHasAttr(screen, 10 + item, 25, 54, attrSelected)) continue;
      // Two highlighted rows count as none, which exposes a bar left behind by a move.
      if (found != 0) return 0;
      found = item;
    }
    return found;
  }

  std::filesystem::path dir_;
  std::filesystem::path oldDir_;
};

TEST_F(SaveMenuTest, OpensWithTheTitleRuleHintAndFourItemsTheFirstHighlighted) {
  ScreenRecorder& recorder = open("key Esc\n");
  ExpectedScreen expected(0x0C);
  expected.put(36, 1, "VORTANEX", 0x0C)
      .put(1, 2, std::string(80, '\xCD'), 0x03)
      .put(10, 4, "Select your choice with the cursor keys and then press ENTER!", 0x07)
      .put(25, 11, itemTexts[0], attrSelected)
      .put(25, 12, itemTexts[1], attrItem)
      .put(25, 13, itemTexts[2], attrItem)
      .put(25, 14, itemTexts[3], attrItem);
  ASSERT_EQ(recorder.screens.size(), 1u);
  EXPECT_TRUE(testing::sameScreen(recorder.screens[0], expected));
  // Unlike the status screen, which returns to graphics on Esc, this menu returns with text mode
  // still on.
  EXPECT_EQ(machine().mode, VideoMode::text);
}

struct BarCase {
  const char* keys;
  int selected;
};

class Bar : public SaveMenuTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(Bar, MovesWithUpAndDownAndStopsAtTheEnds) {
  ScreenRecorder& recorder = open(std::string(GetParam().keys) + "\nkey Esc\n");
  EXPECT_EQ(selectedItem(recorder.screens.back()), GetParam().selected);
  // With the final Esc used up, no earlier key can have left the menu; x, for one, is ignored
  // here.
  EXPECT_TRUE(recorder.allKeysUsed());
}

// Five Downs from item 1 stop at 4. H has the code of the Up arrow, so it moves the bar from 4 to
// 3.
INSTANTIATE_TEST_SUITE_P(Keys, Bar,
                         ::testing::Values(BarCase{"key Up", 1}, BarCase{"key Down", 2},
                                           BarCase{"key Down x5", 4}, BarCase{"key P x2", 3},
                                           BarCase{"key Down x3\nkey H", 3},
                                           BarCase{"key Down\nkey x", 2}));

TEST_F(SaveMenuTest, EnterOnBackLeaves) {
  ScreenRecorder& recorder = open("key Down x3\nkey Enter\n");
  EXPECT_TRUE(recorder.allKeysUsed());
  EXPECT_EQ(recorder.screens.size(), 4u);
}

struct DialogCase {
  const char* keys;     // opens the dialog
  const char* heading;  // the dialog's line on row 3
  const char* answers;  // what the dialog is told
  const char* file;
  std::uintmax_t size;
};

class Dialogs : public SaveMenuTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(Dialogs, RunByKeyLetterOrEnterAndLeaveTheBarOnBack) {
  const DialogCase& c = GetParam();
  // With the position at 2, the movie cases expect a file of 3 bytes.
  state.moviePos = 2;
  state.movie[1] = 12;
  const std::string openKeys = std::string(c.keys) + "\n";
  // The last Enter leaves only if the bar stands on [BACK]; on another item it would open a dialog
  // again.
  ScreenRecorder& recorder = open(openKeys + c.answers + "key Enter\n");
  EXPECT_TRUE(recorder.allKeysUsed());
  bool sawDialog = false;
  // A dialog may wait for several keys, so its heading is looked for in all the copies.
  for (const Screen& screen : recorder.screens) {
    if (textAt(screen, 1, 3, std::string(c.heading).size()) == c.heading) sawDialog = true;
  }
  EXPECT_TRUE(sawDialog) << c.heading;
  EXPECT_EQ(selectedItem(recorder.screens.back()), 4);
  // Must stop the test when the file is missing, because file_size() would throw.
  ASSERT_TRUE(std::filesystem::exists(dir_ / c.file)) << c.file;
  EXPECT_EQ(std::filesystem::file_size(dir_ / c.file), c.size);
}

// The answers give a bare name and the dialog adds the extension. A palette is 256 colours of 3
// bytes, 768 in all. The image dialog asks a second question, and the answers 0, 1 and 2 all give
// 64000 bytes.
INSTANTIATE_TEST_SUITE_P(
    Keys, Dialogs,
    ::testing::Values(
        DialogCase{"key B", " Save pallette:", "type P\nkey Enter\n", "P.PAL", 768},
        DialogCase{"key F8", " Save pallette:", "type P\nkey Enter\n", "P.PAL", 768},
        DialogCase{"key Enter", " Save pallette:", "type P\nkey Enter\n", "P.PAL", 768},
        DialogCase{"key C", " Save screen as RAW-File:", "type I\nkey Enter\ntype 1\nkey Enter\n",
                   "I.RAW", 64000},
        DialogCase{"key F9", " Save screen as RAW-File:", "type I\nkey Enter\ntype 0\nkey Enter\n",
                   "I.RAW", 64000},
        DialogCase{"key Down\nkey Enter", " Save screen as RAW-File:",
                   "type I\nkey Enter\ntype 2\nkey Enter\n", "I.RAW", 64000},
        DialogCase{"key D", " Save movie:", "type M\nkey Enter\n", "M.MOV", 3},
        DialogCase{"key F10", " Save movie:", "type M\nkey Enter\n", "M.MOV", 3},
        DialogCase{"key Down x2\nkey Enter", " Save movie:", "type M\nkey Enter\n", "M.MOV", 3}));

}  // namespace
}  // namespace vx
