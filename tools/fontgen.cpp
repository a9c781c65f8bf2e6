// fontgen.cpp -- build-time converter: reads a PSF console font (version 1 or 2) on standard
// input and writes the 256 code page 437 glyphs as C++ source (pc/font.h) on standard
// output. Each character takes the glyph that the font's Unicode table maps to the character's
// code point; characters the font lacks get a glyph drawn here, and are listed on stderr.
#include <array>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"

namespace {

using Glyph = std::array<uint8_t, 16>;

// Code page 437 to Unicode. 0x00 has no picture (drawn blank); 0x20..0x7E are ASCII.
constexpr std::array<uint16_t, 32> lowControls = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
// Indexed by character minus 0x80, so the order of the entries is the mapping. For example,
// character 0xC4 reads entry 68, U+2500, and 0xCD reads entry 77, U+2550. Adding or dropping an
// entry in the middle would shift the characters after it.
constexpr std::array<uint16_t, 128> highHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Expects c in 0..255: nothing checks the range, and a value outside it would index past a table.
// The two tables cover 0x00..0x1F and 0x80..0xFF; between them a character is its own code point,
// except 0x7F, which code page 437 shows as a picture (U+2302) rather than as the ASCII control.
uint32_t cp437CodePoint(int c) {
  if (c < 0x20) return lowControls[static_cast<size_t>(c)];
  if (c < 0x7F) return static_cast<uint32_t>(c);
  if (c == 0x7F) return 0x2302;
  return highHalf[static_cast<size_t>(c - 0x80)];
}

// Glyphs drawn by hand for characters a console font may lack: 16 rows of 8 pixels each.
struct DrawnGlyph {
  // The code page 437 code, not a Unicode code point; drawnGlyph searches for it, so the entries
  // need not be contiguous.
  uint8_t character;
  // Top row first, leftmost pixel first. Each string must hold at least eight characters, since
  // rowBits reads exactly eight; '#' is a lit pixel and any other character is a dark one.
  std::array<const char*, 16> rows;
};

// clang-format off
const DrawnGlyph drawnGlyphs[] = {
    {0x00, {"........", "........", "........", "........", "........", "........", "........", "........",
            "........", "........", "........", "........", "........", "........", "........", "........"}},
    {0x01, {"........", "........", ".######.", "#......#", "#.#..#.#", "#......#", "#......#", "#.####.#",
            "#..##..#", "#......#", "#......#", ".######.", "........", "........", "........", "........"}},
    {0x02, {"........", "........", ".######.", "########", "##.##.##", "########", "########", "##....##",
            "###..###", "########", "########", ".######.", "........", "........", "........", "........"}},
    {0x03, {"........", "........", "........", "........", ".##.##..", "#######.", "#######.", "#######.",
            "#######.", ".#####..", "..###...", "...#....", "........", "........", "........", "........"}},
    {0x04, {"........", "........", "........", "........", "...#....", "..###...", ".#####..", "#######.",
            ".#####..", "..###...", "...#....", "........", "........", "........", "........", "........"}},
    {0x05, {"........", "........", "........", "...##...", "..####..", "..####..", "###..###", "###..###",
            "###..###", "...##...", "...##...", "..####..", "........", "........", "........", "........"}},
    {0x06, {"........", "........", "........", "...##...", "..####..", ".######.", "########", "########",
            ".######.", "...##...", "...##...", "..####..", "........", "........", "........", "........"}},
    {0x07, {"........", "........", "........", "........", "........", "........", "...##...", "..####..",
            "..####..", "...##...", "........", "........", "........", "........", "........", "........"}},
    {0x08, {"########", "########", "########", "########", "########", "########", "###..###", "##....##",
            "##....##", "###..###", "########", "########", "########", "########", "########", "########"}},
    {0x09, {"........", "........", "........", "........", "........", "..####..", ".##..##.", ".#....#.",
            ".#....#.", ".##..##.", "..####..", "........", "........", "........", "........", "........"}},
    {0x0A, {"########", "########", "########", "########", "########", "##....##", "#..##..#", "#.####.#",
            "#.####.#", "#..##..#", "##....##", "########", "########", "########", "########", "########"}},
    {0x0B, {"........", "........", "...####.", ".....##.", "....#.#.", "...#..#.", ".####...", "##..##..",
            "##..##..", "##..##..", "##..##..", ".####...", "........", "........", "........", "........"}},
    {0x0C, {"........", "........", "..####..", ".##..##.", ".##..##.", ".##..##.", ".##..##.", "..####..",
            "...##...", ".######.", "...##...", "...##...", "........", "........", "........", "........"}},
    {0x0D, {"........", "........", "..######", "..##..##", "..######", "..##....", "..##....", "..##....",
            "..##....", ".###....", "####....", "###.....", "........", "........", "........", "........"}},
    {0x0E, {"........", "........", ".#######", ".##...##", ".#######", ".##...##", ".##...##", ".##...##",
            ".##...##", ".##..###", "###..###", "###..##.", "##......", "........", "........", "........"}},
    {0x0F, {"........", "........", "........", "...##...", "...##...", "##.##.##", "..####..", "###..###",
            "..####..", "##.##.##", "...##...", "...##...", "........", "........", "........", "........"}},
    {0x10, {"........", "#.......", "##......", "###.....", "####....", "#####...", "#######.", "#####...",
            "####....", "###.....", "##......", "#.......", "........", "........", "........", "........"}},
    {0x11, {"........", "......#.", ".....##.", "....###.", "...####.", "..#####.", "#######.", "..#####.",
            "...####.", "....###.", ".....##.", "......#.", "........", "........", "........", "........"}},
    {0x12, {"........", "........", "...##...", "..####..", ".######.", "...##...", "...##...", "...##...",
            ".######.", "..####..", "...##...", "........", "........", "........", "........", "........"}},
    {0x13, {"........", "........", ".##..##.", ".##..##.", ".##..##.", ".##..##.", ".##..##.", ".##..##.",
            ".##..##.", "........", ".##..##.", ".##..##.", "........", "........", "........", "........"}},
    {0x14, {"........", "........", ".#######", "##.##.##", "##.##.##", "##.##.##", ".####.##", "...##.##",
            "...##.##", "...##.##", "...##.##", "...##.##", "........", "........", "........", "........"}},
    {0x15, {"........", ".#####..", "##...##.", ".##.....", "..###...", ".##.##..", "##...##.", "##...##.",
            ".##.##..", "..###...", "....##..", "##...##.", ".#####..", "........", "........", "........"}},
    {0x16, {"........", "........", "........", "........", "........", "........", "........", "........",
            "#######.", "#######.", "#######.", "#######.", "........", "........", "........", "........"}},
    {0x17, {"........", "........", "...##...", "..####..", ".######.", "...##...", "...##...", "...##...",
            ".######.", "..####..", "...##...", ".######.", "........", "........", "........", "........"}},
    {0x18, {"........", "........", "...##...", "..####..", ".######.", "...##...", "...##...", "...##...",
            "...##...", "...##...", "...##...", "...##...", "........", "........", "........", "........"}},
    {0x19, {"........", "........", "...##...", "...##...", "...##...", "...##...", "...##...", "...##...",
            "...##...", ".######.", "..####..", "...##...", "........", "........", "........", "........"}},
    {0x1A, {"........", "........", "........", "........", "........", "...##...", "....##..", "#######.",
            "....##..", "...##...", "........", "........", "........", "........", "........", "........"}},
    {0x1B, {"........", "........", "........", "........", "........", "..##....", ".##.....", "#######.",
            ".##.....", "..##....", "........", "........", "........", "........", "........", "........"}},
    {0x1C, {"........", "........", "........", "........", "........", "........", "##......", "##......",
            "##......", "#######.", "........", "........", "........", "........", "........", "........"}},
    {0x1D, {"........", "........", "........", "........", "........", "..#..#..", ".##..##.", "########",
            ".##..##.", "..#..#..", "........", "........", "........", "........", "........", "........"}},
    {0x1E, {"........", "........", "........", "........", "...#....", "...#....", "..###...", "..###...",
            ".#####..", ".#####..", "#######.", "#######.", "........", "........", "........", "........"}},
    {0x1F, {"........", "........", "........", "........", "#######.", "#######.", ".#####..", ".#####..",
            "..###...", "..###...", "...#....", "...#....", "........", "........", "........", "........"}},
    {0x7F, {"........", "........", "........", "........", "...#....", "..###...", ".##.##..", "##...##.",
            "##...##.", "##...##.", "#######.", "........", "........", "........", "........", "........"}},
    {0xB0, {"..#...#.", "#...#...", "..#...#.", "#...#...", "..#...#.", "#...#...", "..#...#.", "#...#...",
            "..#...#.", "#...#...", "..#...#.", "#...#...", "..#...#.", "#...#...", "..#...#.", "#...#..."}},
    {0xB1, {".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.",
            ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#."}},
    {0xB2, {"##.###.#", ".###.###", "##.###.#", ".###.###", "##.###.#", ".###.###", "##.###.#", ".###.###",
            "##.###.#", ".###.###", "##.###.#", ".###.###", "##.###.#", ".###.###", "##.###.#", ".###.###"}},
    {0xDB, {"########", "########", "########", "########", "########", "########", "########", "########",
            "########", "########", "########", "########", "########", "########", "########", "########"}},
    {0xDC, {"........", "........", "........", "........", "........", "........", "........", "........",
            "########", "########", "########", "########", "########", "########", "########", "########"}},
    {0xDD, {"####....", "####....", "####....", "####....", "####....", "####....", "####....", "####....",
            "####....", "####....", "####....", "####....", "####....", "####....", "####....", "####...."}},
    {0xDE, {"....####", "....####", "....####", "....####", "....####", "....####", "....####", "....####",
            "....####", "....####", "....####", "....####", "....####", "....####", "....####", "....####"}},
    {0xDF, {"########", "########", "########", "########", "########", "########", "########", "########",
            "........", "........", "........", "........", "........", "........", "........", "........"}},
    {0xFE, {"........", "........", "........", "........", ".#####..", ".#####..", ".#####..", ".#####..",
            ".#####..", ".#####..", ".#####..", "........", "........", "........", "........", "........"}},
    {0xFF, {"........", "........", "........", "........", "........", "........", "........", "........",
            "........", "........", "........", "........", "........", "........", "........", "........"}},
};

// The double and mixed box-drawing characters, whose lines a console font often only
// approximates with single ones: rows 0..5 as `top`, rows 6, 7, 8, rows 9..15 as `bottom`.
// Single lines lie on row 7 and columns 3..4, double ones on rows 6 and 8 and columns 2 and 5.
struct BoxGlyph {
  // The code page 437 code, matched by drawnGlyph in the same way as DrawnGlyph's.
  uint8_t character;
  // One pattern repeated for six rows, so a vertical line in it runs unbroken to the upper edge of
  // the cell and meets the character above.
  const char* top;
  // Upper stroke of a double horizontal line, or the vertical lines passing through this row.
  const char* row6;
  // The row of a single horizontal line; between the two strokes of a double one it holds just
  // what crosses or bounds the gap.
  const char* row7;
  // Lower stroke of a double horizontal line, or the vertical lines passing through this row.
  const char* row8;
  // One pattern repeated for seven rows, down to the lower edge of the cell: 6 + 3 + 7 makes the
  // 16 rows.
  const char* bottom;
};

// Only characters with a double line in them are here; the purely single ones, such as 0xB3 or
// 0xC4, must come from the font. As an example, 0xC9 (a double corner opening right and down)
// becomes six rows of 0x00, then 0x3F, 0x20 and 0x27, then seven rows of 0x24: the outer stroke
// turns at column 2 and the inner one at column 5.
const BoxGlyph boxGlyphs[] = {
    {0xB5, "...##...", "#####...", "...##...", "#####...", "...##..."},
    {0xB6, "..#..#..", "..#..#..", "###..#..", "..#..#..", "..#..#.."},
    {0xB7, "........", "........", "######..", "..#..#..", "..#..#.."},
    {0xB8, "........", "#####...", "...##...", "#####...", "...##..."},
    {0xB9, "..#..#..", "###..#..", ".....#..", "###..#..", "..#..#.."},
    {0xBA, "..#..#..", "..#..#..", "..#..#..", "..#..#..", "..#..#.."},
    {0xBB, "........", "######..", ".....#..", "###..#..", "..#..#.."},
    {0xBC, "..#..#..", "###..#..", ".....#..", "######..", "........"},
    {0xBD, "..#..#..", "..#..#..", "######..", "........", "........"},
    {0xBE, "...##...", "#####...", "...##...", "#####...", "........"},
    {0xC6, "...##...", "...#####", "...##...", "...#####", "...##..."},
    {0xC7, "..#..#..", "..#..#..", "..#..###", "..#..#..", "..#..#.."},
    {0xC8, "..#..#..", "..#..###", "..#.....", "..######", "........"},
    {0xC9, "........", "..######", "..#.....", "..#..###", "..#..#.."},
    {0xCA, "..#..#..", "###..###", "........", "########", "........"},
    {0xCB, "........", "########", "........", "###..###", "..#..#.."},
    {0xCC, "..#..#..", "..#..###", "..#.....", "..#..###", "..#..#.."},
    {0xCD, "........", "########", "........", "########", "........"},
    {0xCE, "..#..#..", "###..###", "........", "###..###", "..#..#.."},
    {0xCF, "...##...", "########", "........", "########", "........"},
    {0xD0, "..#..#..", "..#..#..", "########", "........", "........"},
    {0xD1, "........", "########", "........", "########", "...##..."},
    {0xD2, "........", "........", "########", "..#..#..", "..#..#.."},
    {0xD3, "..#..#..", "..#..#..", "..######", "........", "........"},
    {0xD4, "...##...", "...#####", "...##...", "...#####", "........"},
    {0xD5, "........", "...#####", "...##...", "...#####", "...##..."},
    {0xD6, "........", "........", "..######", "..#..#..", "..#..#.."},
    {0xD7, "..#..#..", "..#..#..", "########", "..#..#..", "..#..#.."},
    {0xD8, "...##...", "########", "...##...", "########", "...##..."},
};
// clang-format on

uint8_t rowBits(const char* pattern) {
  // Starts with every pixel dark, so only the '#' positions need handling.
  uint8_t bits = 0;
  for (int bit = 0; bit < 8; ++bit) {
    // Column 0 goes to bit 7, the order the generated table promises. "...##..." sets 0x80 >> 3 =
    // 0x10 and 0x80 >> 4 = 0x08, giving 0x18. The shift and the OR are done in int, hence the cast
    // back to eight bits.
    if (pattern[bit] == '#') bits = static_cast<uint8_t>(bits | (0x80 >> bit));
  }
  return bits;
}

// Looks the character up in both hand-drawn tables by linear search and expands the patterns to
// bytes. The tables share no character, so the order of the two loops does not affect the result.
// An empty result means that no drawing exists, which main treats as an error only if the font has
// no glyph either.
std::optional<Glyph> drawnGlyph(int character) {
  for (const BoxGlyph& b : boxGlyphs) {
    if (b.character != character) continue;
    Glyph g{};
    for (size_t row = 0; row < 16; ++row) {
      // Spreads the five patterns over sixteen rows: 0..5 repeat the top, 6, 7 and 8 have their
      // own, and 9..15 repeat the bottom.
      g[row] = rowBits(row < 6    ? b.top
                       : row == 6 ? b.row6
                       : row == 7 ? b.row7
                       : row == 8 ? b.row8
                                  : b.bottom);
    }
    return g;
  }
  for (const DrawnGlyph& d : drawnGlyphs) {
    if (d.character != character) continue;
    Glyph g{};
    for (size_t row = 0; row < 16; ++row) g[row] = rowBits(d.rows[row]);
    return g;
  }
  return std::nullopt;
}

// What either parser produces. The two lookups are kept in step by addMapping: glyphOf answers
// which glyph a code point uses, and codePointsOf answers who else that glyph was meant for, which
// main needs to detect shared glyphs.
struct Font {
  // In the font file's own order, which need not follow code page 437; a character reaches its
  // glyph through glyphOf. A version 1 font may hold 512 of them.
  std::vector<Glyph> glyphs;
  std::map<uint32_t, size_t> glyphOf;  // Unicode code point -> glyph index (first mapping wins)
  std::vector<std::vector<uint32_t>> codePointsOf;  // per glyph, in the table's order
};

// Needs codePointsOf already sized by readGlyphs, because the glyph index is used unchecked.
void addMapping(Font& font, uint32_t codePoint, size_t glyph) {
  // emplace leaves an existing entry alone, so a code point listed under glyphs 5 and 9 stays with
  // 5.
  font.glyphOf.emplace(codePoint, glyph);
  // Recorded even when the code point was already mapped elsewhere, so this list mirrors the table
  // in full. Its order matters: main takes the earlier code points as the better owners of the
  // glyph.
  font.codePointsOf[glyph].push_back(codePoint);
}

// The caller must make sure that at + 3 is inside the data. Bytes 20 00 00 00 give 32 whatever the
// byte order of the machine running the converter.
uint32_t readLe32(const std::vector<uint8_t>& data, size_t at) {
  // Each byte is widened to unsigned before shifting; otherwise it would be promoted to int, and a
  // top byte of 0x80 or more would be shifted into the sign bit.
  return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
         static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
}

// The glyphs must be 8 x 16; other sizes are refused with a message.
bool readGlyphs(const std::vector<uint8_t>& data, size_t offset, size_t count, size_t charSize,
                int height, int width, Font& font, std::string& error) {
  // With a width of 8, a row is exactly one byte, so 16 rows take 16 bytes. The copy loop below
  // and the Glyph type both depend on this.
  if (width != 8 || height != 16 || charSize != 16) {
    error = "the font's glyphs are " + std::to_string(width) + " x " + std::to_string(height) +
            ", not 8 x 16";
    return false;
  }
  // For a version 1 font with 256 glyphs the data must reach 4 + 256 * 16 = 4100 bytes. The test
  // comes before the resizing and copying, so a truncated font leaves the Font untouched.
  if (offset + count * charSize > data.size()) {
    error = "the font is cut short";
    return false;
  }
  font.glyphs.resize(count);
  // One empty list per glyph, so that the table parsers can call addMapping with any index below
  // count.
  font.codePointsOf.resize(count);
  for (size_t i = 0; i < count; ++i) {
    for (size_t row = 0; row < 16; ++row) font.glyphs[i][row] = data[offset + i * charSize + row];
  }
  return true;
}

// Reads the mode and size bytes without a length check, relying on parsePsf having seen at least
// four bytes. The header is just those four bytes, so the glyphs start at offset 4.
bool parsePsf1(const std::vector<uint8_t>& data, Font& font, std::string& error) {
  const uint8_t mode = data[2];
  // This format stores no width: glyphs are 8 pixels wide, one byte per row, so the byte count is
  // also the height. That is why it is passed to readGlyphs twice.
  const size_t charSize = data[3];
  const size_t count = (mode & 0x01) ? 512 : 256;
  if (!readGlyphs(data, 4, count, charSize, static_cast<int>(charSize), 8, font, error)) {
    return false;
  }
  // Still a success, but with glyphOf left empty. main then finds no character in the font, uses
  // the drawings for 0x01..0x1F and stops with an error at 0x20, the first one without a drawing.
  if (!(mode & 0x06)) return true;  // no Unicode table
  // Per glyph: 16-bit code points, 0xFFFE starts sequences (skipped), 0xFFFF ends the glyph.
  size_t at = 4 + count * charSize;
  // The table has no index of its own: its entries follow glyph order, and the position in the
  // file is carried from one glyph to the next. Every glyph needs its terminator, even one with no
  // code points.
  for (size_t glyph = 0; glyph < count; ++glyph) {
    // Reset for each glyph, since a sequence marker affects only the rest of that glyph's entry.
    bool inSequence = false;
    while (true) {
      // Both bytes of the next value must be present, so a table that ends without the last 0xFFFF
      // is reported instead of being read past its end.
      if (at + 2 > data.size()) {
        error = "the Unicode table is cut short";
        return false;
      }
      // Low byte first: 3A 26 is U+263A.
      const uint32_t value = static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1])
                                                                   << 8;
      at += 2;
      if (value == 0xFFFF) break;
      // The flag is set before the test on the next line, so the marker itself is not recorded as
      // a code point. It stays set until 0xFFFF, because whatever follows belongs to combining
      // sequences, not to single characters.
      if (value == 0xFFFE) inSequence = true;
      if (!inSequence) addMapping(font, value, glyph);
    }
  }
  return true;
}

// Unlike version 1, the header gives its own size, the glyph count and the dimensions as 32-bit
// fields, so these are checked here before use. The table has the same structure as in version 1
// but is encoded in UTF-8.
bool parsePsf2(const std::vector<uint8_t>& data, Font& font, std::string& error) {
  // The last field read below starts at offset 28 and takes four bytes, so 32 bytes are the least
  // that readLe32 can work with.
  if (data.size() < 32) {
    error = "the header is cut short";
    return false;
  }
  // Glyph data starts where this field says, not at a fixed 32, which allows for a longer header.
  const uint32_t headerSize = readLe32(data, 8);
  const uint32_t flags = readLe32(data, 12);
  const uint32_t count = readLe32(data, 16);
  const uint32_t charSize = readLe32(data, 20);
  const uint32_t height = readLe32(data, 24);
  const uint32_t width = readLe32(data, 28);
  // The limits keep count * charSize at or below 65536 * 4096 = 268435456, which fits in 32 bits.
  // They also bound the memory that a damaged header could request.
  if (count > 65536 || charSize > 4096 || headerSize > data.size()) {
    error = "the header is malformed";
    return false;
  }
  if (!readGlyphs(data, headerSize, count, charSize, static_cast<int>(height),
                  static_cast<int>(width), font, error)) {
    return false;
  }
  if (!(flags & 0x01)) return true;  // no Unicode table
  // Per glyph: UTF-8 code points, 0xFE starts sequences (skipped), 0xFF ends the glyph.
  size_t at = headerSize + static_cast<size_t>(count) * charSize;
  for (size_t glyph = 0; glyph < count; ++glyph) {
    bool inSequence = false;
    while (true) {
      if (at >= data.size()) {
        error = "the Unicode table is cut short";
        return false;
      }
      // 0xFF and 0xFE do not occur in UTF-8 text, so they can serve as markers, but they must be
      // tested before decoding: the decoder would meet them as malformed input.
      if (data[at] == 0xFF) {
        ++at;
        break;
      }
      if (data[at] == 0xFE) {
        inSequence = true;
        ++at;
        continue;
      }
      uint32_t codePoint = 0;
      // Views the whole file rather than just the table, so `at` means the same offset here and in
      // the decoder.
      const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
      // Nothing else in this branch advances `at`; the loop relies on the decoder to move it past
      // the character.
      if (!vx::decodeUtf8At(bytes, at, codePoint)) {
        error = "the Unicode table has a malformed UTF-8 sequence";
        return false;
      }
      // Code points inside sequences are still decoded, as that is how the loop gets past them,
      // but they are dropped. A malformed one therefore fails the font even there.
      if (!inSequence) addMapping(font, codePoint, glyph);
    }
  }
  return true;
}

// Picks the parser by the magic bytes. The size test comes first in each condition so that a short
// or empty input falls through to the error instead of being indexed.
bool parsePsf(const std::vector<uint8_t>& data, Font& font, std::string& error) {
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) return parsePsf1(data, font, error);
  if (data.size() >= 4 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A &&
      data[3] == 0x86) {
    return parsePsf2(data, font, error);
  }
  error = "not a PSF font (no version 1 or 2 magic)";
  return false;
}

}  // namespace

