// font_test.cpp -- the built-in code page 437 glyphs: blanks, blocks, line graphics, letters.
#include "pc/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

namespace vx {
namespace {

using Glyph = std::array<uint8_t, 16>;

const Glyph& glyph(int c) {
  return fontGlyphs[static_cast<size_t>(c)];
}

bool isEmpty(const Glyph& g) {
  return std::all_of(g.begin(), g.end(), [](uint8_t row) { return row == 0; });
}

// Rows whose pixel in the given column (0 leftmost) is set, as a bit set over rows 0..15.
uint16_t rowsWithColumn(const Glyph& g, int column) {
  uint16_t rows = 0;
  for (size_t row = 0; row < 16; ++row) {
    if (g[row] & (0x80 >> column)) rows = static_cast<uint16_t>(rows | (1u << row));
  }
  return rows;
}

TEST(FontTest, BlankCharactersAreEmpty) {
  for (int c : {0x00, 0x20, 0xFF}) EXPECT_TRUE(isEmpty(glyph(c))) << "character " << c;
}

TEST(FontTest, FullBlockHasEveryPixelSet) {
  for (uint8_t row : glyph(0xDB)) EXPECT_EQ(row, 0xFF);
}

TEST(FontTest, HalfBlocksCoverTheirHalf) {
  for (size_t row = 0; row < 16; ++row) {
    EXPECT_EQ(glyph(0xDC)[row], row >= 8 ? 0xFF : 0x00) << "lower half, row " << row;
    EXPECT_EQ(glyph(0xDF)[row], row < 8 ? 0xFF : 0x00) << "upper half, row " << row;
    EXPECT_EQ(glyph(0xDD)[row], 0xF0) << "left half, row " << row;
    EXPECT_EQ(glyph(0xDE)[row], 0x0F) << "right half, row " << row;
  }
}

TEST(FontTest, DoubleHorizontalHasTwoFullLines) {
  std::vector<size_t> fullRows;
  for (size_t row = 0; row < 16; ++row) {
    const uint8_t bits = glyph(0xCD)[row];
    EXPECT_TRUE(bits == 0x00 || bits == 0xFF) << "row " << row << " is " << int{bits};
    if (bits == 0xFF) fullRows.push_back(row);
  }
  ASSERT_EQ(fullRows.size(), 2u);
  EXPECT_GE(fullRows[1] - fullRows[0], 2u) << "the two lines must be apart";
}

TEST(FontTest, LettersAreDrawnAndDistinct) {
  EXPECT_FALSE(isEmpty(glyph('A')));
  EXPECT_NE(glyph('A'), glyph('B'));
  for (int c = 0x21; c <= 0x7E; ++c) EXPECT_FALSE(isEmpty(glyph(c))) << "character " << c;
}

TEST(FontTest, OnlyTheBlankCharactersShareAGlyph) {
  // A font that approximates one character by another's glyph (a single line for a double
  // one, an arrow for a triangle) would make two characters look alike.
  std::set<Glyph> seen;
  for (int c = 0; c < 256; ++c) {
    if (c == 0x00 || c == 0x20 || c == 0xFF) continue;
    EXPECT_TRUE(seen.insert(glyph(c)).second) << "character " << c << " repeats a glyph";
  }
}

// Box-drawing characters tile: an arm reaching a cell edge meets the next cell's arm, so every
// edge crossing is blank, the single line or the double line of the plain line characters.
TEST(FontTest, BoxDrawingArmsMeetAtTheCellEdges) {
  const uint16_t singleAcross = rowsWithColumn(glyph(0xC4), 0);  // "─"
  const uint16_t doubleAcross = rowsWithColumn(glyph(0xCD), 0);  // "═"
  const uint8_t singleDown = glyph(0xB3)[0];                     // "│"
  const uint8_t doubleDown = glyph(0xBA)[0];                     // "║"
  ASSERT_NE(singleAcross, 0);
  ASSERT_NE(doubleAcross, 0);
  ASSERT_NE(singleAcross, doubleAcross);
  ASSERT_NE(singleDown, doubleDown);
  struct Arms {
    int character;
    char up, down, left, right;  // ' ' none, 's' single, 'd' double
  };
  const Arms table[] = {
      {0xB3, 's', 's', ' ', ' '}, {0xB4, 's', 's', 's', ' '}, {0xB5, 's', 's', 'd', ' '},
      {0xB6, 'd', 'd', 's', ' '}, {0xB7, ' ', 'd', 's', ' '}, {0xB8, ' ', 's', 'd', ' '},
      {0xB9, 'd', 'd', 'd', ' '}, {0xBA, 'd', 'd', ' ', ' '}, {0xBB, ' ', 'd', 'd', ' '},
      {0xBC, 'd', ' ', 'd', ' '}, {0xBD, 'd', ' ', 's', ' '}, {0xBE, 's', ' ', 'd', ' '},
      {0xBF, ' ', 's', 's', ' '}, {0xC0, 's', ' ', ' ', 's'}, {0xC1, 's', ' ', 's', 's'},
      {0xC2, ' ', 's', 's', 's'}, {0xC3, 's', 's', ' ', 's'}, {0xC4, ' ', ' ', 's', 's'},
      {0xC5, 's', 's', 's', 's'}, {0xC6, 's', 's', ' ', 'd'}, {0xC7, 'd', 'd', ' ', 's'},
      {0xC8, 'd', ' ', ' ', 'd'}, {0xC9, ' ', 'd', ' ', 'd'}, {0xCA, 'd', ' ', 'd', 'd'},
      {0xCB, ' ', 'd', 'd', 'd'}, {0xCC, 'd', 'd', ' ', 'd'}, {0xCD, ' ', ' ', 'd', 'd'},
      {0xCE, 'd', 'd', 'd', 'd'}, {0xCF, 's', ' ', 'd', 'd'}, {0xD0, 'd', ' ', 's', 's'},
      {0xD1, ' ', 's', 'd', 'd'}, {0xD2, ' ', 'd', 's', 's'}, {0xD3, 'd', ' ', ' ', 's'},
      {0xD4, 's', ' ', ' ', 'd'}, {0xD5, ' ', 's', ' ', 'd'}, {0xD6, ' ', 'd', ' ', 's'},
      {0xD7, 'd', 'd', 's', 's'}, {0xD8, 's', 's', 'd', 'd'}, {0xD9, 's', ' ', 's', ' '},
      {0xDA, ' ', 's', ' ', 's'},
  };
  auto across = [&](char arm) -> uint16_t {
    return arm == 's' ? singleAcross : arm == 'd' ? doubleAcross : 0;
  };
  auto down = [&](char arm) -> uint8_t {
    return arm == 's' ? singleDown : arm == 'd' ? doubleDown : 0;
  };
  for (const Arms& a : table) {
    const Glyph& g = glyph(a.character);
    EXPECT_EQ(g[0], down(a.up)) << "top edge of " << a.character;
    EXPECT_EQ(g[15], down(a.down)) << "bottom edge of " << a.character;
    EXPECT_EQ(rowsWithColumn(g, 0), across(a.left)) << "left edge of " << a.character;
    EXPECT_EQ(rowsWithColumn(g, 7), across(a.right)) << "right edge of " << a.character;
  }
}

}  // namespace
}  // namespace vx
