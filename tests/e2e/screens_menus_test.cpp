// screens_menus_test.cpp -- whole runs that open the text screens from the create loop and from
// playback, press their keys and compare the dumped cells with the screens as they should be.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pc/screen.h"
#include "run_support.h"
#include "screens/screen_recorder.h"

namespace vx::e2e {
namespace {

using testing::ExpectedScreen;
using testing::rightTrimmed;
using testing::rowOf;
using testing::Screen;
using testing::textAt;

// UTF-8 text to code page 437 bytes.
std::string toCp437(const std::string& utf8) {
  std::string out;
  // Each code point becomes one byte, so an index into the result is a screen column. The lead
  // byte tells how many bytes follow: E2 94 82 gives 2, then 0x94, then 0x2502, the single
  // vertical line, which is B3 in code page 437.
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    uint32_t cp = b;
    int extra = 0;
    if (b >= 0xF0) {
      cp = b & 0x07u, extra = 3;
    } else if (b >= 0xE0) {
      cp = b & 0x0Fu, extra = 2;
    } else if (b >= 0xC0) {
      cp = b & 0x1Fu, extra = 1;
    }
    // The second condition stops at the end of the string when a sequence is cut short.
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
      cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3Fu);
    }
    i += static_cast<std::size_t>(extra) + 1;
    out.push_back(static_cast<char>(cp < 0x80 ? cp : unicodeToCp437(cp)));
  }
  return out;
}

// A screen fixture: "#" comments, "text" and 25 rows (UTF-8, trailing blanks dropped), then
// "attributes" with "fill HH" and "span ROWS FROM TO HH" lines (ROWS: N or N-M; hex values).
ExpectedScreen loadScreenFixture(const std::string& name) {
  // Fixtures are read from the source tree, not from the temporary directory of the run.
  std::ifstream in(std::string(VX_SOURCE_DIR) + "/tests/e2e/fixtures/screens/" + name);
  EXPECT_TRUE(in.good()) << name;
  ExpectedScreen expected(0x07);
  std::vector<std::string> rows;
  std::string line;
  bool inText = false;
  while (std::getline(in, line)) {
    // Tested before the comment check below: within the 25 rows an empty line is a blank row, and
    // one that starts with "#" is screen text.
    if (inText && rows.size() < 25) {
      rows.push_back(toCp437(line));
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "text") {
      inText = true;
    } else if (keyword == "fill") {
      std::string hex;
      words >> hex;
      // This replaces the whole screen and drops spans already applied, so "fill" has to come
      // before the "span" lines. The text rows are kept apart in rows and are not lost.
      expected = ExpectedScreen(static_cast<uint8_t>(std::stoi(hex, nullptr, 16)));
    } else if (keyword == "span") {
      std::string rowsText, hex;
      int from = 0, to = 0;
      words >> rowsText >> from >> to >> hex;
      // "3-5" gives first 3 and last 5. For "7" find returns npos, substr then takes the whole
      // word, and last equals first.
      const std::size_t dash = rowsText.find('-');
      const int first = std::stoi(rowsText.substr(0, dash));
      const int last = dash == std::string::npos ? first : std::stoi(rowsText.substr(dash + 1));
      for (int r = first; r <= last; ++r) {
        expected.blank(r, from, to, static_cast<uint8_t>(std::stoi(hex, nullptr, 16)));
      }
    } else if (keyword != "attributes") {
      ADD_FAILURE() << name << ": unknown line " << line;
    }
  }
  EXPECT_EQ(rows.size(), 25u) << name;
  // The characters go over the attributes that the spans have given.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t x = 0; x < 80; ++x) {
      Cell& cell = expected.cells[r * 80 + x];
      // Only the character is set here, so the attribute from "fill" or "span" stays. Columns past
      // the end of a row get blanks, which makes up for the trailing blanks dropped in the
      // fixture.
      cell.character = x < rows[r].size() ? static_cast<uint8_t>(rows[r][x]) : ' ';
    }
  }
  return expected;
}

