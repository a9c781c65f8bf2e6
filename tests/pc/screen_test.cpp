// screen_test.cpp -- pictures and dumps of the screen: text through code page 437 and the font,
// graphics through the DAC.
#include "pc/screen.h"

#include <filesystem>

#include "core/simd.h"
#include "pc/console.h"
#include "pc/font.h"
#include "pc/vga.h"
#include "test_support.h"

namespace vx {
namespace {

using ScreenTest = testing::ProgramTest;

// Checks how the machine's screen state becomes pictures, text and raw bytes. Screen tests choose
// a mode, fill cells, the frame buffer or the DAC, then compare a dump or rendered image with
// worked values or the font's own bits. The code page tests only convert characters and texts. The
// last test takes the three-byte picture as its reference for the 32-bit one, so it relies on the
// earlier picture tests. Pixels are read from packed rows of three bytes each, without padding.
std::array<uint8_t, 3> pixel(const RgbImage& image, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
  return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
}

TEST(CodePage437, CharactersAndTheirUnicodeForms) {
  struct Case {
    uint8_t character;
    const char* utf8;
  };
  // 0x00 becomes the same plain blank as 0x20 and so cannot be converted back, which is why the
  // round trip below starts at 1. 0xFF stays distinct as a no-break space.
  const Case cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x02, "☻"}, {0x03, "♥"},      {0x0D, "♪"}, {0x1F, "▼"},
      {0x41, "A"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0xB3, "│"},      {0xBA, "║"}, {0xCD, "═"},
      {0xDB, "█"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437ToUtf8(c.character), c.utf8) << int(c.character);
}

TEST(CodePage437, ProgramTextsForTheHostsKeepUtf8AndConvertTheRest) {
  EXPECT_EQ(textToUtf8("NEW.MOV"), "NEW.MOV");
  // The bytes C3 9C form a complete UTF-8 sequence and are kept, although each is also a code page
  // 437 character.
  EXPECT_EQ(textToUtf8("M\xC3\x9CLL.MOV"), "M\xC3\x9CLL.MOV") << "UTF-8 from a command line stays";
  // 0x9A can only continue a UTF-8 sequence, not start one, so it is converted.
  EXPECT_EQ(textToUtf8("M\x9ALL.MOV"), "M\xC3\x9CLL.MOV") << "code page 437 \"\xC3\x9C\" as UTF-8";
  // 0xC3 announces a second byte that never comes; as code page 437 it is the line character
  // U+251C, E2 94 9C in UTF-8.
  EXPECT_EQ(textToUtf8("\xC3"), "\xE2\x94\x9C") << "a cut-off sequence is code page 437";
  EXPECT_EQ(textToUtf8(""), "");
}

TEST(CodePage437, EveryCharacterComesBackFromItsUnicodeForm) {
  for (int c = 1; c < 256; ++c) {
    // Two characters sharing one Unicode form would fail here, since the way back can give only
    // one of them.
    const std::string utf8 = cp437ToUtf8(static_cast<uint8_t>(c));
    // Decode the one code point again.
    const auto b0 = static_cast<uint8_t>(utf8[0]);
    uint32_t cp = b0;
    if (utf8.size() == 2) cp = ((b0 & 0x1Fu) << 6) | (static_cast<uint8_t>(utf8[1]) & 0x3Fu);
    if (utf8.size() == 3) {
      // For 0xCD the bytes E2 95 90 give 0x2000 | 0x540 | 0x10 = 0x2550.
      cp = ((b0 & 0x0Fu) << 12) | ((static_cast<uint8_t>(utf8[1]) & 0x3Fu) << 6) |
           (static_cast<uint8_t>(utf8[2]) & 0x3Fu);
    }
    EXPECT_EQ(unicodeToCp437(cp), c) << c;
  }
  EXPECT_EQ(unicodeToCp437(0x2603), 0) << "a snowman has no code page 437 form";
  // 0 doubles as the answer for "no such character", so callers cannot tell the two apart.
  EXPECT_EQ(unicodeToCp437(0), 0);
}

TEST_F(ScreenTest, TextDumpsShowEveryCell) {
  textMode80x25();
  writeText("\xC9\xCD\xBB");
  gotoXY(80, 25);
  textAttr(0x1F);
  // Cells count from 0 by rows of 80: 24 * 80 + 79 = 1999 is column 80 of row 25, found at bytes
  // 3998 and 3999 of the cell dump.
  machine().cells[24 * 80 + 79] = Cell{0x00, 0x1F};
  machine().cells[24 * 80 + 78] = Cell{0xFE, 0x1F};
  const std::string text = dumpText();
  EXPECT_EQ(text.substr(0, text.find('\n')), "╔═╗" + std::string(77, ' '));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  // The last five bytes are three for the square, one blank and the newline.
  EXPECT_EQ(text.substr(text.size() - 5), "■ \n") << "0x00 shows as a blank";
  const std::vector<uint8_t> cells = dumpCells();
  ASSERT_EQ(cells.size(), 4000u);
  EXPECT_EQ(cells[0], 0xC9);
  // The text was written before textAttr, so it still has attribute 7.
  EXPECT_EQ(cells[1], 7);
  EXPECT_EQ(cells[3998], 0x00);
  EXPECT_EQ(cells[3999], 0x1F);
}

TEST_F(ScreenTest, TheFinalScreenEndsAtTheLastRowWithText) {
  textMode80x25();
  writeLine(" Computed images: 40   ");
  writeLine();
  writeLine("  bye");
  // Blanks at a row's end go and those at its start stay; the empty second row is kept because
  // text follows it.
  EXPECT_EQ(finalTextScreen(), " Computed images: 40\n\n  bye\n");
  textMode80x25();
  EXPECT_EQ(finalTextScreen(), "");
}

TEST_F(ScreenTest, AVgaDumpIsTheFrameBufferThenTheDac) {
  setMode13h();
  machine().frameBuffer[63999] = 77;
  const std::vector<uint8_t> bytes = dumpVga();
  ASSERT_EQ(bytes.size(), 64000u + 768u);
  EXPECT_EQ(bytes[63999], 77);
  // The dump holds the DAC's own 6-bit value; scaled to 8 bits, as in a picture, 42 would be 170.
  EXPECT_EQ(bytes[64000 + 3 * 1 + 2], 42) << "blue of entry 1";
}

TEST_F(ScreenTest, GraphicsArePaintedThroughTheDac) {
  setMode13h();
  outPort(dacWriteIndexPort, 200);
  // One index write serves all three data writes, taken as red, green and blue.
  for (uint8_t v : std::array<uint8_t, 3>{63, 32, 1}) outPort(dacDataPort, v);
  machine().frameBuffer[5 * 320 + 3] = 200;
  const RgbImage image = renderScreen();
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  // The 6-bit values fill the whole 8-bit range, as v << 2 | v >> 4 does: 63 gives 255, 32 gives
  // 130 and 1 gives 4. A shift alone would stop at 252.
  EXPECT_EQ(pixel(image, 3, 5), (std::array<uint8_t, 3>{255, 130, 4}));
  EXPECT_EQ(pixel(image, 0, 0), (std::array<uint8_t, 3>{0, 0, 0}));
}

// The pixels of one text cell's glyph row as on/off, 9 columns.
std::vector<bool> cellRow(const RgbImage& image, int column, int row, int glyphRow,
                          std::array<uint8_t, 3> foreground) {
  std::vector<bool> on;
  for (int x = 0; x < 9; ++x) {
    // Column and row count from 1, so column 2 starts at x = 9. A pixel counts as on by its
    // colour, so the foreground must differ from the background.
    on.push_back(pixel(image, (column - 1) * 9 + x, (row - 1) * 16 + glyphRow) == foreground);
  }
  return on;
}

TEST_F(ScreenTest, TextCellsAreNineBySixteenPixelsWithTheLineCharactersJoined) {
  textMode80x25();
  textAttr(0x1E);  // yellow on blue
  writeText(
      "\xC4"
      "A"
      "\xB3");
  const RgbImage image = renderScreen();
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 400);
  const std::array<uint8_t, 3> yellow{255, 255, 85};
  const std::array<uint8_t, 3> blue{0, 0, 170};
  for (int gy = 0; gy < 16; ++gy) {
    const auto line = cellRow(image, 1, 1, gy, yellow);
    const auto letter = cellRow(image, 2, 1, gy, yellow);
    const auto bar = cellRow(image, 3, 1, gy, yellow);
    for (int gx = 0; gx < 8; ++gx) {
      // Bit 7 of a glyph row is its leftmost pixel, hence the shift by 7 - gx.
      EXPECT_EQ(line[gx], ((fontGlyphs[0xC4][gy] >> (7 - gx)) & 1) != 0) << gy << "," << gx;
      EXPECT_EQ(letter[gx], ((fontGlyphs['A'][gy] >> (7 - gx)) & 1) != 0) << gy << "," << gx;
    }
    EXPECT_EQ(line[8], line[7]) << "0xC4 repeats its eighth column, row " << gy;
    EXPECT_FALSE(letter[8]) << "row " << gy;
    EXPECT_FALSE(bar[8]) << "0xB3 is outside 0xC0..0xDF, row " << gy;
    // Not being yellow is not enough: the ninth column of the letter's cell must show the
    // background.
    EXPECT_EQ(pixel(image, 9 + 8, gy), blue);
  }
}

