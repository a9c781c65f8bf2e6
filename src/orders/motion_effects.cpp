// motion_effects.cpp -- the scrolls, the colour rotations on the plane, random noise, zoom and
// R-zoom, the composites built on the filters, the two pulls back to the start image and no
// operation. None of these has a chain from pixel to pixel, so each runs sixteen pixels at a time.
#include <algorithm>
#include <cstring>

#include "core/simd.h"
#include "orders/effects.h"
#include "orders/effects_reference.h"
#include "orders/random_ahead.h"
#include "state/random.h"
#include "state/state.h"

#if VX_SSE2
#include <emmintrin.h>
#endif

namespace vx {

namespace {

constexpr int width = planeWidth;

bool windowIsEmpty(const WorkWindow& w) {
  return w.xStart > w.xEnd || w.yStart > w.yEnd;
}

#if VX_SSE2
inline __m128i load16(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store16(uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
#endif

// Applies a byte map to every window pixel: vector(p, y, x) handles the 16 pixels from plane
// offset p (at column x of row y), scalar(p, y, x) one; each pixel is handled exactly once, and
// scalar() touches only its own pixel. The portable form takes scalar() for every pixel, built
// with GCC in independent loops of 16, two of them a turn. The simd form takes Blocks blocks of
// 16 a turn of its loop: a short loop of one block ran up to a third slower by where it lay in
// the code, which moves with any change elsewhere in the program (on AMD Zen 4 Lead back
// proportional took 2.9 or 3.8 us a frame, the same instructions, by their place alone): the two
// lead-backs take two blocks a turn, which run as fast wherever they lie. The other maps keep one
// block a turn: two made the colour rotations' add slower where they lay (0.7 -> 1.0 us).
template <Form F, int Blocks = 1, class Vector, class Scalar>
void mapWindow(Vector vector, Scalar scalar) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  const int n = w.xEnd - w.xStart + 1;
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    const int offset = y * width + w.xStart;
    int i = 0;
    if constexpr (F == Form::simd) {
      for (; Blocks == 2 && i + 32 <= n; i += 32) {
        vector(offset + i, y, w.xStart + i);
        vector(offset + i + 16, y, w.xStart + i + 16);
      }
      for (; i + 16 <= n; i += 16) vector(offset + i, y, w.xStart + i);
    } else {
      (void)vector;
    }
#pragma GCC unroll 2
    for (; inChunksOf16<F> && i + 16 <= n; i += 16) {  // two blocks a turn
      VX_INDEPENDENT
      for (int k = 0; k < 16; ++k) scalar(offset + i + k, y, w.xStart + i + k);
    }
    for (; i < n; ++i) scalar(offset + i, y, w.xStart + i);
  }
}

template <Form F>
void addToWindowIn(PlanePtr plane, uint8_t amount) {
  mapWindow<F>(
      [&](int p, int, int) {
#if VX_SSE2
        store16(plane + p,
                _mm_add_epi8(load16(plane + p), _mm_set1_epi8(static_cast<char>(amount))));
#else
        (void)p;
#endif
      },
      [&](int p, int, int) { plane[p] = static_cast<uint8_t>(plane[p] + amount); });
}

void addToWindow(PlanePtr plane, uint8_t amount) {
  inCurrentForm([&](auto form) { addToWindowIn<form>(plane, amount); });
}

// Row toRow of the window takes the columns x..x+n-1 of row fromRow.
void copyRowSegment(PlanePtr plane, int toRow, int fromRow, int x, int n) {
  std::memcpy(plane + toRow * width + x, plane + fromRow * width + x, static_cast<size_t>(n));
}

}  // namespace

// "Scroll Left" moves the picture towards higher x; each row rotates by one within the window.
void scrollLeft(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  const size_t n = static_cast<size_t>(w.xEnd - w.xStart);
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    uint8_t* row = plane + y * width + w.xStart;
    const uint8_t carried = row[n];
    std::memmove(row + 1, row, n);
    row[0] = carried;
  }
}

void scrollRight(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  const size_t n = static_cast<size_t>(w.xEnd - w.xStart);
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    uint8_t* row = plane + y * width + w.xStart;
    const uint8_t carried = row[0];
    std::memmove(row, row + 1, n);
    row[n] = carried;
  }
}

