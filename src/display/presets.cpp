// presets.cpp -- the twelve preset palettes that the fade orders 51..62 take as targets.
// Most are built once from key entries by interpolation; Radar is a plain table that the
// start-up completes, and Dos default is the table the VGA BIOS loads with mode 13h.
#include "display/presets.h"

#include <cstdlib>
#include <initializer_list>

#include "pc/vga.h"
#include "state/state.h"

namespace vx {

namespace {

struct Key {
  int index;
  uint8_t red, green, blue;
};

enum class Rounding { truncate, nearest };

// a / b with the fraction dropped toward zero, or rounded with halves away from zero.
int divide(int a, int b, Rounding rounding) {
  if (rounding == Rounding::truncate) return a / b;
  const int magnitude = (2 * std::abs(a) + b) / (2 * b);
  return a < 0 ? -magnitude : magnitude;
}

void setEntry(Palette& p, int i, int r, int g, int b) {
  p[3 * i] = static_cast<uint8_t>(r);
  p[3 * i + 1] = static_cast<uint8_t>(g);
  p[3 * i + 2] = static_cast<uint8_t>(b);
}

// Entries between two consecutive keys a < b lie on the line from A to B: in each channel
// A + f((B - A) * (i - a) / (b - a)). The keys must cover entries 0 and 255.
Palette fromKeys(std::initializer_list<Key> keys, Rounding rounding) {
  Palette p{};
  const Key* previous = nullptr;
  for (const Key& k : keys) {
    if (previous) {
      const int span = k.index - previous->index;
      for (int i = previous->index + 1; i < k.index; ++i) {
        const int t = i - previous->index;
        setEntry(p, i, previous->red + divide((k.red - previous->red) * t, span, rounding),
                 previous->green + divide((k.green - previous->green) * t, span, rounding),
                 previous->blue + divide((k.blue - previous->blue) * t, span, rounding));
      }
    }
    setEntry(p, k.index, k.red, k.green, k.blue);
    previous = &k;
  }
  return p;
}

// Adds a gentle, fixed ripple of -1..+1 to the entries from..to (inclusive), never to the
// listed entries, keeping every channel within 0..63.
void addRipple(Palette& p, int from, int to, std::initializer_list<int> keep) {
  static constexpr int ripple[11] = {0, 1, 0, -1, 1, 0, 0, -1, 1, -1, 0};
  for (int i = from; i <= to; ++i) {
    bool kept = false;
    for (int k : keep) kept = kept || k == i;
    if (kept) continue;
    for (int c = 0; c < 3; ++c) {
      int v = p[3 * i + c] + ripple[(i * 3 + c * 4) % 11];
      v = v < 0 ? 0 : (v > 63 ? 63 : v);
      p[3 * i + c] = static_cast<uint8_t>(v);
    }
  }
}

Palette makeSystem() {
  Palette p{};
  for (int i = 216; i < 256; ++i) setEntry(p, i, 63, 63, 63);
  auto level = [](int k) { return 51 * k / 4; };  // 0, 12, 25, 38, 51, 63
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) setEntry(p, 36 * r + 6 * g + b, level(r), level(g), level(b));
  return p;
}

Palette makeBlackWhite() {
  Palette p{};
  for (int i = 0; i < 256; ++i) {
    int v = (i - 47) / 2;
    v = v < 0 ? 0 : (v > 63 ? 63 : v);
    setEntry(p, i, v, v, v);
  }
  return p;
}

// SoftColors: made by hand as key entries joined by nearest-rounded lines, with a fixed
// ripple of one unit over the long rise so that neighbouring entries differ irregularly.
// 0..60 run through strongly changing hues (rust, olive, sea green, blue, violet, rose,
// ochre), 60..109 stay among purples, then all channels climb slowly to light pastels
// around (62, 60, 47) at 245..247 and the last entries sink to a soft grey-rose.
Palette makeSoftColors() {
  Palette p = fromKeys({{0, 20, 2, 7},     {1, 22, 13, 11},   {2, 13, 13, 13},   {3, 22, 7, 13},
                        {6, 40, 22, 10},   {9, 30, 40, 12},   {12, 14, 42, 32},  {15, 12, 30, 50},
                        {18, 22, 14, 54},  {21, 33, 12, 49},  {24, 52, 20, 32},  {27, 44, 28, 25},
                        {31, 52, 46, 18},  {35, 22, 48, 28},  {39, 14, 34, 52},  {44, 34, 13, 59},
                        {48, 54, 22, 40},  {52, 46, 38, 22},  {56, 28, 40, 46},  {60, 38, 20, 56},
                        {68, 33, 17, 58},  {76, 42, 24, 55},  {84, 45, 29, 54},  {92, 36, 31, 58},
                        {100, 41, 22, 56}, {109, 40, 32, 55}, {114, 44, 43, 44}, {150, 50, 46, 47},
                        {178, 54, 49, 49}, {215, 59, 55, 48}, {245, 62, 60, 47}, {246, 62, 60, 47},
                        {247, 63, 59, 49}, {251, 56, 53, 47}, {254, 49, 47, 49}, {255, 43, 40, 41}},
                       Rounding::nearest);
  addRipple(p, 115, 244, {178});
  return p;
}

}  // namespace

const Palette& vulcanoPalette() {
  static const Palette p = fromKeys({{0, 0, 0, 0},
                                     {1, 15, 15, 15},
                                     {32, 63, 0, 0},
                                     {64, 63, 63, 0},
                                     {96, 63, 63, 63},
                                     {160, 63, 30, 0},
                                     {192, 63, 0, 0},
                                     {224, 40, 0, 0},
                                     {254, 15, 15, 15},
                                     {255, 15, 15, 15}},
                                    Rounding::truncate);
  return p;
}