TEST_F(ScreenTest, BlinkingCharactersLoseTheirForegroundInTheOffPhase) {
  textMode80x25();
  textAttr(0xF4);  // blinking red on light grey (bits 4..6 = 7)
  writeText("\xDB");
  const std::array<uint8_t, 3> red{170, 0, 0};
  const std::array<uint8_t, 3> grey{170, 170, 170};
  // The full block sets every glyph pixel, so any point within its eight columns shows the phase.
  EXPECT_EQ(pixel(renderScreen(true), 3, 8), red);
  EXPECT_EQ(pixel(renderScreen(false), 3, 8), grey);
}

// The 32-bit form a window uploads shows what the three-byte form shows, pixel for pixel, in
// rows wider than the picture (a texture's pitch), which it leaves alone past the picture; the
// picture with the kernel for newer processors (where this one has it) and without.
TEST_F(ScreenTest, ThirtyTwoBitPixelsShowWhatTheThreeBytePictureShows) {
  struct Case {
    const char* what;
    bool graphics;
    bool blinkOn;
    bool cursorOn;
    bool newer = true;
  };
  const Case cases[] = {
      {"graphics", true, true, false},
      {"graphics, no newer kernel", true, true, false, false},
      {"text, blink on, cursor", false, true, true},
      {"text, blink off", false, false, false},
      {"text, blink on, cursor, no newer kernel", false, true, true, false},
      {"text, blink off, no newer kernel", false, false, false, false},
  };
  for (const Case& c : cases) {
    // All cases run within one test, so each must clear what the one before left in the machine.
    resetMachine();
    if (c.graphics) {
      setMode13h();
      outPort(dacWriteIndexPort, 0);
      for (int i = 0; i < 768; ++i) outPort(dacDataPort, static_cast<uint8_t>(i * 7 + i / 3));
      // Each row starts 31 * 320 + 1 = 193 (mod 256) beyond the last, so no two of the 200 rows
      // are alike and a mixed-up row shows. Without i / 320 the pattern would repeat every four
      // rows.
      for (int i = 0; i < 64000; ++i)
        machine().frameBuffer[i] = static_cast<uint8_t>(i * 31 + i / 320);
    } else {
      textMode80x25();
      // 13 and 7 are odd, so 1920 steps pass through every attribute, blinking ones included, and
      // every character code.
      for (int i = 0; i < 80 * 24; ++i) {
        textAttr(static_cast<uint8_t>(i * 13));
        writeChar(static_cast<char>(i * 7));
      }
      machine().typingLine = true;
    }
    const RgbImage expected = renderScreen(c.blinkOn, c.cursorOn);
    const ScreenSize size = screenSize();
    ASSERT_EQ(size.width, expected.width) << c.what;
    ASSERT_EQ(size.height, expected.height) << c.what;
    const int stride = size.width + 3;
    // Expected pixels have a zero top byte, so this value cannot pass for a painted one; it
    // reveals pixels skipped inside the picture as well as writes past its right edge.
    constexpr uint32_t untouched = 0xDEADBEEF;
    std::vector<uint32_t> pixels(static_cast<size_t>(stride) * size.height, untouched);
    newerKernelsAllowed = c.newer;
    // The pitch is passed in bytes, while stride counts pixels. The switch is global, so it is set
    // back right after the call, before any check.
    renderScreenXrgb(pixels.data(), stride * sizeof(uint32_t), c.blinkOn, c.cursorOn);
    newerKernelsAllowed = true;
    int wrong = 0;
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < stride; ++x) {
        const uint32_t got = pixels[static_cast<size_t>(y) * stride + x];
        uint32_t want = untouched;
        if (x < size.width) {
          const auto rgb = pixel(expected, x, y);
          want = static_cast<uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2];
        }
        // Every mismatch is counted, but only the first three are printed.
        if (got != want && ++wrong <= 3) {
          ADD_FAILURE() << c.what << ": pixel " << x << "," << y << " is " << std::hex << got
                        << ", not " << want;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << c.what;
  }
}

}  // namespace
}  // namespace vx