// "Scroll Down" moves the picture towards lower y: every row takes the one below it, the last
// row the saved first one.
void scrollDown(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  const int n = w.xEnd - w.xStart + 1;
  uint8_t carried[width];
  std::memcpy(carried, plane + w.yStart * width + w.xStart, static_cast<size_t>(n));
  for (int y = w.yStart; y < w.yEnd; ++y) copyRowSegment(plane, y, y + 1, w.xStart, n);
  std::memcpy(plane + w.yEnd * width + w.xStart, carried, static_cast<size_t>(n));
}

void scrollUp(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  const int n = w.xEnd - w.xStart + 1;
  uint8_t carried[width];
  std::memcpy(carried, plane + w.yEnd * width + w.xStart, static_cast<size_t>(n));
  for (int y = w.yEnd; y > w.yStart; --y) copyRowSegment(plane, y, y - 1, w.xStart, n);
  std::memcpy(plane + w.yStart * width + w.xStart, carried, static_cast<size_t>(n));
}

void colorRotationUp(PlanePtr plane) {
  addToWindow(plane, 1);
}
void colorRotationDown(PlanePtr plane) {
  addToWindow(plane, 255);
}  // -1 modulo 256

// +1 where x + y is even: the mask of a chunk alternates 1, 0 from its first column's parity.
void gridColorRotationUp(PlanePtr plane) {
  inCurrentForm([&](auto form) {
    mapWindow<form>(
        [&](int p, int y, int x) {
#if VX_SSE2
          const __m128i evenFirst = _mm_set1_epi16(0x0001);  // bytes 1, 0, 1, 0, ...
          const __m128i step = (x + y) % 2 == 0 ? evenFirst : _mm_slli_epi16(evenFirst, 8);
          store16(plane + p, _mm_add_epi8(load16(plane + p), step));
#else
          (void)p, (void)y, (void)x;
#endif
        },
        [&](int p, int y, int x) {
          if ((x + y) % 2 == 0) plane[p] = static_cast<uint8_t>(plane[p] + 1);
        });
  });
}

namespace {

// One draw of random(5) per pixel in processing order: the window's draws are one run of the
// generator, made ahead in batches of whole groups of eight (a batch serves several rows; what a
// row leaves of it moves to the front for the rows after).
template <Form F>
void addRandomValuesPass(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  const int n = w.xEnd - w.xStart + 1;
  const int total = n * (w.yEnd - w.yStart + 1);
  constexpr int batch = 2048;
  alignas(16) uint8_t draws[batch + width + 16];
  RandomRun<F> run(5);
  int first = 0;  // the draw at draws[0]
  int made = 0;   // draws made so far
  for (int y = w.yStart, at = 0; y <= w.yEnd; ++y, at += n) {
    if (at + n > made) {
      std::memmove(draws, draws + (at - first), static_cast<size_t>(made - at));
      first = at;
      const int groups = (std::min(total, first + batch) - made + 7) / 8;
      run.produce(draws + (made - first), groups);
      made += 8 * groups;
    }
    const uint8_t* rowDraws = draws + (at - first);
    uint8_t* row = plane + y * width + w.xStart;
    int i = 0;
#if VX_SSE2
    const __m128i minusTwo = _mm_set1_epi8(-2);
    for (; F == Form::simd && i + 16 <= n; i += 16) {
      store16(row + i, _mm_add_epi8(load16(row + i), _mm_add_epi8(load16(rowDraws + i), minusTwo)));
    }
#endif
    for (; inChunksOf16<F> && i + 16 <= n; i += 16) {
      VX_INDEPENDENT
      for (int k = 0; k < 16; ++k) {
        row[i + k] = static_cast<uint8_t>(row[i + k] + rowDraws[i + k] - 2);
      }
    }
    for (; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + rowDraws[i] - 2);
  }
  run.finish(total);
}

// Every source pixel of the middle becomes a 2 x 2 block from the window's top-left corner.
// A window one row high (or one column wide) takes its source from the row below (the column to
// the right), which for the plane's last row lies outside it: such windows take the plain form.
template <Form F>
void zoomPass(PlanePtr plane) {
  const WorkWindow win = state.workWindow;
  if (windowIsEmpty(win)) return;
  const int w = win.xEnd - win.xStart;
  const int h = win.yEnd - win.yStart;
  if (w == 0 || h == 0) {
    reference::zoom(plane);
    return;
  }
  const int ox = win.xStart + w / 4 + 1;
  const int oy = win.yStart + h / 4 + 1;
  uint8_t* scratch = state.scratchPlane;
  std::memcpy(scratch, plane, planeSize);
  const int n = w + 1;
  for (int j = 0; j <= h; ++j) {
    const uint8_t* src = plane + (oy + j / 2) * width + ox;
    uint8_t* dst = scratch + (win.yStart + j) * width + win.xStart;
    if (j % 2 == 1) {
      std::memcpy(dst, dst - width, static_cast<size_t>(n));  // the same source row as above
      continue;
    }
    int i = 0;
#if VX_SSE2
    for (; F == Form::simd && i + 32 <= n; i += 32) {
      const __m128i s = load16(src + i / 2);
      store16(dst + i, _mm_unpacklo_epi8(s, s));
      store16(dst + i + 16, _mm_unpackhi_epi8(s, s));
    }
#endif
    for (; F == Form::portable && i + 32 <= n; i += 32) {
      VX_INDEPENDENT
      for (int k = 0; k < 16; ++k) dst[i + 2 * k] = dst[i + 2 * k + 1] = src[i / 2 + k];
    }
    for (; i < n; ++i) dst[i] = src[i / 2];
  }
  std::memcpy(plane, scratch, planeSize);
}

}  // namespace

