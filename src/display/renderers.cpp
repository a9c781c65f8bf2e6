// renderers.cpp -- the six display modes, the voxel camera and the mouse influence.
// Every renderer but render2D builds its picture in scratchPlane and ends with one block
// copy of it; the two voxel views also move the camera and apply the button effects.
#include "display/renderers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/simd.h"
#include "display/render_kernels.h"
#include "pc/mouse.h"
#include "pc/vga.h"
#include "state/planes.h"
#include "state/state.h"

#if VX_SSE2
#include <emmintrin.h>
#endif
#if VX_SSSE3_KERNEL
#include <tmmintrin.h>
#endif

namespace vx {

namespace {

// The camera range that keeps the viewed patch (40 x 40 from row cameraY + 40) and the
// button-effect window (41 x 41) inside the plane.
constexpr int cameraXMax = planeWidth - 41;   // 279
constexpr int cameraYMax = planeHeight - 81;  // 119

// Holds the camera inside the plane. A value that has wrapped below 0 (read as a signed
// 16-bit number) stops at 0, one past the far edge at the maximum.
void holdCameraInPlane() {
  auto hold = [](uint16_t& v, int max) {
    const int s = static_cast<int16_t>(v);
    v = static_cast<uint16_t>(std::clamp(s, 0, max));
  };
  hold(state.cameraX, cameraXMax);
  hold(state.cameraY, cameraYMax);
}

void moveCamera() {
  if (state.voxelMoving) driftCamera();
  if (state.mouseInfluence) applyMouseInfluence();
}

// Columns x1..x2, rows y1..y2 of scratchPlane (inclusive) set to colour, rows outer.
inline void fillRect(int x1, int y1, int x2, int y2, uint8_t colour) {
  PlanePtr s = state.scratchPlane;
  if (x2 - x1 == 7) {
    // The voxel spans are 8 columns wide: one 8-byte store per row.
    const uint64_t pattern = colour * 0x0101010101010101ull;
    for (int y = y1; y <= y2; ++y) std::memcpy(s + y * planeWidth + x1, &pattern, 8);
    return;
  }
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) s[y * planeWidth + x] = colour;
}

// The voxel landscape of one renderer: heightOf maps a sample to h, drawn decides whether a
// sample that rises above the last drawn one is drawn.
template <typename HeightOf, typename Drawn>
void drawVoxelColumns(PlanePtr plane, HeightOf heightOf, Drawn drawn) {
  const uint8_t* patch = plane + state.cameraY * planeWidth + state.cameraX;
  for (int i = 0; i < 40; ++i) {
    const uint8_t* sample = patch + i;
    int16_t last = static_cast<int16_t>(heightOf(sample[79 * planeWidth]) - 2 * 79);
    for (int n = 78; n >= 40; --n) {
      const uint8_t p = sample[n * planeWidth];
      const int16_t h = static_cast<int16_t>(heightOf(p) - 2 * n);
      if (h > last && drawn(h)) {
        // Rows below 199 do not exist: a span reaching past the plane is cut at its last row.
        fillRect(8 * i, 50 - h, 8 * i + 7, std::min(50 - last, planeHeight - 1), p);
        last = h;
      }
    }
  }
}

}  // namespace

void render2D(PlanePtr plane) {
  writeFrameBuffer(plane);
}

void fillScratchRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
  fillRect(x1, y1, x2, y2, colour);
}

void driftCamera() {
  const WorkWindow& w = state.workWindow;
  state.cameraX = static_cast<uint16_t>(state.cameraX + (state.cameraXForward ? 1 : -1));
  state.cameraY = static_cast<uint16_t>(state.cameraY + (state.cameraYForward ? 1 : -1));
  // A step past the plane's edge (possible after the mouse left the camera at an edge) is
  // taken back before the turn checks, so the camera turns there instead of wrapping.
  holdCameraInPlane();
  if (state.cameraX <= w.xStart)
    state.cameraXForward = true;
  else if (static_cast<uint16_t>(w.xEnd - 40) <= state.cameraX)
    state.cameraXForward = false;
  if (state.cameraY <= w.yStart)
    state.cameraYForward = true;
  else if (static_cast<uint16_t>(w.yEnd - 80) <= state.cameraY)
    state.cameraYForward = false;
}

