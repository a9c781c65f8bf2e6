// presets_test.cpp -- the twelve preset palettes: key entries, the rounding between keys, the
// cube and ramp rules, and the shape of the three hand-made palettes.
#include "display/presets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "pc/vga.h"

namespace vx {
namespace {

struct Entry {
  int index;
  int red, green, blue;
};

// Compares the three bytes from 3 * index on. EXPECT lets the remaining entries be checked after a
// mismatch, and the message names the entry.
void expectEntries(const Palette& p, const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    EXPECT_EQ(p[3 * e.index], e.red) << "entry " << e.index;
    EXPECT_EQ(p[3 * e.index + 1], e.green) << "entry " << e.index;
    EXPECT_EQ(p[3 * e.index + 2], e.blue) << "entry " << e.index;
  }
}

TEST(Presets, KeysAndTheRoundingBetweenThem) {
  struct Case {
    const char* name;
    const Palette& palette;
    std::vector<Entry> entries;
  };
  // The entries pin each palette's own rule. In System, entry 100 is 2 * 36 + 4 * 6 + 4, so red at
  // level 2 is 25 and green and blue at level 4 are 51; the cube ends at 215 and white follows. In
  // Black-white the value is (index - 48) / 2 with halves rounded up: 49 gives 0.5, so 1, and 51
  // gives 1.5, so 2. From 173 on, where 62.5 becomes 63, it stays at 63.
  const Case cases[] = {
      // Vulcano 17: 15 + 48 * 16 / 31 = 39.8 and 15 - 15 * 16 / 31 = 7.3, both truncated.
      {"Vulcano",
       vulcanoPalette(),
       {{0, 0, 0, 0},
        {1, 15, 15, 15},
        {17, 39, 8, 8},
        {32, 63, 0, 0},
        {96, 63, 63, 63},
        {176, 63, 15, 0},
        {224, 40, 0, 0},
        {254, 15, 15, 15},
        {255, 15, 15, 15}}},
      {"Neon",
       neonPalette(),
       {{32, 0, 63, 0}, {112, 63, 63, 0}, {200, 48, 15, 23}, {207, 63, 20, 30}}},
      {"Chrom",
       chromPalette(),
       {{0, 12, 12, 12}, {12, 34, 12, 34}, {79, 14, 12, 14}, {255, 10, 12, 12}}},
      // LightColors 8 and 24 have halves: 22.5 -> 23, 9.5 -> 10, 56.5 -> 57, 39.5 -> 39.
      {"LightColors",
       lightColorsPalette(),
       {{8, 27, 23, 10},
        {16, 54, 45, 19},
        {24, 57, 39, 20},
        {240, 63, 63, 63},
        {248, 31, 31, 31},
        {249, 28, 28, 28},
        {255, 4, 4, 4}}},
      // Fiktiv 220: blue 56 - 14 / 33 truncates toward zero to 56.
      {"Fiktiv",
       fiktivPalette(),
       {{1, 3, 2, 5},
        {2, 5, 4, 8},
        {3, 7, 6, 9},
        {53, 56, 56, 56},
        {220, 41, 37, 56},
        {255, 6, 2, 18}}},
      {"System",
       systemPalette(),
       {{0, 0, 0, 0},
        {43, 12, 12, 12},
        {100, 25, 51, 51},
        {215, 63, 63, 63},
        {216, 63, 63, 63},
        {255, 63, 63, 63}}},
      {"Black-white",
       blackWhitePalette(),
       {{0, 0, 0, 0},
        {48, 0, 0, 0},
        {49, 1, 1, 1},
        {50, 1, 1, 1},
        {51, 2, 2, 2},
        {172, 62, 62, 62},
        {173, 63, 63, 63},
        {255, 63, 63, 63}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectEntries(c.palette, c.entries);
  }
}

TEST(Presets, ChromMovesByZeroOrTwoPerEntry) {
  const Palette& p = chromPalette();
  // Starts at 1 because each entry is compared with the one before it. The bytes are promoted to
  // int, so a falling channel gives a negative difference rather than a wrapped one.
  for (int e = 1; e < 256; ++e) {
    if (e == 79) continue;  // the one jump, between the keys 78 and 79
    for (int c = 0; c < 3; ++c) {
      // Each channel is judged by itself, so one may move while another rests. Steps of 1 are
      // rejected too, which a plain upper limit would let through.
      const int step = std::abs(p[3 * e + c] - p[3 * (e - 1) + c]);
      EXPECT_TRUE(step == 0 || step == 2) << "entry " << e;
    }
  }
}

TEST(Presets, RadarIsStoredBlack) {
  const Palette& p = radarPalette();
  for (int e = 0; e < 256; ++e) {
    if (e == 254) continue;  // set by the start-up
    // The bytes add up as ints and cannot be negative, so the sum is 0 only when all three
    // channels are 0.
    EXPECT_EQ(p[3 * e] + p[3 * e + 1] + p[3 * e + 2], 0) << "entry " << e;
  }
}

TEST(Presets, DosDefaultIsTheBiosTable) {
  const Palette& p = dosDefaultPalette();
  const uint8_t* bios = vgaDefaultPalette();
  // The table comes as a bare pointer without a length and must hold at least 768 bytes. ASSERT
  // stops at the first difference instead of reporting hundreds.
  for (size_t i = 0; i < p.size(); ++i) ASSERT_EQ(p[i], bios[i]) << "byte " << i;
  // Spot values guard against both tables being wrong in the same way. Entry 6 is the VGA brown,
  // with green at 21, half of the 42 used for red.
  expectEntries(p, {{0, 0, 0, 0}, {1, 0, 0, 42}, {6, 42, 21, 0}, {15, 63, 63, 63}});
  // Entries 16 to 31 are the grey ramp, whose steps are uneven (5, 3, 3, ... 6, 7), so it is
  // listed rather than computed.
  const int grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) expectEntries(p, {{16 + i, grey[i], grey[i], grey[i]}});
  for (int e = 248; e < 256; ++e) expectEntries(p, {{e, 0, 0, 0}});
}

TEST(Presets, AnchoredPalettesStayWithinOneUnitOfTheLines) {
  struct Case {
    const char* name;
    const Palette& palette;
    std::vector<Entry> anchors;
  };
  // Anchors must be in rising order of index, since the loop below walks from each to the next.
  // Both lists run from 0 to 255, so every entry is checked, exactly at an anchor and within a
  // tolerance between anchors.
  const Case cases[] = {
      {"MysticBlue",
       mysticBluePalette(),
       {{0, 0, 0, 0},
        {1, 5, 2, 15},
        {5, 3, 3, 3},
        {29, 46, 25, 13},
        {51, 54, 54, 49},
        {55, 57, 57, 57},
        {84, 20, 20, 20},
        {228, 23, 0, 40},
        {244, 11, 0, 51},
        {255, 6, 2, 18}}},
      {"Landscape",
       landscapePalette(),
       {{0, 0, 0, 0},
        {1, 0, 0, 42},
        {13, 5, 12, 46},
        {26, 11, 25, 53},
        {46, 21, 43, 62},
        {47, 21, 44, 62},
        {48, 10, 31, 0},
        {75, 16, 35, 4},
        {89, 19, 38, 8},
        {146, 38, 57, 27},
        {181, 58, 57, 27},
        {186, 58, 57, 24},
        {212, 58, 45, 11},
        {224, 57, 40, 8},
        {231, 55, 35, 4},
        {237, 54, 29, 2},
        {254, 50, 21, 2},
        {255, 49, 21, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectEntries(c.palette, c.anchors);
    for (size_t k = 1; k < c.anchors.size(); ++k) {
      const Entry& a = c.anchors[k - 1];
      const Entry& b = c.anchors[k];
      // Neighbouring anchors such as Landscape 47 and 48 leave nothing in between, which is how a
      // hard jump from blue to green is allowed.
      for (int e = a.index + 1; e < b.index; ++e) {
        // t is the share of the way from a to b. For MysticBlue entry 17, between 5 and 29, it is
        // 12 / 24 = 0.5, so red lies on 3 + 0.5 * 43 = 24.5 and may be 24 or 25. The cast keeps
        // the division from truncating to 0.
        const double t = double(e - a.index) / (b.index - a.index);
        const int from[3] = {a.red, a.green, a.blue}, to[3] = {b.red, b.green, b.blue};
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_LE(std::abs(c.palette[3 * e + ch] - (from[ch] + t * (to[ch] - from[ch]))), 1.0)
              << "entry " << e << " channel " << ch;
      }
    }
  }
}

TEST(Presets, SoftColorsHasItsEntriesAndStaysWithinTheDacRange) {
  const Palette& p = softColorsPalette();
  expectEntries(p, {{0, 20, 2, 7},
                    {1, 22, 13, 11},
                    {2, 13, 13, 13},
                    {3, 22, 7, 13},
                    {12, 14, 42, 32},
                    {21, 33, 12, 49},
                    {27, 44, 28, 25},
                    {44, 34, 13, 59},
                    {114, 44, 43, 44},
                    {178, 54, 49, 49},
                    {247, 63, 59, 49},
                    {254, 49, 47, 49},
                    {255, 43, 40, 41}});
  // DAC channels hold six bits, so 63 is the brightest value.
  for (uint8_t v : p) EXPECT_LE(v, 63);
  // Hue-varied low entries: each channel is the strongest one somewhere in 0..59.
  bool strongest[3] = {};
  // A channel counts only when it is strictly above both others, so the grey entry 2 marks none.
  // Entry 3 (22, 7, 13) marks red, entry 12 (14, 42, 32) green and entry 21 (33, 12, 49) blue.
  for (int e = 0; e < 60; ++e) {
    const uint8_t* c = &p[3 * e];
    for (int ch = 0; ch < 3; ++ch)
      strongest[ch] = strongest[ch] || (c[ch] > c[(ch + 1) % 3] && c[ch] > c[(ch + 2) % 3]);
  }
  EXPECT_TRUE(strongest[0] && strongest[1] && strongest[2]);
  // These ranges keep the whole band violet: the lowest blue allowed, 53, is still above the
  // highest red, 46, and green never exceeds the lowest red.
  for (int e = 60; e <= 109; ++e) {
    EXPECT_TRUE(p[3 * e] >= 32 && p[3 * e] <= 46) << "entry " << e;
    EXPECT_TRUE(p[3 * e + 1] >= 16 && p[3 * e + 1] <= 32) << "entry " << e;
    EXPECT_TRUE(p[3 * e + 2] >= 53 && p[3 * e + 2] <= 59) << "entry " << e;
  }
  // A slow rise from 114 to light pastels near (62, 60, 47) at 245..247.
  for (int e = 115; e <= 247; ++e)
    for (int ch = 0; ch < 3; ++ch) EXPECT_LE(std::abs(p[3 * e + ch] - p[3 * (e - 1) + ch]), 3);
  // The tolerances are needed because the plateau is not flat: entry 247 itself is (63, 59, 49),
  // which is off by 1, 1 and 2.
  for (int e = 245; e <= 247; ++e) {
    EXPECT_LE(std::abs(p[3 * e] - 62), 1);
    EXPECT_LE(std::abs(p[3 * e + 1] - 60), 1);
    EXPECT_LE(std::abs(p[3 * e + 2] - 47), 2);
  }
  // Brightness is taken as the plain sum of the channels, an int, so 63 * 3 = 189 is the most it
  // can be.
  auto sum = [&](int e) { return p[3 * e] + p[3 * e + 1] + p[3 * e + 2]; };
  EXPECT_LT(sum(114), sum(178));
  EXPECT_LT(sum(178), sum(246));
  // The tail must darken at every entry, beginning with 248 against 247. The fixed entries above
  // fit this: the sums are 171 at 247, 145 at 254 and 124 at 255.
  for (int e = 248; e <= 255; ++e) EXPECT_LT(sum(e), sum(e - 1)) << "entry " << e;
}

TEST(Presets, FadeOrdersTargetTheirPresets) {
  // The position in this list is the order code less 51, so Radar at 3 belongs to order 54 and Dos
  // default at 11 to order 62. Reordering it breaks the match.
  const Palette* want[12] = {&vulcanoPalette(),    &neonPalette(),       &chromPalette(),
                             &radarPalette(),      &mysticBluePalette(), &lightColorsPalette(),
                             &softColorsPalette(), &landscapePalette(),  &fiktivPalette(),
                             &systemPalette(),     &blackWhitePalette(), &dosDefaultPalette()};
  // Addresses are compared, not contents: an equal copy would fail. That matters for Radar, whose
  // entry 254 is filled in at start-up and would be missed by a copy made earlier.
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(&presetForOrder(static_cast<OrderCode>(51 + i)), want[i]) << "order " << 51 + i;
}

}  // namespace
}  // namespace vx