// A dump holds 80 x 25 cells of two bytes, the character first and then its attribute: 4000 bytes.
Screen cellsDump(const TempDir& dir, const std::string& name) {
  const std::string bytes = dir.read(name);
  Screen screen{};
  EXPECT_EQ(bytes.size(), 4000u) << name;
  // The second condition keeps a short or missing dump from being read past its end; the cells
  // left over stay zero and the size check above has already failed the test.
  for (std::size_t i = 0; i < screen.size() && 2 * i + 1 < bytes.size(); ++i) {
    screen[i] = Cell{static_cast<uint8_t>(bytes[2 * i]), static_cast<uint8_t>(bytes[2 * i + 1])};
  }
  return screen;
}

// Width and height from a PNG's header: 720 x 400 is the text screen, 320 x 200 the picture.
std::pair<int, int> pngSize(const std::string& png) {
  // PNG numbers are big-endian: 00 00 02 D0 gives 2 * 256 + 208 = 720. at() throws when the file
  // is missing or too short, which fails the test instead of reading past the end.
  auto be32 = [&](std::size_t at) {
    int v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = v * 256 + static_cast<uint8_t>(png.at(at + k));
    return v;
  };
  // The signature takes 8 bytes, the length and type of the first chunk 8 more, so the width is at
  // 16 and the height at 20.
  return {be32(16), be32(20)};
}

// A movie file of pairs (code, count) and its end code.
std::string movieBytes(const std::vector<std::pair<int, int>>& pairs) {
  // Code and count take one byte each, so both must lie in 0..255: {{12, 255}} becomes 0C FF 00.
  std::string bytes;
  for (auto [code, count] : pairs) {
    bytes.push_back(static_cast<char>(code));
    bytes.push_back(static_cast<char>(count));
  }
  bytes.push_back('\0');
  return bytes;
}

std::string statusRow(const Screen& s) {
  // With the trailing blanks gone, a test can compare the last field of the row up to its end.
  return rightTrimmed(rowOf(s, 25));
}

// Vertical lines as code page 437 bytes, since dumped cells hold that and not UTF-8. Each is one
// byte, so the lengths given to substr count screen columns.
const std::string bar = "\xB3";
const std::string doubleBar = "\xBA";

struct FixtureCase {
  const char* script;  // dumps its screen to s.cells
  const char* fixture;
};

class ScreenFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(ScreenFixtures, DumpedCellsMatchTheScreen) {
  TempDir dir;
  const RunResult r = runHeadless(dir, GetParam().script);
  // Asserted first: after a failed run the dump may be absent, and comparing it would hide the
  // real error.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(
      testing::sameScreen(cellsDump(dir, "s.cells"), loadScreenFixture(GetParam().fixture)));
}

// Each script ends with one Esc for every screen still open and one more that ends the run from
// the create loop, hence x3 where a screen was opened from within another.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFixtures,
    ::testing::Values(
        FixtureCase{"key F1\ndump-cells s.cells\nkey Esc\nkey Esc\n", "program_mode.screen"},
        FixtureCase{"key F1\nkey F1\ndump-cells s.cells\nkey Esc x3\n", "order_list.screen"},
        FixtureCase{"key F1\nkey F6\ndump-cells s.cells\nkey Esc x3\n", "mouse_setup.screen"},
        FixtureCase{"key F10\ndump-cells s.cells\nkey Esc x2\n", "save_menu.screen"}));