void applyMouseInfluence() {
  int16_t cx = 0;
  int16_t dx = 0;
  mouseReadMotion(cx, dx);
  // An arithmetic shift: -1..-7 mickeys move by -1, +1..+7 not at all; no remainder is kept.
  state.cameraX = static_cast<uint16_t>(state.cameraX + (cx >> 3));
  state.cameraY = static_cast<uint16_t>(state.cameraY + (dx >> 3));
  holdCameraInPlane();
  const uint16_t buttons = mouseButtonState();
  if (buttons == 1) applyButtonEffect(state.leftButtonEffect);
  if (buttons == 2) applyButtonEffect(state.rightButtonEffect);
}

void applyButtonEffect(EffectProc effect) {
  if (!effect) return;  // a button bound to an order without an effect does nothing
  const WorkWindow saved = state.workWindow;
  state.workWindow = {state.cameraX, static_cast<uint16_t>(state.cameraY + 40),
                      static_cast<uint16_t>(state.cameraX + 40),
                      static_cast<uint16_t>(state.cameraY + 80)};
  effect(state.workPlane);
  state.workWindow = saved;
}

void renderVoxel(PlanePtr plane) {
  clearPlane(state.scratchPlane);
  moveCamera();
  drawVoxelColumns(
      plane, [](uint8_t p) { return std::max(p >> 2, 16); }, [](int16_t) { return true; });
  render2D(state.scratchPlane);
}

void renderSteepVoxel(PlanePtr plane) {
  clearPlane(state.scratchPlane);
  moveCamera();
  drawVoxelColumns(
      plane, [](uint8_t p) { return p >> 1; }, [](int16_t h) { return h < 0; });
  render2D(state.scratchPlane);
}

void renderStarView(PlanePtr plane) {
#if VX_SSE2
  if (currentForm() == Form::simd) {
    starViewSse2(plane, state.scratchPlane);
    render2D(state.scratchPlane);
    return;
  }
#endif
  starViewPortable(plane, state.scratchPlane);
  render2D(state.scratchPlane);
}

void renderLineView(PlanePtr plane) {
  PlanePtr s = state.scratchPlane;
  clearPlane(s);
  for (int y = 100; y <= 196; y += 4) {
    const int w = (4 * y + 5) / 10;                // 0.4 y, rounded
    const int k = (2 * planeWidth + w) / (2 * w);  // 320 / w, rounded
    for (int j = 1; j <= w; ++j) {
      const uint8_t p = plane[y * planeWidth + 160 - w / 2 + j];
      // k * j may pass column 319: the dot then lands on the next screen row.
      s[(36 + p / 2) * planeWidth + k * j] = p;
    }
  }
  render2D(s);
}

void renderMagicPicture(PlanePtr) {
  // The depth map is workPlane itself (every caller passes it).
#if VX_SSSE3_KERNEL
  static const bool shuffles = magicPictureSsse3Available();
  if (shuffles && currentForm() == Form::simd) {
    magicPictureSsse3(state.workPlane, state.scratchPlane);
    render2D(state.scratchPlane);
    return;
  }
#endif
  magicPicturePortable(state.workPlane, state.scratchPlane);
  render2D(state.scratchPlane);
}