const Palette& neonPalette() {
  static const Palette p = fromKeys({{0, 0, 0, 0},
                                     {32, 0, 63, 0},
                                     {64, 0, 0, 0},
                                     {80, 0, 0, 0},
                                     {112, 63, 63, 0},
                                     {144, 0, 0, 0},
                                     {176, 0, 0, 0},
                                     {207, 63, 20, 30},
                                     {239, 0, 0, 0},
                                     {255, 0, 0, 0}},
                                    Rounding::truncate);
  return p;
}

const Palette& chromPalette() {
  // Every channel moves by 0 or 2 per entry, so the rounding never matters here.
  static const Palette p = fromKeys({{0, 12, 12, 12},
                                     {1, 12, 12, 12},
                                     {23, 56, 12, 56},
                                     {45, 12, 12, 56},
                                     {67, 12, 56, 56},
                                     {78, 12, 56, 34},
                                     {79, 14, 12, 14},
                                     {100, 56, 12, 56},
                                     {122, 12, 12, 56},
                                     {144, 12, 56, 56},
                                     {166, 12, 56, 12},
                                     {188, 56, 56, 56},
                                     {210, 56, 56, 12},
                                     {232, 56, 12, 12},
                                     {255, 10, 12, 12}},
                                    Rounding::truncate);
  return p;
}

const Palette& radarPalette() {
  return state.radarPalette;  // all black as stored; the start-up sets entry 254
}

const Palette& mysticBluePalette() {
  // Nearest-rounded straight lines between the anchor entries: deep night blue rising to
  // warm amber and pale silver, a long slide through greys into violet and ink blue.
  static const Palette p = fromKeys({{0, 0, 0, 0},
                                     {1, 5, 2, 15},
                                     {5, 3, 3, 3},
                                     {29, 46, 25, 13},
                                     {51, 54, 54, 49},
                                     {55, 57, 57, 57},
                                     {84, 20, 20, 20},
                                     {228, 23, 0, 40},
                                     {244, 11, 0, 51},
                                     {255, 6, 2, 18}},
                                    Rounding::nearest);
  return p;
}

const Palette& lightColorsPalette() {
  static const Palette p = fromKeys({{0, 0, 0, 0},
                                     {16, 54, 45, 19},
                                     {32, 59, 34, 20},
                                     {48, 56, 24, 28},
                                     {64, 41, 15, 37},
                                     {80, 27, 16, 47},
                                     {96, 16, 23, 37},
                                     {112, 11, 36, 31},
                                     {128, 4, 48, 26},
                                     {144, 20, 55, 48},
                                     {160, 0, 42, 63},
                                     {176, 21, 21, 63},
                                     {192, 39, 32, 55},
                                     {208, 47, 43, 48},
                                     {224, 61, 54, 41},
                                     {240, 63, 63, 63},
                                     {248, 31, 31, 31},
                                     {249, 28, 28, 28},
                                     {255, 4, 4, 4}},
                                    Rounding::nearest);
  return p;
}

const Palette& softColorsPalette() {
  static const Palette p = makeSoftColors();
  return p;
}

const Palette& landscapePalette() {
  // Nearest-rounded straight lines between the anchor entries: water from deep to light blue
  // (1..47), then meadow greens, yellow fields, ochre and rust mountains (48..255).
  static const Palette p = fromKeys({{0, 0, 0, 0},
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
                                     {255, 49, 21, 2}},
                                    Rounding::nearest);
  return p;
}

const Palette& fiktivPalette() {
  static const Palette p = fromKeys({{0, 0, 0, 0},
                                     {1, 3, 2, 5},
                                     {2, 5, 4, 8},
                                     {3, 7, 6, 9},
                                     {16, 33, 19, 22},
                                     {39, 56, 42, 45},
                                     {50, 56, 53, 56},
                                     {53, 56, 56, 56},
                                     {202, 56, 55, 56},
                                     {206, 55, 51, 56},
                                     {239, 22, 18, 55},
                                     {245, 16, 12, 48},
                                     {255, 6, 2, 18}},
                                    Rounding::truncate);
  return p;
}

const Palette& systemPalette() {
  static const Palette p = makeSystem();
  return p;
}

const Palette& blackWhitePalette() {
  static const Palette p = makeBlackWhite();
  return p;
}

const Palette& dosDefaultPalette() {
  // The very table the emulated VGA BIOS loads, so a fade to it matches a fresh mode 13h.
  static const Palette p = [] {
    Palette copy{};
    const uint8_t* bios = vgaDefaultPalette();
    for (size_t i = 0; i < copy.size(); ++i) copy[i] = bios[i];
    return copy;
  }();
  return p;
}

const Palette& presetPalette(Preset preset) {
  switch (preset) {
    case Preset::vulcano:
      return vulcanoPalette();
    case Preset::neon:
      return neonPalette();
    case Preset::chrom:
      return chromPalette();
    case Preset::radar:
      return radarPalette();
    case Preset::mysticBlue:
      return mysticBluePalette();
    case Preset::lightColors:
      return lightColorsPalette();
    case Preset::softColors:
      return softColorsPalette();
    case Preset::landscape:
      return landscapePalette();
    case Preset::fiktiv:
      return fiktivPalette();
    case Preset::system:
      return systemPalette();
    case Preset::blackWhite:
      return blackWhitePalette();
    case Preset::dosDefault:
      return dosDefaultPalette();
  }
  return vulcanoPalette();
}

const Palette& presetForOrder(OrderCode code) {
  const auto row = orderRow(code);
  if (row && row->action == OrderAction::fadeToPreset) return presetPalette(row->preset);
  return state.startPalette;  // order 50 and anything else: the start palette
}

}  // namespace vx