void addRandomValues(PlanePtr plane) {
  inCurrentForm([&](auto form) { addRandomValuesPass<form>(plane); });
}

void zoom(PlanePtr plane) {
  inCurrentForm([&](auto form) { zoomPass<form>(plane); });
}

// The composites, on the steps of this form.
#include "orders/composites.h"

void noOperation(PlanePtr) {}

// One step towards the start value: p - (p > s) + (p < s), the compare masks being 0 or -1.
void leadBackStepwise(PlanePtr plane) {
  const uint8_t* start = state.startPlane;
  inCurrentForm([&](auto form) {
    mapWindow<form, 2>(
        [&](int p, int, int) {
#if VX_SSE2
          const __m128i v = load16(plane + p), s = load16(start + p);
          const __m128i below =
              _mm_xor_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, s), v), _mm_set1_epi8(-1));
          const __m128i above =
              _mm_xor_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, s), v), _mm_set1_epi8(-1));
          store16(plane + p, _mm_add_epi8(_mm_sub_epi8(v, below), above));
#else
          (void)p;
#endif
        },
        [&](int p, int, int) {
          const uint8_t v = plane[p], s = start[p];
          plane[p] = static_cast<uint8_t>(v + (v < s) - (v > s));
        });
  });
}

// p + floor((s - p) / 16). The fast form stays in bytes: avg(s, 255 - p) = floor((s - p) / 2) +
// 128, avg(h, 127) = floor((h - 128) / 2) + 128 halves that again (floors of halves nest), and the
// last + 128 is an xor: eight operations on 16 pixels where widening to 16 bits took fourteen.
void leadBackProportional(PlanePtr plane) {
  const uint8_t* start = state.startPlane;
  inCurrentForm([&](auto form) {
    mapWindow<form, 2>(
        [&](int p, int, int) {
#if VX_SSE2
          const __m128i v = load16(plane + p), s = load16(start + p);
          const __m128i half = _mm_set1_epi8(127);
          __m128i h = _mm_avg_epu8(s, _mm_xor_si128(v, _mm_set1_epi8(-1)));
          h = _mm_avg_epu8(_mm_avg_epu8(_mm_avg_epu8(h, half), half), half);
          store16(plane + p, _mm_add_epi8(v, _mm_xor_si128(h, _mm_set1_epi8(-128))));
#else
          (void)p;
#endif
        },
        [&](int p, int, int) {
          const int d = start[p] - plane[p];
          plane[p] = static_cast<uint8_t>(plane[p] + (d >> 4));  // >> of a negative int floors
        });
  });
}

}  // namespace vx