// The star view as a scatter: one byte store per pixel to the row of its value. The picture
// is built in column blocks that start on a cache line of the picture, 64 columns wide, so
// that a block's 200 rows of picture and plane stay in the first-level cache while the dots
// fall on random rows; each block is cleared just before its dots are set. Values 0 and 200
// have no row: their stores go to row 0, which no other value reaches and which is cleared
// last, so the loop needs no test per pixel. The simd form computes the offsets of the dots
// sixteen at a time and hands them to the stores through registers (a store whose address
// waits on a table load per pixel costs more than the shuffling); the portable form looks
// them up in a table.
namespace {

// The first `width` columns from out set to 0 in all 200 rows, with a width known here, so that
// no call is made per row.
template <int width>
inline void clearColumns(uint8_t* out) {
  for (int y = 0; y < planeHeight; ++y) std::memset(out + y * planeWidth, 0, width);
}

// The end of the block of columns that starts at x0: the first block ends at the picture's
// first cache line, if it starts within one.
inline int starBlockEnd(const uint8_t* picture, int x0) {
  const auto misalignment = static_cast<int>(reinterpret_cast<uintptr_t>(picture) % 64);
  const int lead = ((64 - misalignment) % 64) & ~15;  // width of a first, partial block
  return std::min(planeWidth, x0 == 0 && lead > 0 ? lead : x0 + 64);
}

// Columns x0..x1 - 1 of the picture set to 0 in all rows.
inline void clearStarBlock(uint8_t* picture, int x0, int x1) {
  switch (x1 - x0) {  // a block is 16, 32, 48 or 64 columns wide
    case 16:
      clearColumns<16>(picture + x0);
      break;
    case 32:
      clearColumns<32>(picture + x0);
      break;
    case 48:
      clearColumns<48>(picture + x0);
      break;
    default:
      clearColumns<64>(picture + x0);
      break;
  }
}

// The offset of the dot of value p from its column: row 200 - (p mod 200), row 0 for 0 and 200.
constexpr auto starRowOffset = [] {
  std::array<uint16_t, 256> t{};
  for (int p = 0; p < 256; ++p)
    t[p] = static_cast<uint16_t>(p % 200 == 0 ? 0 : (200 - p % 200) * planeWidth);
  return t;
}();

#if VX_SSE2
// Four dots: offsets as four 16-bit fields, their values as four bytes.
inline void setDots(uint8_t* __restrict out, uint64_t offsets, uint32_t values) {
  out[offsets & 0xFFFF] = static_cast<uint8_t>(values);
  out[(offsets >> 16) & 0xFFFF] = static_cast<uint8_t>(values >> 8);
  out[(offsets >> 32) & 0xFFFF] = static_cast<uint8_t>(values >> 16);
  out[offsets >> 48] = static_cast<uint8_t>(values >> 24);
}
#endif

}  // namespace

#if VX_SSE2
void starViewSse2(const uint8_t* plane, uint8_t* __restrict picture) {
  const __m128i c200 = _mm_set1_epi8(static_cast<char>(200));
  const __m128i zero = _mm_setzero_si128();
  const __m128i rowBytes = _mm_set1_epi16(planeWidth);
  const __m128i columnsLow = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  const __m128i columnsHigh = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
  for (int x0 = 0; x0 < planeWidth;) {
    const int x1 = starBlockEnd(picture, x0);
    clearStarBlock(picture, x0, x1);
    // Rows in order within the block, so that the lower of two pixels on one dot wins.
    for (int y = 0; y < planeHeight; ++y) {
      const uint8_t* in = plane + y * planeWidth;
      for (int x = x0; x < x1; x += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        // p mod 200 as the smaller of p and p - 200 (wrapped), then row 200 - that, 0 for 0.
        const __m128i m = _mm_min_epu8(p, _mm_sub_epi8(p, c200));
        const __m128i row = _mm_andnot_si128(_mm_cmpeq_epi8(m, zero), _mm_sub_epi8(c200, m));
        const __m128i low =
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(row, zero), rowBytes), columnsLow);
        const __m128i high =
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(row, zero), rowBytes), columnsHigh);
        const auto o0 = static_cast<uint64_t>(_mm_cvtsi128_si64(low));
        const auto o1 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(low, low)));
        const auto o2 = static_cast<uint64_t>(_mm_cvtsi128_si64(high));
        const auto o3 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(high, high)));
        const auto v0 = static_cast<uint64_t>(_mm_cvtsi128_si64(p));
        const auto v1 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(p, p)));
        uint8_t* out = picture + x;
        setDots(out, o0, static_cast<uint32_t>(v0));
        setDots(out, o1, static_cast<uint32_t>(v0 >> 32));
        setDots(out, o2, static_cast<uint32_t>(v1));
        setDots(out, o3, static_cast<uint32_t>(v1 >> 32));
      }
    }
    x0 = x1;
  }
  std::memset(picture, 0, planeWidth);
}
#endif

void starViewPortable(const uint8_t* plane, uint8_t* __restrict picture) {
  for (int x0 = 0; x0 < planeWidth;) {
    const int x1 = starBlockEnd(picture, x0);
    clearStarBlock(picture, x0, x1);
    for (int y = 0; y < planeHeight; ++y) {
      const uint8_t* in = plane + y * planeWidth;
      for (int x = x0; x < x1; ++x) picture[starRowOffset[in[x]] + x] = in[x];
    }
    x0 = x1;
  }
  std::memset(picture, 0, planeWidth);
}