TEST(ScreensRun, AMovieEditedEmptyListsNoPair) {
  TempDir dir;
  // Left twelve times makes the code of the running pair 0: opened again, the list is empty.
  const RunResult r = runHeadless(dir,
                                  "key F1\nkey F1\nkey Left x12\nkey Esc\ndump-cells p.cells\n"
                                  "key F1\nkey Down\ndump-cells l.cells\nkey Esc x3\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(rightTrimmed(textAt(cellsDump(dir, "p.cells"), 22, 7, 59)), "<END>");
  const Screen list = cellsDump(dir, "l.cells");
  // The 28 characters are 15 for the size field, 1 for the bar, 11 for the image field and 1 for
  // the double bar.
  EXPECT_EQ(statusRow(list).substr(0, 28), " Movie size: 0 " + bar + " Images: 0 " + doubleBar);
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(textAt(list, 1, row, 9), "  0 <END>") << row;
  }
  EXPECT_EQ(testing::attrOf(list, 1, 2), 0x1B);  // the bar stays on row 1, over a code
}

TEST(ScreensRun, PlaybackOfFivePairsListsThemAndTheBytesBehind) {
  TempDir dir;
  // Five different codes with equal counts: each row is known by its code, and the totals are 5 x
  // 2 = 10 bytes, the end code not counted, and 5 x 10 = 50 images.
  dir.write("FIVE.MOV", movieBytes({{7, 10}, {8, 10}, {9, 10}, {11, 10}, {12, 10}}));
  const RunResult r = runHeadless(
      dir, "key ;\ndump-cells p.cells\nkey F1\ndump-cells l.cells\nkey Esc x3\n", {"five.mov"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Screen mode = cellsDump(dir, "p.cells");
  EXPECT_EQ(rightTrimmed(textAt(mode, 22, 4, 27)), "PLAY MOVIE");
  // ";" is taken at the poll before the first pair, at an odd position.
  EXPECT_EQ(rightTrimmed(textAt(mode, 22, 7, 59)), "INFINITE LOOP at position [1]!");
  EXPECT_EQ(testing::attrOf(mode, 22, 7), 0x0C);
  const Screen list = cellsDump(dir, "l.cells");
  // The number at the left is twice the number of the pair: 2 for the first on row 2 and 10 for
  // the fifth on row 6. Rows 7 to 24 lie behind the movie.
  EXPECT_EQ(textAt(list, 1, 2, 30), "  2  -->   7 Plasma1          ");
  EXPECT_EQ(textAt(list, 1, 6, 30), " 10 -->   12 Increasing Plasma");
  for (int row = 7; row <= 24; ++row) {
    EXPECT_EQ(textAt(list, 1, row, 9), "  0 <END>") << row;
    EXPECT_EQ(testing::attrOf(list, 1, row), 0x02) << row;
  }
  EXPECT_EQ(statusRow(list).substr(0, 30), " Movie size: 10 " + bar + " Images: 50 " + doubleBar);
  EXPECT_EQ(statusRow(list).substr(statusRow(list).rfind(" Position: ")), " Position: 1");
}

TEST(ScreensRun, ThirtyPairsPageDownTwiceThenDownDoesNothing) {
  TempDir dir;
  std::vector<std::pair<int, int>> pairs;
  // Each count equals the number of its pair, so a row's step count tells which pair it shows.
  for (int k = 1; k <= 30; ++k) pairs.push_back({7, k});
  dir.write("THIRTY.MOV", movieBytes(pairs));
  const RunResult r = runHeadless(dir,
                                  "key ;\nkey F1\nkey PgDn\ndump-cells a.cells\nkey PgDn\n"
                                  "dump-cells b.cells\nkey Down\ndump-cells c.cells\nkey Esc x3\n",
                                  {"thirty.mov"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Screen a = cellsDump(dir, "a.cells");
  // Rows 2 to 24 show 23 pairs, so the last full page runs from pair 8, numbered 16, to pair 30,
  // numbered 60. The first PgDn scrolls there and leaves the bar on row 2.
  EXPECT_EQ(textAt(a, 1, 2, 3), " 16");  // pair 8 on top
  EXPECT_EQ(testing::attrOf(a, 1, 2), 0x1F);
  EXPECT_EQ(textAt(a, 55, 2, 9), " 8 STEPS ");
  EXPECT_EQ(textAt(a, 1, 24, 3), " 60");
  const Screen b = cellsDump(dir, "b.cells");
  // The second PgDn cannot scroll further: the same pairs stay and the bar goes from row 2 to row
  // 24.
  EXPECT_EQ(textAt(b, 1, 2, 3), " 16");
  EXPECT_EQ(testing::attrOf(b, 1, 2), 0x03);
  EXPECT_EQ(textAt(b, 1, 24, 9), " 60  --> ");
  EXPECT_EQ(testing::attrOf(b, 1, 24), 0x1F);
  // The dump after Down must equal the one before it in all cells. sameScreen takes an
  // ExpectedScreen, so the earlier dump is wrapped in one, and its fill value 0 is overwritten.
  EXPECT_TRUE(testing::sameScreen(cellsDump(dir, "c.cells"), [&] {
    ExpectedScreen same(0);
    same.cells = b;
    return same;
  }()));
}

TEST(ScreensRun, PlusOn255AndLeftOnCode0Wrap) {
  TempDir dir;
  dir.write("FULL.MOV", movieBytes({{12, 255}}));
  const RunResult r = runHeadless(dir,
                                  "key ;\nkey F1\nkey +\ndump-cells a.cells\nkey PgDn\nkey Left\n"
                                  "dump-cells b.cells\nkey Esc x3\n",
                                  {"full.mov"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The count is one byte, so 255 + 1 shows as 0.
  EXPECT_EQ(textAt(cellsDump(dir, "a.cells"), 55, 2, 9), " 0 STEPS ");
  const Screen b = cellsDump(dir, "b.cells");
  // PgDn has put the bar on row 24, far behind the single pair, where the code is 0; Left takes it
  // below 0 and round to 255.
  EXPECT_EQ(textAt(b, 1, 24, 15), "255 <no change>");
  EXPECT_EQ(testing::attrOf(b, 1, 24), 0x1B);
}

TEST(ScreensRun, EqualsOnRow4MovesThePositionThatTheStatusScreenThenShows) {
  TempDir dir;
  dir.write("SIX.MOV", movieBytes({{7, 1}, {8, 1}, {9, 1}, {11, 1}, {12, 1}, {14, 1}}));
  const RunResult r = runHeadless(dir,
                                  "key ;\nkey F1\nkey Down x3\nkey =\ndump-cells l.cells\nkey Esc\n"
                                  "dump-cells p.cells\nkey Esc x2\n",
                                  {"six.mov"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Screen list = cellsDump(dir, "l.cells");
  // Three times Down leads from row 2 to row 5, the fourth pair, whose number is 4 x 2 = 8. Its
  // arrow changes to "==>", and its code 11 is the one named on the status screen below.
  EXPECT_EQ(textAt(list, 1, 5, 9), "  8  ==> ");
  EXPECT_EQ(statusRow(list).substr(statusRow(list).rfind(" Position: ")), " Position: 8");
  EXPECT_EQ(rightTrimmed(textAt(cellsDump(dir, "p.cells"), 22, 7, 59)), "Decreasing Plasma");
}

TEST(ScreensRun, UpOnItem1AndEnterOnItem4) {
  TempDir dir;
  const RunResult r = runHeadless(dir,
                                  "key F1\nkey Up\ndump-cells a.cells\nkey Down x3\nkey Enter\n"
                                  "screenshot g.png\nkey F1\ndump-cells b.cells\nkey Esc x2\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Screen a = cellsDump(dir, "a.cells");
  // The items stand on rows 11 to 14. Up on the first one does not wrap to the last: row 11 keeps
  // the bar's attribute 0x5E. The three Downs that follow therefore end on item 4.
  EXPECT_TRUE(testing::spanHasAttr(a, 11, 20, 50, 0x5E));
  EXPECT_TRUE(testing::spanHasAttr(a, 14, 20, 50, 0x09));
  // Enter on "Continue operation" went back to the picture and the create loop.
  EXPECT_EQ(pngSize(dir.read("g.png")), std::make_pair(320, 200));
  const Screen b = cellsDump(dir, "b.cells");
  // Opened again, the menu has its bar on item 1, not on item 4 where it was left.
  EXPECT_TRUE(testing::spanHasAttr(b, 11, 20, 50, 0x5E));
  EXPECT_EQ(textAt(b, 1, 4, 19), "      Program mode:");
}

TEST(ScreensRun, SaveMenuLettersRunTheDialogsAndLeaveTheBarOnBack) {
  TempDir dir;
  const RunResult r = runHeadless(dir,
                                  "key F10\nkey B\ntype p\nkey Enter\ndump-cells a.cells\n"
                                  "key C\ntype i\nkey Enter\ntype 0\nkey Enter\n"
                                  "key D\ntype m\nkey Enter\ndump-cells b.cells\nkey Enter\n"
                                  "screenshot g.png\nkey Esc\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The names typed in lower case are saved in upper case. A palette is 256 x 3 = 768 bytes, a
  // picture 320 x 200 = 64000, and the movie holds the one frame computed before F10.
  EXPECT_EQ(dir.read("P.PAL").size(), 768u);
  EXPECT_EQ(dir.read("I.RAW").size(), 64000u);
  EXPECT_EQ(dir.read("M.MOV"), std::string("\x0C\x01\x00", 3));
  // One dump is taken after the first dialog and one after the last: both times the bar is on row
  // 14 and no longer on row 11.
  for (const char* dump : {"a.cells", "b.cells"}) {
    const Screen s = cellsDump(dir, dump);
    EXPECT_TRUE(testing::spanHasAttr(s, 14, 25, 54, 0x3F)) << dump;
    EXPECT_TRUE(testing::spanHasAttr(s, 11, 25, 54, 0x09)) << dump;
  }
  // Enter on [BACK] leaves; the create loop shows the picture again.
  EXPECT_EQ(pngSize(dir.read("g.png")), std::make_pair(320, 200));
}

TEST(ScreensRun, Code31BoundIsReopenedAs48) {
  TempDir dir;
  const RunResult r = runHeadless(dir,
                                  "key F1\nkey F6\nkey Right x20\ndump-cells a.cells\nkey Esc\n"
                                  "key F6\ndump-cells b.cells\nkey Esc x3\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Both dumps are read at the same place on row 9, before and after the screen is left and opened
  // again with no other key pressed between.
  EXPECT_EQ(textAt(cellsDump(dir, "a.cells"), 40, 9, 30), " [31] <!Pointer not in list!> ");
  EXPECT_EQ(textAt(cellsDump(dir, "b.cells"), 40, 9, 30), " [48] <!Pointer not in list!> ");
}

TEST(ScreensRun, TheHiddenKeyKeepsTheTextScreenWhileFramesGoOn) {
  TempDir dir;
  const RunResult r = runHeadless(dir,
                                  "key F1\nkey x\nframes 5\ndump-cells t.cells\nscreenshot t.png\n"
                                  "key F1\nkey Esc\nscreenshot g.png\nkey Esc\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Screen t = cellsDump(dir, "t.cells");
  // The five frames ran with this screen up: the dump taken after them still shows the two lines,
  // and the screenshot has the size of the text screen.
  EXPECT_EQ(rightTrimmed(rowOf(t, 1)), " Working in textmode now.");
  EXPECT_EQ(rightTrimmed(rowOf(t, 2)), " Press F1 to return to the text menu!");
  EXPECT_EQ(pngSize(dir.read("t.png")), std::make_pair(720, 400));
  // F1 leads back to the menu and Esc from there to the picture, so the size changes to that of
  // the graphics screen.
  EXPECT_EQ(pngSize(dir.read("g.png")), std::make_pair(320, 200));
  EXPECT_NE(r.out.find(" Computed images: "), std::string::npos);
}

}  // namespace
}  // namespace vx::e2e