// Parses the font, decides for each character between the font's glyph and a drawing, and only
// then prints. Every error return comes before the first write to standard output, so a failed run
// emits no partial source and returns 1.
int main() {
  // istreambuf_iterator takes the raw bytes, whereas formatted extraction would skip those that
  // look like white space. The extra parentheses keep the line from being parsed as a function
  // declaration.
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(std::cin)),
                            std::istreambuf_iterator<char>());
  Font font;
  std::string error;
  if (!parsePsf(data, font, error)) {
    std::fprintf(stderr, "fontgen: %s\n", error.c_str());
    return 1;
  }

  // A glyph the table gives to several code page 437 characters is the own glyph of the one
  // listed first for it; for the others it is a stand-in (a single line for a double one, say).
  std::array<std::optional<size_t>, 256> fontGlyph{};
  // Must be complete before isStandIn is used, since that looks at the entries of other characters
  // as well. Characters that the font does not map stay empty.
  for (int c = 1; c < 256; ++c) {
    const auto found = font.glyphOf.find(cp437CodePoint(c));
    if (found != font.glyphOf.end()) fontGlyph[static_cast<size_t>(c)] = found->second;
  }
  auto isStandIn = [&](int c) {
    const size_t glyph = *fontGlyph[static_cast<size_t>(c)];
    const uint32_t own = cp437CodePoint(c);
    for (uint32_t listed : font.codePointsOf[glyph]) {
      if (listed == own) return false;
      // A listed code point outside the code page does not count as an owner. A glyph listing
      // U+03B2 and then U+00DF still belongs to 0xE1, because no character here maps to U+03B2.
      for (int other = 1; other < 256; ++other) {
        if (other != c && cp437CodePoint(other) == listed &&
            fontGlyph[static_cast<size_t>(other)]) {
          return true;
        }
      }
    }
    // The character's own code point is in the list, because addMapping fills both lookups
    // together, so the loop returns by then at the latest. This line just completes the function.
    return false;
  };

  std::array<Glyph, 256> glyphs{};  // 0x00 stays blank
  std::string drawn;
  std::string approximated;
  for (int c = 1; c < 256; ++c) {
    const bool inFont = fontGlyph[static_cast<size_t>(c)].has_value();
    // The && keeps isStandIn from running on an empty entry.
    const bool standIn = inFont && isStandIn(c);
    // A drawing is looked up only when the font's glyph is missing or shared; a glyph that is the
    // character's own wins over any drawing.
    const std::optional<Glyph> own = (!inFont || standIn) ? drawnGlyph(c) : std::nullopt;
    char name[16];
    // Written with a leading space so that the names can simply be appended to the lists reported
    // at the end.
    std::snprintf(name, sizeof name, " 0x%02X", static_cast<unsigned>(c));
    if (own) {
      glyphs[static_cast<size_t>(c)] = *own;
      drawn += name;
    } else if (inFont) {
      glyphs[static_cast<size_t>(c)] = font.glyphs[*fontGlyph[static_cast<size_t>(c)]];
      // Shared but with no drawing to replace it: the font's glyph is kept, and the character is
      // reported so that someone can judge whether the likeness will do.
      if (standIn) approximated += name;
    } else {
      // Neither source has a picture. Stopping here keeps a blank cell from slipping into the
      // generated table unnoticed.
      std::fprintf(stderr, "fontgen: the font has no glyph for 0x%02X (U+%04X) and none is drawn\n",
                   static_cast<unsigned>(c), static_cast<unsigned>(cp437CodePoint(c)));
      return 1;
    }
  }
  // These reports go to stderr because standard output carries the generated source.
  if (!drawn.empty()) std::fprintf(stderr, "fontgen: drawn by hand:%s\n", drawn.c_str());
  if (!approximated.empty()) {
    std::fprintf(stderr, "fontgen: shared with another character:%s\n", approximated.c_str());
  }

  std::printf(
      "// Generated by fontgen from a PSF console font: code page 437, 8 x 16, bit 7 leftmost.\n"
      "#include \"pc/font.h\"\n\nnamespace vx {\n\n"
      "const std::array<std::array<uint8_t, 16>, 256> fontGlyphs = {{\n");
  // Rows are written in character order, since the position in the array is what identifies a
  // glyph. The doubled braces are for std::array, one pair for the object and one for the array
  // inside it; the trailing comment names the character.
  for (size_t c = 0; c < 256; ++c) {
    std::printf("    {{");
    for (size_t row = 0; row < 16; ++row) {
      std::printf("0x%02X%s", static_cast<unsigned>(glyphs[c][row]), row < 15 ? ", " : "");
    }
    std::printf("}},  // 0x%02zX\n", c);
  }
  std::printf("}};\n\n}  // namespace vx\n");
  return 0;
}