namespace {

// 40 - d div 24: how far to the left a pixel with depth sample d repeats (30..40).
constexpr auto repeatOf = [] {
  std::array<uint8_t, 256> t{};
  for (int d = 0; d < 256; ++d) t[d] = static_cast<uint8_t>(40 - d / 24);
  return t;
}();

// Pixels from..planeWidth - 1 of one row, one at a time; the last pixel of the plane is its
// own depth sample.
inline void magicPictureRowTail(const uint8_t* work, uint8_t* picture, int y, int from) {
  const int row = y * planeWidth;
  const int end = y == planeHeight - 1 ? planeWidth - 1 : planeWidth;
  for (int x = from; x < end; ++x)
    picture[row + x] = picture[row + x - repeatOf[work[row + x + 1]]];
  if (end < planeWidth) picture[row + end] = picture[row + end - repeatOf[work[row + end]]];
}

}  // namespace

void magicPicturePortable(const uint8_t* work, uint8_t* picture) {
  for (int y = 0; y < planeHeight; ++y) {
    std::memcpy(picture + y * planeWidth, work + y * planeWidth, 41);
    magicPictureRowTail(work, picture, y, 41);
  }
}

// Sixteen pixels x..x + 15 at a time: each repeats a pixel 30 to 40 columns to its left, so
// all sixteen come from the 26 final bytes x - 40..x - 15. The last three blocks of output
// stay in registers, two byte alignments cut the window into 16-byte halves, and one shuffle
// per half picks the bytes: lane i takes window byte k = i + d div 24 (0..25), from the first
// half when k < 16 and from the second (which starts at window byte 14) when k >= 14.
#if VX_SSSE3_KERNEL
VX_SSSE3_TARGET void magicPictureSsse3(const uint8_t* work, uint8_t* picture) {
  const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i zero = _mm_setzero_si128();
  const __m128i fifteen = _mm_set1_epi8(15);
  const __m128i fourteen = _mm_set1_epi8(14);
  const __m128i divide24 = _mm_set1_epi16(2731);  // (d * 2731) >> 16 == d div 24 for d < 256
  constexpr int blocks = (planeWidth - 41) / 16;  // 17 blocks: columns 41..312
  for (int y = 0; y < planeHeight; ++y) {
    const uint8_t* w = work + y * planeWidth;
    uint8_t* p = picture + y * planeWidth;
    std::memcpy(p, w, 41);
    // Output bytes x - 48..x - 33, x - 32..x - 17 and x - 16..x - 1 for x = 41, taken from the
    // work plane (columns 0..40 are its copy); bytes -7..0 are never picked.
    __m128i back3 = _mm_slli_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 1)), 8);
    __m128i back2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 9));
    __m128i back1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 25));
    for (int b = 0, x = 41; b < blocks; ++b, x += 16) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + x + 1));
      const __m128i qLow = _mm_mulhi_epu16(_mm_unpacklo_epi8(d, zero), divide24);
      const __m128i qHigh = _mm_mulhi_epu16(_mm_unpackhi_epi8(d, zero), divide24);
      const __m128i k = _mm_add_epi8(_mm_packus_epi16(qLow, qHigh), lanes);
      const __m128i first = _mm_alignr_epi8(back2, back3, 8);   // bytes x - 40..x - 25
      const __m128i second = _mm_alignr_epi8(back1, back2, 6);  // bytes x - 26..x - 11
      // A shuffle index with its top bit set gives 0: k >= 16 leaves the first half, k < 14
      // (k - 14 negative) the second.
      const __m128i fromFirst =
          _mm_shuffle_epi8(first, _mm_or_si128(k, _mm_cmpgt_epi8(k, fifteen)));
      const __m128i fromSecond = _mm_shuffle_epi8(second, _mm_sub_epi8(k, fourteen));
      const __m128i out = _mm_or_si128(fromFirst, fromSecond);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x), out);
      back3 = back2;
      back2 = back1;
      back1 = out;
    }
    magicPictureRowTail(work, picture, y, 41 + 16 * blocks);
  }
}

#endif

bool magicPictureSsse3Available() {
#if VX_SSSE3_KERNEL && defined(__SSSE3__)
  return true;
#elif VX_SSSE3_KERNEL
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
#else
  return false;
#endif
}

RendererProc rendererOf(View view) {
  switch (view) {
    case View::flat2D:
      return render2D;
    case View::voxel:
      return renderVoxel;
    case View::lineView:
      return renderLineView;
    case View::magicPicture:
      return renderMagicPicture;
    case View::starView:
      return renderStarView;
    case View::steepVoxel:
      return renderSteepVoxel;
  }
  return render2D;
}

}  // namespace vx
