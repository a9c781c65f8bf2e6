// console_test.cpp -- the text console: windows, cursor, colours, wrapping output and line input.
#include "pc/console.h"

#include "pc/keyboard.h"
#include "test_support.h"

namespace vx {
namespace {

using ConsoleTest = testing::ProgramTest;

// Drives the text console by its output, cursor and input calls, then compares the screen cells,
// attributes and cursor with what should be there. Tests mostly start from textMode80x25, which
// gives a blank screen, attribute 7 and a full-size window. gotoXY, whereX and whereY count from 1
// at the window's corner, while cellCharacter, attrAt and rowText use screen positions; rowText
// returns a string, so column x is at index x - 1. Input tests queue their keys with useScript
// before the read.
struct WindowCase {
  int x1, y1, x2, y2;
  bool valid;
};

TEST_F(ConsoleTest, OnlyValidWindowsAreTaken) {
  // A window of one row is valid. The refused cases each break one rule: an edge at 0, beyond
  // column 80 or row 25, or a left or top edge past its opposite.
  const WindowCase cases[] = {
      {1, 1, 80, 25, true},  {10, 5, 12, 5, true},  {0, 1, 80, 25, false}, {1, 0, 80, 25, false},
      {1, 1, 81, 25, false}, {1, 1, 80, 26, false}, {5, 1, 4, 25, false},  {1, 5, 80, 4, false},
  };
  for (const WindowCase& c : cases) {
    textMode80x25();
    setWindow(3, 3, 60, 20);
    // The cursor is put away from the corner so that the two outcomes differ. An accepted window
    // homes it and W lands at x1, y1; a refused one changes nothing, and W lands at column 3 + 4 -
    // 1 = 6, row 3 + 5 - 1 = 7.
    gotoXY(4, 5);
    setWindow(c.x1, c.y1, c.x2, c.y2);
    writeChar('W');
    if (c.valid) {
      EXPECT_EQ(cellCharacter(c.x1, c.y1), 'W')
          << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    } else {
      EXPECT_EQ(cellCharacter(3 + 3, 3 + 4), 'W')
          << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
      EXPECT_EQ(machine().windowLeft, 3);
      EXPECT_EQ(machine().windowBottom, 20);
    }
  }
}

TEST_F(ConsoleTest, GotoOutsideTheWindowIsIgnored) {
  textMode80x25();
  setWindow(11, 6, 30, 10);  // 20 columns, 5 rows
  gotoXY(20, 5);
  EXPECT_EQ(whereX(), 20);
  EXPECT_EQ(whereY(), 5);
  // A pair with one good coordinate is refused whole: 21, 1 does not move the cursor to row 1
  // either.
  for (auto [x, y] : {std::pair{21, 1}, {1, 6}, {0, 1}, {1, 0}, {-3, 2}}) {
    gotoXY(x, y);
    EXPECT_EQ(whereX(), 20) << x << "," << y;
    EXPECT_EQ(whereY(), 5) << x << "," << y;
  }
}

TEST_F(ConsoleTest, OutputWrapsAtTheRightEdgeAndScrollsTheWindow) {
  textMode80x25();
  writeText("outside");
  setWindow(5, 3, 8, 4);  // 4 columns, 2 rows
  textAttr(0x1E);
  // abcd fills row 1 and efgh row 2. Writing h wraps at once, without waiting for another
  // character, so efgh moves up and a blank row comes in with attribute 0x1E.
  writeText("abcdefgh");  // fills both rows; the last character wraps and scrolls
  textAttr(0x2A);
  writeText("ij");
  EXPECT_EQ(rowText(3).substr(4, 4), "efgh");
  EXPECT_EQ(rowText(4).substr(4, 4), "ij  ");
  EXPECT_EQ(attrAt(7, 4), 0x1E) << "the scrolled-in row takes the attribute of its time";
  EXPECT_EQ(rowText(1).substr(0, 7), "outside");
  EXPECT_EQ(cellCharacter(4, 3), ' ');
  EXPECT_EQ(cellCharacter(9, 3), ' ');
  EXPECT_EQ(whereX(), 3);
  EXPECT_EQ(whereY(), 2);
}

TEST_F(ConsoleTest, LineBreakGoesToColumnOneOfTheNextRow) {
  textMode80x25();
  gotoXY(10, 25);
  // The break on the last row scrolls, taking x from row 25 to row 24; writeLine below scrolls
  // once more, to row 23.
  writeText("x\ny");
  EXPECT_EQ(rowText(24).substr(9, 1), "x");
  EXPECT_EQ(rowText(25).substr(0, 1), "y");
  EXPECT_EQ(whereX(), 2);
  EXPECT_EQ(whereY(), 25);
  writeLine("z");
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(rowText(23).substr(9, 1), "x");
}

TEST_F(ConsoleTest, ClearToEndOfLineKeepsTheCursorAndStopsAtTheWindowEdge) {
  textMode80x25();
  for (int y = 1; y <= 3; ++y) {
    gotoXY(1, y);
    writeText(std::string(80, '#'));
  }
  setWindow(1, 2, 40, 2);
  gotoXY(10, 1);
  textAttr(0x47);
  clearToEndOfLine();
  EXPECT_EQ(whereX(), 10);
  // Columns 10 to 40 are cleared, 31 cells, between the 9 before the cursor and the 40 beyond the
  // window.
  EXPECT_EQ(rowText(2), std::string(9, '#') + std::string(31, ' ') + std::string(40, '#'));
  EXPECT_EQ(attrAt(10, 2), 0x47);
  EXPECT_EQ(attrAt(41, 2), 7);
}

TEST_F(ConsoleTest, ClearScreenFillsTheWindowAndHomesTheCursor) {
  textMode80x25();
  writeText(std::string(200, '#'));
  setWindow(2, 1, 3, 2);
  textBackground(1);
  clearScreen();
  EXPECT_EQ(rowText(1).substr(0, 4), "#  #");
  EXPECT_EQ(rowText(2).substr(0, 4), "#  #");
  // textBackground changes only the background, so foreground 7 from the text mode remains: 0x17.
  EXPECT_EQ(attrAt(2, 2), 0x17);
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 1);
}

TEST_F(ConsoleTest, TextModeResetsWindowAttributeAndScreen) {
  textAttr(0x9C);
  setWindow(5, 5, 10, 10);
  writeText("zz");
  textMode80x25();
  EXPECT_EQ(currentAttr(), 7);
  EXPECT_EQ(rowText(5), std::string(80, ' '));
  // A position outside the window would be ignored, so reaching column 80 proves that the small
  // window is gone.
  gotoXY(80, 25);
  EXPECT_EQ(whereX(), 80);
  EXPECT_EQ(machine().mode, VideoMode::text);
}

TEST_F(ConsoleTest, ColoursSetTheirBitsOfTheAttribute) {
  struct Case {
    int foreground, background;
    uint8_t attribute;
  };
  // The low four bits hold the foreground, the next three the background and the top bit the
  // blink. Foreground 30 is 16 + 14, which gives blink and 0x0E, and with background 4 makes 0xCE.
  // Background 9 keeps only its low three bits, 1.
  const Case cases[] = {
      {7, 0, 0x07}, {15, 1, 0x1F}, {16, 0, 0x80}, {30, 4, 0xCE}, {12, 9, 0x1C}, {31, 15, 0xFF},
  };
  for (const Case& c : cases) {
    textAttr(0x70);
    textColor(c.foreground);
    textBackground(c.background);
    EXPECT_EQ(currentAttr(), c.attribute) << c.foreground << "/" << c.background;
  }
  textColor(20);
  textColor(3);
  EXPECT_EQ(currentAttr() & 0x80, 0) << "a colour below 16 clears the blink bit";
}

TEST_F(ConsoleTest, NumbersAreRightAlignedInTheirWidth) {
  struct Case {
    int64_t value;
    int width;
    const char* text;
  };
  const Case cases[] = {
      {42, 5, "   42"}, {42, 0, "42"}, {-7, 3, " -7"}, {123456, 3, "123456"}, {0, 1, "0"},
  };
  for (const Case& c : cases) {
    textMode80x25();
    writeNumber(c.value, c.width);
    // The bar marks where the number ended, so padding on the wrong side would show. The width is
    // a minimum: 123456 in width 3 is written in full.
    writeChar('|');
    EXPECT_EQ(rowText(1).substr(0, std::string(c.text).size() + 1), std::string(c.text) + "|");
  }
}

TEST_F(ConsoleTest, ReadLineEchoesAndBackspaceErases) {
  // Two backspaces leave ab, F3 adds nothing, and x takes the cell where c stood.
  useScript("type abcd\nkey Backspace x2\nkey F3\ntype x\nkey Enter\n");
  textMode80x25();
  writeText("> ");
  EXPECT_EQ(readLine(), "abx");
  EXPECT_EQ(rowText(1).substr(0, 7), "> abx  ");
  EXPECT_EQ(whereY(), 2);
  EXPECT_EQ(whereX(), 1);
  EXPECT_FALSE(machine().typingLine);
}

TEST_F(ConsoleTest, BackspaceAtTheStartOfAWrappedLineGoesToTheRowAbove) {
  // In a window 4 columns wide, ef stands on row 2. The third backspace has to erase d, in the
  // last column of row 1.
  useScript("type abcdef\nkey Backspace x3\nkey Enter\n");
  textMode80x25();
  setWindow(1, 1, 4, 5);
  EXPECT_EQ(readLine(), "abc");
  EXPECT_EQ(rowText(1).substr(0, 4), "abc ");
  EXPECT_EQ(rowText(2).substr(0, 4), "    ");
}

TEST_F(ConsoleTest, ReadLineKeepsAtMost255Characters) {
  useScript("key a x300\nkey Enter\n");
  textMode80x25();
  EXPECT_EQ(readLine(), std::string(255, 'a'));
}

TEST_F(ConsoleTest, ReadLineIgnoresControlCharacters) {
  useScript("type a\nkey Tab\nkey Esc\ntype b\nkey Enter\n");
  textMode80x25();
  EXPECT_EQ(readLine(), "ab");
}

TEST_F(ConsoleTest, ReadLineEndsWithWindowClosedWhenTheInputRunsOut) {
  useScript("type abc\n");
  textMode80x25();
  EXPECT_THROW(readLine(), WindowClosed);
  // The flag must be cleared when the read ends by an exception too, not just after Enter.
  EXPECT_FALSE(machine().typingLine);
}

TEST_F(ConsoleTest, ReadNumberSkipsBlanksAndEmptyLines) {
  useScript("key Enter\ntype    \nkey Enter\ntype   -42 rest\nkey Enter\n");
  textMode80x25();
  int32_t value = 0;
  ASSERT_TRUE(readNumber(value));
  EXPECT_EQ(value, -42);
  EXPECT_EQ(rowText(3).substr(0, 15), "  -42 rest     ");
  // The number ends at the blank after 42 and the rest stays pending. The script has no keys left,
  // so waiting for more would throw WindowClosed.
  EXPECT_EQ(readLine(), " rest") << "the rest of the line comes without a wait";
}

TEST_F(ConsoleTest, ReadNumberReadsSignsAndDigits) {
  struct Case {
    const char* typed;
    bool ok;
    int32_t value;
  };
  // The limits are those of a signed 32-bit number, and one past the top is refused. A sign needs
  // a digit after it, while 12abc yields 12 and stops at the letter.
  const Case cases[] = {
      {"7", true, 7},
      {"+12", true, 12},
      {"-1", true, -1},
      {"256", true, 256},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"abc", false, 0},
      {"-", false, 0},
      {"12abc", true, 12},
  };
  for (const Case& c : cases) {
    useScript(std::string("type ") + c.typed + "\nkey Enter\n");
    textMode80x25();
    int32_t value = -99;
    EXPECT_EQ(readNumber(value), c.ok) << c.typed;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.typed;
    }
    // Takes what the number left of the line, such as abc after 12, so that it can't become the
    // next case's input.
    readLine();
  }
}

TEST_F(ConsoleTest, InputThatIsNotANumberLeavesTheRestForTheNextRead) {
  useScript("type abc 5\nkey Enter\ntype 9\nkey Enter\n");
  textMode80x25();
  int32_t value = 0;
  // The failed read uses up the word abc, otherwise the next call would fail on it again.
  EXPECT_FALSE(readNumber(value));
  ASSERT_TRUE(readNumber(value)) << "the second word of the same line";
  EXPECT_EQ(value, 5);
  EXPECT_EQ(readLine(), "");
  ASSERT_TRUE(readNumber(value));
  EXPECT_EQ(value, 9);
}

}  // namespace
}  // namespace vx
