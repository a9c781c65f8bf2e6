// row_kernels.h -- what the fast forms of the neighbour filters share: the rows around a row (a
// row of zeros outside the plane), the split of a row into its edge columns and its interior,
// blocks of 16 with SIMD beside one position at a time, and the pipeline of a block prepared ahead
// of the chain through the one before.
//
// Each pass keeps the in-place order of effects_reference.cpp: rows top to bottom, columns left
// to right, every value stored at once. A row of the window is split into its edge columns, where
// the linear neighbours wrap onto other rows (columns 0 and 319, or 0..5 and 314..319 for the
// distance-6 plasma) and which take the plain per-pixel rule, and its interior. For the interior,
// everything but the just-written left neighbour is summed ahead of the row with SIMD (the row
// above is final, the row below and the right neighbour are not visited yet), and one scalar chain
// carries the left neighbour from pixel to pixel. A window of whole rows (the big window) is one
// run of bytes instead, with a single chain through all of it (averagingLinear, boardRun,
// destructionLinear). The circuit boards run their chain on bit masks, 64 pixels at a time.
//
// Reads outside the plane (rows -1 and 200, and -6..-1, 200..205) read as 0: such rows are
// replaced by a row of zeros.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/simd.h"
#include "core/types.h"
#include "orders/effects_reference.h"

#if VX_SSE2
#include <emmintrin.h>
#endif

namespace vx::row_kernels {

using reference::at;

inline constexpr int width = planeWidth;
inline constexpr int rowSlack = 32;  // room behind a row for a last block of 16

// Stands for a row above or below the plane.
alignas(16) inline constexpr uint8_t zeroRow[width + rowSlack] = {};

inline const uint8_t* rowOrZero(const uint8_t* plane, int y) {
  return (y >= 0 && y < planeHeight) ? plane + y * width : zeroRow;
}

inline bool windowIsEmpty(const WorkWindow& w) {
  return w.xStart > w.xEnd || w.yStart > w.yEnd;
}

// Runs chunk(i) for i = 0, 16, 32, ... over n positions, the last chunk moved back to end at n;
// short runs (and the portable form) take one(i) per position, built with GCC in independent
// loops of 16. Only for passes whose outputs do not feed their own inputs, since the last chunk
// may repeat positions.
template <Form F, class Chunk, class One>
void forChunks(int n, Chunk chunk, One one) {
  int i = 0;
  if constexpr (F == Form::simd) {
    if (n >= 16) {
      for (; i + 16 <= n; i += 16) chunk(i);
      if (i < n) chunk(n - 16);
      return;
    }
  } else {
    (void)chunk;
  }
  for (; inChunksOf16<F> && i + 16 <= n; i += 16) {
    VX_INDEPENDENT
    for (int k = 0; k < 16; ++k) one(i + k);
  }
  for (; i < n; ++i) one(i);
}

#if VX_SSE2
inline __m128i load16(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store16(uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// 16 bytes widened to two vectors of eight 16-bit sums.
struct Wide {
  __m128i lo, hi;
};
inline Wide widen(__m128i v) {
  const __m128i zero = _mm_setzero_si128();
  return {_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero)};
}
inline Wide operator+(Wide a, Wide b) {
  return {_mm_add_epi16(a.lo, b.lo), _mm_add_epi16(a.hi, b.hi)};
}
template <class... Ptrs>
inline Wide sumOf(const uint8_t* p, Ptrs... ps) {
  Wide s = widen(load16(p));
  ((s = s + widen(load16(ps))), ...);
  return s;
}
inline void storeWide(uint16_t* out, Wide s) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), s.lo);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), s.hi);
}
// Sixteen 16-bit values as 32-bit values shifted left by `shift` (modulo 2^32).
inline void storeScaled(uint32_t* out, Wide s, int shift) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i count = _mm_cvtsi32_si128(shift);
  auto put = [&](int k, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_sll_epi32(v, count));
  };
  put(0, _mm_unpacklo_epi16(s.lo, zero));
  put(4, _mm_unpackhi_epi16(s.lo, zero));
  put(8, _mm_unpacklo_epi16(s.hi, zero));
  put(12, _mm_unpackhi_epi16(s.hi, zero));
}
#endif

// The rows of one pass: the row itself and its neighbours above and below, zero rows outside.
struct Rows {
  uint8_t* mid;
  const uint8_t* up;
  const uint8_t* down;
};
inline Rows rowsAround(PlanePtr plane, int y, int distance) {
  return {plane + y * width, rowOrZero(plane, y - distance), rowOrZero(plane, y + distance)};
}

