// screen.cpp -- what the screen shows: the picture through the DAC or the text cells through the
// font, and the byte and text dumps that scripts and tests compare.
#include "pc/screen.h"

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "core/simd.h"
#include "core/utf8.h"
#include "pc/font.h"
#include "pc/machine.h"
#include "pc/vga.h"

#if VX_VBMI_KERNEL
#include <immintrin.h>
#endif

namespace vx {

namespace {

// Code page 437 as Unicode, with the pictures of the control characters; 0x00 is a blank.
constexpr std::array<uint16_t, 256> cp437Table = [] {
  constexpr std::array<uint16_t, 32> low = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
      0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
      0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  constexpr std::array<uint16_t, 128> high = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
      0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
      0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
      0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  std::array<uint16_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if (c < 0x20) {
      table[c] = low[c];
    } else if (c < 0x7F) {
      table[c] = static_cast<uint16_t>(c);
    } else if (c == 0x7F) {
      table[c] = 0x2302;
    } else {
      table[c] = high[c - 0x80];
    }
  }
  return table;
}();

const std::unordered_map<uint32_t, uint8_t>& unicodeMap() {
  static const std::unordered_map<uint32_t, uint8_t> map = [] {
    std::unordered_map<uint32_t, uint8_t> m;
    // The control codes themselves stand for their characters too (a typed tab is key 9).
    for (uint32_t c = 1; c < 0x20; ++c) m[c] = static_cast<uint8_t>(c);
    m[0x7F] = 0x7F;
    for (int c = 1; c < 256; ++c) m.emplace(cp437Table[c], static_cast<uint8_t>(c));
    return m;
  }();
  return map;
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool isBlankCell(const Cell& cell) {
  return cell.character == ' ' || cell.character == 0;
}

// Text mode: 9 x 16 pixel cells; the ninth column repeats the eighth for the line-drawing
// characters 0xC0..0xDF and is background for all others.
constexpr int cellWidth = 9;
constexpr int cellHeight = 16;

using Rgb = std::array<uint8_t, 3>;

// A pixel of the three-byte form (red, green, blue).
uint8_t* putPixel(uint8_t* out, const Rgb& c) {
  out[0] = c[0];
  out[1] = c[1];
  out[2] = c[2];
  return out + 3;
}

Rgb rgbOf(const uint8_t* dac) {
  return {dacTo8Bit(dac[0]), dacTo8Bit(dac[1]), dacTo8Bit(dac[2])};
}
uint32_t xrgbOf(const uint8_t* dac) {
  return static_cast<uint32_t>(dacTo8Bit(dac[0])) << 16 |
         static_cast<uint32_t>(dacTo8Bit(dac[1])) << 8 | dacTo8Bit(dac[2]);
}

// Nine pixels of one glyph row, bit 8 the leftmost, in two colours.
template <typename Out, typename Colour>
void putGlyphRow(Out* out, unsigned bits9, const Colour& on, const Colour& off) {
  for (int gx = 8; gx >= 0; --gx) out = putPixel(out, (bits9 >> gx) & 1u ? on : off);
}

// The text screen into rows of rowStride elements of Out from pixels; colours: the sixteen text
// colours in the pixels' form. The three-byte form, read from the font glyph by glyph (the 32-bit
// forms below take the glyphs' rows from tables).
template <typename Out, typename Colour>
void paintText(Out* pixels, size_t rowStride, const std::array<Colour, 16>& colours, bool blinkOn,
               bool cursorOn) {
  const Machine& m = machine();
  constexpr size_t perPixel = std::is_same_v<Out, uint8_t> ? 3 : 1;
  for (int row = 0; row < textRows; ++row) {
    for (int column = 0; column < textColumns; ++column) {
      const Cell& cell = m.cells[row * textColumns + column];
      const Colour& bg = colours[(cell.attribute >> 4) & 7];
      const Colour& ink = colours[cell.attribute & 0x0F];
      const bool hidden = (cell.attribute & 0x80) && !blinkOn;
      const Colour& fg = hidden ? bg : ink;
      const bool withCursor = cursorOn && column + 1 == m.cursorColumn && row + 1 == m.cursorRow;
      const auto& glyph = fontGlyphs[cell.character];
      const bool lineDrawing = cell.character >= 0xC0 && cell.character <= 0xDF;
      Out* cellStart = pixels + static_cast<size_t>(row) * cellHeight * rowStride +
                       static_cast<size_t>(column) * cellWidth * perPixel;
      for (int gy = 0; gy < cellHeight; ++gy) {
        Out* out = cellStart + gy * rowStride;
        if (withCursor && gy >= 14) {
          putGlyphRow(out, 0x1FF, ink, bg);  // the typing cursor, never hidden by blink
          continue;
        }
        const unsigned bits = glyph[gy];
        const unsigned ninth = lineDrawing ? (bits & 1u) : 0u;
        putGlyphRow(out, bits << 1 | ninth, fg, bg);
      }
    }
  }
}

// The font's glyph rows as masks of nine pixels, bit k the k-th pixel from the left, the ninth
// column joined for the line-drawing characters; made once.
using GlyphMasks = std::array<std::array<uint16_t, cellHeight>, 256>;
const GlyphMasks& glyphMasks() {
  static const GlyphMasks masks = [] {
    GlyphMasks m{};
    for (int c = 0; c < 256; ++c) {
      const bool lineDrawing = c >= 0xC0 && c <= 0xDF;
      for (int gy = 0; gy < cellHeight; ++gy) {
        const unsigned bits = fontGlyphs[c][gy];
        const unsigned bits9 = bits << 1 | (lineDrawing ? (bits & 1u) : 0u);
        unsigned mask = 0;
        for (int k = 0; k < cellWidth; ++k) mask |= ((bits9 >> (8 - k)) & 1u) << k;
        m[c][gy] = static_cast<uint16_t>(mask);
      }
    }
    return m;
  }();
  return masks;
}

// All ones for each pixel of a glyph row's first eight that shows the ink: one row of eight
// words for each mask of eight pixels; made once.
using PixelMasks = std::array<std::array<uint32_t, 8>, 256>;
const PixelMasks& pixelMasks() {
  static const PixelMasks masks = [] {
    PixelMasks m{};
    for (unsigned bits = 0; bits < 256; ++bits) {
      for (unsigned k = 0; k < 8; ++k) m[bits][k] = (bits >> k) & 1u ? ~0u : 0u;
    }
    return m;
  }();
  return masks;
}

// A cell's colours and rows as the 32-bit forms paint them.
struct TextCell {
  uint32_t ink;  // the foreground, also when blinking hides it
  uint32_t fg;   // the foreground as shown
  uint32_t bg;
  const std::array<uint16_t, cellHeight>* rows;
  bool withCursor;
};

// The cell at row, column as the 32-bit forms paint it.
inline TextCell textCell(const Machine& m, const GlyphMasks& glyphs, int row, int column,
                         const std::array<uint32_t, 16>& colours, bool blinkOn, bool cursorOn) {
  const Cell& cell = m.cells[row * textColumns + column];
  const uint32_t bg = colours[(cell.attribute >> 4) & 7];
  const uint32_t ink = colours[cell.attribute & 0x0F];
  const bool hidden = (cell.attribute & 0x80) && !blinkOn;
  const bool withCursor = cursorOn && column + 1 == m.cursorColumn && row + 1 == m.cursorRow;
  return {ink, hidden ? bg : ink, bg, &glyphs[cell.character], withCursor};
}

// The text screen as 32-bit pixels: each glyph row's pixels from its mask, the ink where a bit
// is set (bg ^ (mask & (fg ^ bg))).
void paintTextXrgb(uint32_t* pixels, size_t rowStride, const std::array<uint32_t, 16>& colours,
                   bool blinkOn, bool cursorOn) {
  const Machine& m = machine();
  const GlyphMasks& glyphs = glyphMasks();
  const PixelMasks& eight = pixelMasks();
  for (int row = 0; row < textRows; ++row) {
    for (int column = 0; column < textColumns; ++column) {
      const TextCell c = textCell(m, glyphs, row, column, colours, blinkOn, cursorOn);
      uint32_t* out = pixels + static_cast<size_t>(row) * cellHeight * rowStride +
                      static_cast<size_t>(column) * cellWidth;
      for (int gy = 0; gy < cellHeight; ++gy, out += rowStride) {
        const bool cursorRow = c.withCursor && gy >= 14;  // never hidden by blink
        const unsigned mask = cursorRow ? 0x1FFu : (*c.rows)[gy];
        const uint32_t fg = cursorRow ? c.ink : c.fg;
        const uint32_t flip = fg ^ c.bg;
        const std::array<uint32_t, 8>& on = eight[mask & 0xFF];
        VX_INDEPENDENT
        for (int k = 0; k < 8; ++k) out[k] = c.bg ^ (on[k] & flip);
        out[8] = mask & 0x100u ? fg : c.bg;
      }
    }
  }
}

#if VX_VBMI_KERNEL
// The same with AVX-512, a row of pixels at a time in blends of sixteen pixels by sixteen bits of
// the row's mask (no store writes a pixel twice). A text row's masks are made first, the sixteen
// glyph rows side by side in the lanes of one vector: each cell's nine bits shifted to its place
// in 32-bit words of the row. Every sixteen cells (144 pixels, nine vectors) the cells' colours
// fall into the lanes alike: a permute by a fixed table puts each pixel's colour in its lane.
VX_VBMI_TARGET void paintTextXrgbAvx512(uint32_t* pixels, size_t rowStride,
                                        const std::array<uint32_t, 16>& colours, bool blinkOn,
                                        bool cursorOn) {
  constexpr int vectors = textColumns * cellWidth / 16;  // 45 a row of pixels
  constexpr int words = (textColumns * cellWidth + 31) / 32;
  static_assert(textColumns % 16 == 0 && textColumns * cellWidth % 16 == 0);
  alignas(64) static constexpr auto cellOfLane = [] {
    std::array<std::array<uint32_t, 16>, cellWidth> lanes{};
    for (int j = 0; j < cellWidth; ++j) {
      for (int k = 0; k < 16; ++k) lanes[j][k] = static_cast<uint32_t>((16 * j + k) / cellWidth);
    }
    return lanes;
  }();
  const Machine& m = machine();
  const GlyphMasks& glyphs = glyphMasks();
  alignas(64) uint32_t bits[words][cellHeight];  // bits[w][gy]: pixels 32 w .. 32 w + 31
  alignas(64) uint32_t fgOf[textColumns], bgOf[textColumns];
  __m512i fgLanes[vectors], bgLanes[vectors];
  for (int row = 0; row < textRows; ++row) {
    const Cell* cells = &m.cells[row * textColumns];
    for (int column = 0; column < textColumns; ++column) {
      const TextCell c = textCell(m, glyphs, row, column, colours, blinkOn, false);
      fgOf[column] = c.fg;
      bgOf[column] = c.bg;
    }
    for (int block = 0; block < textColumns / 16; ++block) {
      const __m512i fg = _mm512_load_si512(fgOf + 16 * block);
      const __m512i bg = _mm512_load_si512(bgOf + 16 * block);
      for (int j = 0; j < cellWidth; ++j) {
        const __m512i lanes = _mm512_load_si512(cellOfLane[j].data());
        fgLanes[cellWidth * block + j] = _mm512_maskz_permutexvar_epi32(0xFFFF, lanes, fg);
        bgLanes[cellWidth * block + j] = _mm512_maskz_permutexvar_epi32(0xFFFF, lanes, bg);
      }
    }
    __m512i word = _mm512_setzero_si512(), next = word;
    int w = 0;
    for (int column = 0; column < textColumns; ++column) {
      const int at = column * cellWidth;
      if (at / 32 != w) {
        _mm512_store_si512(bits[w], word);
        word = next;
        next = _mm512_setzero_si512();
        w = at / 32;
      }
      const __m512i mask = _mm512_maskz_cvtepu16_epi32(
          0xFFFF, _mm256_loadu_si256(
                      reinterpret_cast<const __m256i*>(glyphs[cells[column].character].data())));
      word =
          _mm512_or_si512(word, _mm512_maskz_sll_epi32(0xFFFF, mask, _mm_cvtsi32_si128(at % 32)));
      if (at % 32 > 32 - cellWidth) {
        next = _mm512_or_si512(
            next, _mm512_maskz_srl_epi32(0xFFFF, mask, _mm_cvtsi32_si128(32 - at % 32)));
      }
    }
    _mm512_store_si512(bits[w], word);
    uint32_t* line = pixels + static_cast<size_t>(row) * cellHeight * rowStride;
    for (int gy = 0; gy < cellHeight; ++gy, line += rowStride) {
      // Two vectors from each word of the mask (the last word holds one).
      uint32_t* out = line;
      for (int pair = 0; pair < vectors / 2; ++pair, out += 32) {
        const uint32_t both = bits[pair][gy];
        _mm512_storeu_si512(out, _mm512_mask_blend_epi32(static_cast<__mmask16>(both),
                                                         bgLanes[2 * pair], fgLanes[2 * pair]));
        _mm512_storeu_si512(out + 16,
                            _mm512_mask_blend_epi32(static_cast<__mmask16>(both >> 16),
                                                    bgLanes[2 * pair + 1], fgLanes[2 * pair + 1]));
      }
      if constexpr (vectors % 2 == 1) {
        _mm512_storeu_si512(out,
                            _mm512_mask_blend_epi32(static_cast<__mmask16>(bits[words - 1][gy]),
                                                    bgLanes[vectors - 1], fgLanes[vectors - 1]));
      }
    }
    if (cursorOn && m.cursorRow == row + 1 && m.cursorColumn >= 1 &&
        m.cursorColumn <= textColumns) {
      // The typing cursor, never hidden by blink.
      const uint32_t ink = textCell(m, glyphs, row, m.cursorColumn - 1, colours, true, true).ink;
      for (int gy = 14; gy < cellHeight; ++gy) {
        std::fill_n(line - (cellHeight - gy) * rowStride + (m.cursorColumn - 1) * cellWidth,
                    cellWidth, ink);
      }
    }
  }
}
#endif

RgbImage renderText(bool blinkOn, bool cursorOn) {
  std::array<Rgb, 16> colours{};
  for (int c = 0; c < 16; ++c) colours[c] = rgbOf(vgaDefaultPalette() + c * 3);
  RgbImage image{textColumns * cellWidth, textRows * cellHeight, {}};
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  paintText(image.rgb.data(), static_cast<size_t>(image.width) * 3, colours, blinkOn, cursorOn);
  return image;
}

RgbImage renderGraphics() {
  const Machine& m = machine();
  std::array<Rgb, 256> colours{};
  for (int c = 0; c < 256; ++c) colours[c] = rgbOf(m.dac.data() + c * 3);
  RgbImage image{320, 200, {}};
  image.rgb.resize(320 * 200 * 3);
  uint8_t* out = image.rgb.data();
  for (const uint8_t index : m.frameBuffer) out = putPixel(out, colours[index]);
  return image;
}

// The frame buffer through the DAC. Eight indices from one load, each taken by its own shift of
// one half: no lookup waits on another's shift (bench/present_bench: 28 times a 64000-byte copy,
// against 36 for one chain of shifts through the eight and 52 for three-byte pixels).
#if VX_VBMI_KERNEL
// Each channel's 256 values in four 64-byte tables; a pixel's index picks one of the first two
// with bit 6 and one of the last two alike, bit 7 between those. The bytes are then interleaved
// into pixels (blue, green, red, 0), which the unpacks leave in 16-pixel quarters of each
// 64-pixel run, put back in order by lane shuffles.
VX_VBMI_TARGET void paintGraphicsXrgbVbmi(uint32_t* pixels, size_t rowStride,
                                          const std::array<uint32_t, 256>& colours,
                                          const uint8_t* in) {
  alignas(64) uint8_t channel[3][256];
  for (int c = 0; c < 256; ++c) {
    channel[0][c] = static_cast<uint8_t>(colours[c]);        // blue
    channel[1][c] = static_cast<uint8_t>(colours[c] >> 8);   // green
    channel[2][c] = static_cast<uint8_t>(colours[c] >> 16);  // red
  }
  __m512i table[3][4];
  for (int k = 0; k < 3; ++k) {
    for (int q = 0; q < 4; ++q) table[k][q] = _mm512_load_si512(channel[k] + q * 64);
  }
  const __m512i zero = _mm512_setzero_si512();
  for (int y = 0; y < 200; ++y, in += 320, pixels += rowStride) {
    for (int x = 0; x < 320; x += 64) {
      const __m512i index = _mm512_loadu_si512(in + x);
      const __mmask64 upper = _mm512_movepi8_mask(index);
      __m512i value[3];
      for (int k = 0; k < 3; ++k) {
        const __m512i low = _mm512_permutex2var_epi8(table[k][0], index, table[k][1]);
        const __m512i high = _mm512_permutex2var_epi8(table[k][2], index, table[k][3]);
        value[k] = _mm512_mask_blend_epi8(upper, low, high);
      }
      const __m512i bgLow = _mm512_unpacklo_epi8(value[0], value[1]);
      const __m512i bgHigh = _mm512_unpackhi_epi8(value[0], value[1]);
      const __m512i r0Low = _mm512_unpacklo_epi8(value[2], zero);
      const __m512i r0High = _mm512_unpackhi_epi8(value[2], zero);
      // p[i], lane L: the pixels 16 L + 4 i .. 16 L + 4 i + 3. (The lane shuffles are the
      // zero-masking ones with every lane kept: GCC 12 takes the plain one's undefined source
      // for an uninitialized variable.)
      const __m512i p0 = _mm512_unpacklo_epi16(bgLow, r0Low);
      const __m512i p1 = _mm512_unpackhi_epi16(bgLow, r0Low);
      const __m512i p2 = _mm512_unpacklo_epi16(bgHigh, r0High);
      const __m512i p3 = _mm512_unpackhi_epi16(bgHigh, r0High);
      const __m512i t0 = _mm512_maskz_shuffle_i64x2(0xFF, p0, p1, 0x44);  // p0.0 p0.1 p1.0 p1.1
      const __m512i t1 = _mm512_maskz_shuffle_i64x2(0xFF, p2, p3, 0x44);
      const __m512i t2 = _mm512_maskz_shuffle_i64x2(0xFF, p0, p1, 0xEE);  // p0.2 p0.3 p1.2 p1.3
      const __m512i t3 = _mm512_maskz_shuffle_i64x2(0xFF, p2, p3, 0xEE);
      uint32_t* out = pixels + x;
      _mm512_storeu_si512(out, _mm512_maskz_shuffle_i64x2(0xFF, t0, t1, 0x88));
      _mm512_storeu_si512(out + 16, _mm512_maskz_shuffle_i64x2(0xFF, t0, t1, 0xDD));
      _mm512_storeu_si512(out + 32, _mm512_maskz_shuffle_i64x2(0xFF, t2, t3, 0x88));
      _mm512_storeu_si512(out + 48, _mm512_maskz_shuffle_i64x2(0xFF, t2, t3, 0xDD));
    }
  }
}
#endif

void paintGraphicsXrgb(uint32_t* pixels, size_t rowStride) {
  const Machine& m = machine();
  std::array<uint32_t, 256> colours{};
  for (int c = 0; c < 256; ++c) colours[c] = xrgbOf(m.dac.data() + c * 3);
  const uint8_t* in = m.frameBuffer.data();
#if VX_VBMI_KERNEL
  if (newerKernelsAllowed && processorHasVbmi()) {
    paintGraphicsXrgbVbmi(pixels, rowStride, colours, in);
    return;
  }
#endif
  for (int y = 0; y < 200; ++y, in += 320, pixels += rowStride) {
    for (int x = 0; x < 320; x += 8) {
      uint64_t eight = 0;
      std::memcpy(&eight, in + x, sizeof eight);
      if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
      const uint32_t first = static_cast<uint32_t>(eight);
      const uint32_t second = static_cast<uint32_t>(eight >> 32);
      uint32_t* out = pixels + x;
      out[0] = colours[first & 0xFF];
      out[1] = colours[(first >> 8) & 0xFF];
      out[2] = colours[(first >> 16) & 0xFF];
      out[3] = colours[first >> 24];
      out[4] = colours[second & 0xFF];
      out[5] = colours[(second >> 8) & 0xFF];
      out[6] = colours[(second >> 16) & 0xFF];
      out[7] = colours[second >> 24];
    }
  }
}

}  // namespace

RgbImage renderScreen(bool blinkOn, bool cursorOn) {
  return machine().mode == VideoMode::graphics ? renderGraphics() : renderText(blinkOn, cursorOn);
}

ScreenSize screenSize() {
  if (machine().mode == VideoMode::graphics) return {320, 200};
  return {textColumns * cellWidth, textRows * cellHeight};
}

void renderScreenXrgb(uint32_t* pixels, size_t pitch, bool blinkOn, bool cursorOn) {
  const size_t rowStride = pitch / sizeof(uint32_t);
  if (machine().mode == VideoMode::graphics) {
    paintGraphicsXrgb(pixels, rowStride);
    return;
  }
  std::array<uint32_t, 16> colours{};
  for (int c = 0; c < 16; ++c) colours[c] = xrgbOf(vgaDefaultPalette() + c * 3);
#if VX_VBMI_KERNEL
  if (newerKernelsAllowed && processorHasVbmi()) {
    paintTextXrgbAvx512(pixels, rowStride, colours, blinkOn, cursorOn);
    return;
  }
#endif
  paintTextXrgb(pixels, rowStride, colours, blinkOn, cursorOn);
}

std::vector<uint8_t> dumpVga() {
  const Machine& m = machine();
  std::vector<uint8_t> bytes(m.frameBuffer.begin(), m.frameBuffer.end());
  bytes.insert(bytes.end(), m.dac.begin(), m.dac.end());
  return bytes;
}

std::string dumpText() {
  const Machine& m = machine();
  std::string text;
  for (int row = 0; row < textRows; ++row) {
    for (int column = 0; column < textColumns; ++column) {
      text += cp437ToUtf8(m.cells[row * textColumns + column].character);
    }
    text.push_back('\n');
  }
  return text;
}

std::vector<uint8_t> dumpCells() {
  const Machine& m = machine();
  std::vector<uint8_t> bytes;
  bytes.reserve(m.cells.size() * 2);
  for (const Cell& cell : m.cells) {
    bytes.push_back(cell.character);
    bytes.push_back(cell.attribute);
  }
  return bytes;
}

std::string finalTextScreen() {
  const Machine& m = machine();
  int lastRow = 0;
  for (int row = 1; row <= textRows; ++row) {
    for (int column = 0; column < textColumns; ++column) {
      if (!isBlankCell(m.cells[(row - 1) * textColumns + column])) lastRow = row;
    }
  }
  std::string text;
  for (int row = 0; row < lastRow; ++row) {
    int end = textColumns;
    while (end > 0 && isBlankCell(m.cells[row * textColumns + end - 1])) --end;
    for (int column = 0; column < end; ++column) {
      text += cp437ToUtf8(m.cells[row * textColumns + column].character);
    }
    text.push_back('\n');
  }
  return text;
}

std::string cp437ToUtf8(uint8_t character) {
  std::string out;
  appendUtf8(out, cp437Table[character]);
  return out;
}

std::string textToUtf8(const Text& text) {
  size_t at = 0;
  uint32_t codePoint = 0;
  while (at < text.size()) {
    if (!decodeUtf8At(text, at, codePoint)) {
      std::string converted;
      for (const char c : text) converted += cp437ToUtf8(static_cast<uint8_t>(c));
      return converted;
    }
  }
  return text;
}

uint8_t unicodeToCp437(uint32_t codePoint) {
  const auto& map = unicodeMap();
  const auto found = map.find(codePoint);
  return found == map.end() ? 0 : found->second;
}

}  // namespace vx