// Splits columns x0..x1 into a leading edge, an interior a..b where no neighbour of distance
// `reach` wraps onto another row, and a trailing edge; calls edge(x) and interior(a, b) in order.
template <class Edge, class Interior>
void splitRow(int x0, int x1, int reach, Edge edge, Interior interior) {
  const int a = std::max(x0, reach);
  const int b = std::min(x1, width - 1 - reach);
  if (a > b) {
    for (int x = x0; x <= x1; ++x) edge(x);
    return;
  }
  for (int x = x0; x < a; ++x) edge(x);
  interior(a, b);
  for (int x = b + 1; x <= x1; ++x) edge(x);
}

// Runs prepare over positions 0..n-1 a block of 16 ahead of consume(from, to), so that the
// processor overlaps the SIMD preparation of the next block with the chain through this one.
// prepareChunk(i) prepares 16 positions from i, prepareOne(i) one.
template <Form F, class Chunk, class One, class Consume>
void pipelined(int n, Chunk prepareChunk, One prepareOne, Consume consume) {
  const int full = n / 16 * 16;
  auto prepare = [&](int from) {
    if (from + 16 <= full) {
      if constexpr (F == Form::simd) {
        prepareChunk(from);
      } else {
        (void)prepareChunk;
        VX_INDEPENDENT
        for (int i = from; i < from + 16; ++i) prepareOne(i);
      }
    } else {
      for (int i = from; i < n; ++i) prepareOne(i);
    }
  };
  prepare(0);
  for (int from = 0; from < n; from += 16) {
    if (from + 16 < n) prepare(from + 16);
    consume(from, std::min(from + 16, n));
  }
}

// Whether a block of 16 from p0 and its neighbours up to `reach` away lie in the plane.
inline bool blockInPlane(int p0, int reach) {
  return p0 - reach >= 0 && p0 + 15 + reach < planeSize;
}

// The sums of the eight neighbours but the left one of a row's interior, and its values before
// the pass (the circuit boards and destruction take the left one from their chains).
struct SevenSums {
  alignas(16) uint16_t sum7[width + rowSlack];
  alignas(16) uint8_t old[width + rowSlack];
};

// Position k of the interior from column a: its old value and the sum of its seven neighbours
// other than the left one; 16 positions from k (simd form), or one.
inline void sumSevenChunk(const Rows& r, int a, int k, SevenSums& row) {
#if VX_SSE2
  const int x = a + k;
  store16(row.old + k, load16(r.mid + x));
  storeWide(row.sum7 + k, sumOf(r.up + x - 1, r.up + x, r.up + x + 1, r.down + x - 1, r.down + x,
                                r.down + x + 1, r.mid + x + 1));
#else
  (void)r, (void)a, (void)k, (void)row;
#endif
}
inline void sumSevenOne(const Rows& r, int a, int k, SevenSums& row) {
  const int x = a + k;
  row.old[k] = r.mid[x];
  row.sum7[k] = static_cast<uint16_t>(r.up[x - 1] + r.up[x] + r.up[x + 1] + r.down[x - 1] +
                                      r.down[x] + r.down[x + 1] + r.mid[x + 1]);
}

// The sums of the seven neighbours other than the left one of the 16 bytes from p0, linear
// offsets (0 outside the plane), and their old values.
template <Form F>
void sumSevenLinear(const uint8_t* plane, int p0, uint16_t* sum7, uint8_t* old) {
  if (blockInPlane(p0, width + 1)) {
    const uint8_t* c = plane + p0;
#if VX_SSE2
    if constexpr (F == Form::simd) {
      store16(old, load16(c));
      storeWide(sum7, sumOf(c - width - 1, c - width, c - width + 1, c + width - 1, c + width,
                            c + width + 1, c + 1));
      return;
    }
#endif
    // Every neighbour in the plane: plain loads, which compilers vectorise.
    VX_INDEPENDENT
    for (int i = 0; i < 16; ++i) {
      old[i] = c[i];
      sum7[i] =
          static_cast<uint16_t>(c[i - width - 1] + c[i - width] + c[i - width + 1] +
                                c[i + width - 1] + c[i + width] + c[i + width + 1] + c[i + 1]);
    }
    return;
  }
  for (int i = 0; i < 16; ++i) {
    const int p = p0 + i;
    old[i] = plane[p];
    sum7[i] = static_cast<uint16_t>(reference::sumEight(plane, p) - at(plane, p - 1));
  }
}

}  // namespace vx::row_kernels
