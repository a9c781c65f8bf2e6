// filters.cpp -- the neighbour filters (plasmas, circuit boards, destruction), the coordinate
// interferences, crystalize and incsort, in their fast forms. Each pass keeps the in-place order
// of effects_reference.cpp: rows top to bottom, columns left to right, every value stored at once.
//
// How the fast forms keep that order: a row of the window is split into its edge columns, where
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

using reference::at;

constexpr int width = planeWidth;
constexpr int rowSlack = 32;

// Stands for a row above or below the plane.
alignas(16) constexpr uint8_t zeroRow[width + rowSlack] = {};

const uint8_t* rowOrZero(const uint8_t* plane, int y) {
  return (y >= 0 && y < planeHeight) ? plane + y * width : zeroRow;
}

bool windowIsEmpty(const WorkWindow& w) {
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
Rows rowsAround(PlanePtr plane, int y, int distance) {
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

// ---- averaging filters with the left neighbour as their chain ----------------------------------

// The chain keeps the running value scaled so that its top byte is the stored pixel: with
// pre = (sum of the other neighbours + r + bias) << (24 - shift), the next value is
// pre + (a >> shift). The bits below the pixel are left over from the division and never carry
// into it, and the modulo-256 store is the 32-bit wrap, so one add and one shift per pixel.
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

// The chain keeps the running value scaled so that its top byte is the stored pixel: with
// pre = (sum of the other neighbours + r + bias) << (24 - shift), the next value is
// pre + (a >> shift). The bits below the pixel are left over from the division and never carry
// into it, and the modulo-256 store is the 32-bit wrap, so one add and one shift per pixel.
template <int Shift>
inline uint32_t runChain(uint8_t* out, const uint32_t* pre, int from, int to, uint32_t a) {
  for (int i = from; i < to; ++i) {
    a = pre[i] + (a >> Shift);
    out[i] = static_cast<uint8_t>(a >> 24);
  }
  return a;
}

// The same through a block of 16, unrolled: no loop count beside the chain.
template <int Shift>
[[gnu::always_inline]] inline uint32_t runChain16(uint8_t* out, const uint32_t* pre, uint32_t a) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 16
#elif defined(__clang__)
#pragma clang loop unroll(full)
#endif
  for (int i = 0; i < 16; ++i) {
    a = pre[i] + (a >> Shift);
    out[i] = static_cast<uint8_t>(a >> 24);
  }
  return a;
}

enum class Ring { four, eight };

// The draws of a whole window, made ahead of the rows that take them.
alignas(16) uint8_t windowDraws[planeSize + 16];

// The draws of one pass go into windowDraws ahead of the pixels that take them. The simd form on
// x86 makes them in batches of drawBatch: the AVX2 kernel pays its set-up once a batch, and a
// batch runs in the slots that the pass's chain leaves idle. The portable form and WebAssembly
// keep steps of 16, a count of groups known at compile time, which their kernels unroll (measured
// 10 % faster there than batches).
constexpr int drawBatch = VX_WASM_SIMD ? 16 : 256;

// Makes sure draws 0..limit-1 of the pass's `total` are made; `made` counts those made so far.
template <Form F>
[[gnu::always_inline]] inline void drawUpTo(RandomRun<F>& run, int& made, int limit, int total) {
  if (made >= limit) return;
  int until = limit;
  if constexpr (F == Form::simd && drawBatch > 16) {
    until = std::min(total, std::max(limit, made + drawBatch));
  }
  const int groups = (until - made + 7) / 8;
  run.produce(windowDraws + made, groups);
  made += 8 * groups;
}

// A window of whole rows is one run of the plane's bytes: every neighbour, the ones that wrap
// onto other rows included, is a fixed linear offset, and the left neighbour of column 0 is the
// chain's last value. So the pass is one chain through the window in blocks of 16, each block
// prepared while the chain runs through the one before. A block is prepared with SIMD where all
// its neighbours lie in the plane, and with the plain reads (0 outside) near its first and last
// rows (linearBlockPlain). `first` and `count` are whole rows.
[[maybe_unused]] inline bool blockInPlane(int p0, int reach) {
  return p0 - reach >= 0 && p0 + 15 + reach < planeSize;
}

template <Ring ring, uint16_t Bound, int Shift, int K>
inline void linearBlockPlain(const uint8_t* plane, int p0, const uint8_t* rnd, uint32_t* out) {
  constexpr int bias = K * (1 << Shift);
  for (int i = 0; i < 16; ++i) {
    const int p = p0 + i;
    int sum = at(plane, p - width) + at(plane, p + width) + at(plane, p + 1) + bias;
    if constexpr (ring == Ring::eight) {
      sum += at(plane, p - width - 1) + at(plane, p - width + 1) + at(plane, p + width - 1) +
             at(plane, p + width + 1);
    }
    if constexpr (Bound != 0) sum += rnd[i];
    out[i] = static_cast<uint32_t>(sum) << (24 - Shift);
  }
}

// The same out of line, for the few blocks at the plane's ends in the simd form (which keeps the
// SIMD preparation inline).
template <Ring ring, uint16_t Bound, int Shift, int K>
[[gnu::noinline]] void linearBlockAtEdge(const uint8_t* plane, int p0, const uint8_t* rnd,
                                         uint32_t* out) {
  linearBlockPlain<ring, Bound, Shift, K>(plane, p0, rnd, out);
}

template <Form F, Ring ring, uint16_t Bound, int Shift, int K>
void averagingLinear(PlanePtr plane, int first, int count) {
  alignas(16) uint32_t pre[2][16];
  RandomRun<F> run(Bound != 0 ? Bound : 1);
  int made = 0;
  auto drawsUpTo = [&](int limit) {
    if constexpr (Bound != 0) drawUpTo(run, made, std::min(limit, count), count);
  };
  auto prepare = [&](int block, uint32_t* out) {
    const int p0 = first + 16 * block;
    const uint8_t* rnd = windowDraws + 16 * block;
#if VX_SSE2
    if constexpr (F == Form::simd) {
      if (blockInPlane(p0, width + 1)) {
        constexpr int bias = K * (1 << Shift);
        const uint8_t* c = plane + p0;
        Wide sum = ring == Ring::four ? sumOf(c - width, c + width, c + 1)
                                      : sumOf(c - width - 1, c - width, c - width + 1,
                                              c + width - 1, c + width, c + width + 1, c + 1);
        if constexpr (Bound != 0) sum = sum + widen(load16(rnd));
        const __m128i b16 = _mm_set1_epi16(static_cast<int16_t>(bias));
        storeScaled(out, {_mm_add_epi16(sum.lo, b16), _mm_add_epi16(sum.hi, b16)}, 24 - Shift);
        return;
      }
      if constexpr (!VX_WASM_SIMD) {
        linearBlockAtEdge<ring, Bound, Shift, K>(plane, p0, rnd, out);
        return;
      }
    }
#endif
    linearBlockPlain<ring, Bound, Shift, K>(plane, p0, rnd, out);
  };
  const int blocks = count / 16;
  drawsUpTo(32);
  uint32_t chain = static_cast<uint32_t>(at(plane, first - 1)) << 24;
  prepare(0, pre[0]);
  for (int k = 0; k < blocks; ++k) {
    if (k + 1 < blocks) prepare(k + 1, pre[(k + 1) & 1]);
    chain = runChain16<Shift>(plane + first + 16 * k, pre[k & 1], chain);
    drawsUpTo(16 * (k + 3));
  }
  if constexpr (Bound != 0) run.finish(count);
}

// The sums of one four-neighbour row's interior x = a .. a+n-1 ahead of its chain, scaled as in
// runChain: every neighbour but the left one, or, with `above` false, also without the one above
// (for the lower row of a pair, which takes it from the upper row's chain). Only reads the plane.
template <Form F, uint16_t Bound, int Shift, int K>
void prepareRow(uint32_t* pre, const Rows& r, int a, int n, const uint8_t* rnd, bool above) {
  constexpr int bias = K * (1 << Shift);
  constexpr int scale = 24 - Shift;
  forChunks<F>(
      n,
      [&](int i) {
#if VX_SSE2
        const int x = a + i;
        Wide s = sumOf(r.down + x, r.mid + x + 1);
        if (above) s = s + sumOf(r.up + x);
        if constexpr (Bound != 0) s = s + widen(load16(rnd + i));
        const __m128i b16 = _mm_set1_epi16(static_cast<int16_t>(bias));
        storeScaled(pre + i, {_mm_add_epi16(s.lo, b16), _mm_add_epi16(s.hi, b16)}, scale);
#else
        (void)i;
#endif
      },
      [&](int i) {
        const int x = a + i;
        int s = r.down[x] + r.mid[x + 1] + bias + (above ? r.up[x] : 0);
        if constexpr (Bound != 0) s += rnd[i];
        pre[i] = static_cast<uint32_t>(s) << scale;
      });
}

// Rows y and y+1 of a window clear of columns 0 and 319, as two chains run side by side, the
// lower one a pixel behind: its pixel j takes the upper row's new value at j from the upper
// chain (the top byte of a chain value shifted by Shift, with the bits below the pixel
// masked off, is that pixel scaled for the lower chain). Both rows' sums are made before either
// chain writes, so every not-yet-visited neighbour is read as it was.
template <Form F, uint16_t Bound, int Shift, int K>
void averagingRowPair(PlanePtr plane, int y, int a, int n, const uint8_t* draws) {
  constexpr int scale = 24 - Shift;
  constexpr uint32_t mask = 0xFFu << scale;
  alignas(16) uint32_t pre0[width + rowSlack], pre1[width + rowSlack];
  const Rows r0 = rowsAround(plane, y, 1), r1 = rowsAround(plane, y + 1, 1);
  prepareRow<F, Bound, Shift, K>(pre0, r0, a, n, draws, true);
  prepareRow<F, Bound, Shift, K>(pre1, r1, a, n, draws + n, false);
  uint8_t* out0 = r0.mid + a;
  uint8_t* out1 = r1.mid + a;
  uint32_t a0 = static_cast<uint32_t>(out0[-1]) << 24;
  uint32_t a1 = static_cast<uint32_t>(out1[-1]) << 24;
  uint32_t s0 = a0 >> Shift;
  uint32_t nPrev = 0;  // the upper row's new value at j, scaled
  // Step 0: the upper chain alone.
  a0 = pre0[0] + s0;
  out0[0] = static_cast<uint8_t>(a0 >> 24);
  s0 = a0 >> Shift;
  nPrev = s0 & mask;
  for (int i = 1; i < n; ++i) {
    a0 = pre0[i] + s0;
    out0[i] = static_cast<uint8_t>(a0 >> 24);
    s0 = a0 >> Shift;
    a1 = pre1[i - 1] + nPrev + (a1 >> Shift);
    out1[i - 1] = static_cast<uint8_t>(a1 >> 24);
    nPrev = s0 & mask;
  }
  a1 = pre1[n - 1] + nPrev + (a1 >> Shift);
  out1[n - 1] = static_cast<uint8_t>(a1 >> 24);
}

// new = (neighbours + random(Bound)) div 2^Shift + K, with Bound 0 for no draw.
template <Form F, Ring ring, uint16_t Bound, int Shift, int K>
void averagingPass(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  if (w.xStart == 0 && w.xEnd == width - 1) {
    averagingLinear<F, ring, Bound, Shift, K>(plane, w.yStart * width,
                                              (w.yEnd - w.yStart + 1) * width);
    return;
  }
  const int x0 = w.xStart, x1 = w.xEnd, n = x1 - x0 + 1;
  const int total = n * (w.yEnd - w.yStart + 1);
  constexpr int bias = K * (1 << Shift);  // (t div d) + K = (t + K d) div d, also for K < 0
  constexpr int scale = 24 - Shift;
  alignas(16) uint32_t pre[width + rowSlack];
  RandomRun<F> run(Bound != 0 ? Bound : 1);
  int made = 0, wanted = 0;
  auto drawsUpTo = [&](int limit) {
    wanted = std::max(wanted, limit);
    if constexpr (Bound != 0) drawUpTo(run, made, limit, total);
  };
  // Clear of the first and last column, no neighbour wraps onto another row: rows go in pairs.
  // (The eight-neighbour ring takes three values from the upper chain per pixel; measured no faster
  // in pairs.)
  const bool pairs = x0 >= 1 && x1 <= width - 2;
  int y = w.yStart;
  if constexpr (ring == Ring::four) {
    for (; pairs && y + 1 <= w.yEnd; y += 2) {
      const int rowIndex = y - w.yStart;
      drawsUpTo((rowIndex + 2) * n);
      averagingRowPair<F, Bound, Shift, K>(plane, y, x0, n, windowDraws + rowIndex * n);
    }
  }
  for (; y <= w.yEnd; ++y) {
    const int rowIndex = y - w.yStart;
    drawsUpTo((rowIndex + 1) * n);
    const uint8_t* rowDraws = windowDraws + rowIndex * n;
    const Rows r = rowsAround(plane, y, 1);
    const int base = y * width;
    auto edge = [&](int x) {
      const int p = base + x;
      const int sum =
          ring == Ring::four ? reference::sumFour(plane, p) : reference::sumEight(plane, p);
      plane[p] = reference::averageOf(sum, Bound != 0 ? rowDraws[x - x0] : 0, 1 << Shift, K);
    };
    auto interior = [&](int a, int b) {
      const uint8_t* rnd = rowDraws + (a - x0);
      uint32_t chain = static_cast<uint32_t>(r.mid[a - 1]) << 24;
      pipelined<F>(
          b - a + 1,
          [&](int i) {
#if VX_SSE2
            const int x = a + i;
            Wide s = ring == Ring::four
                         ? sumOf(r.up + x, r.down + x, r.mid + x + 1)
                         : sumOf(r.up + x - 1, r.up + x, r.up + x + 1, r.down + x - 1, r.down + x,
                                 r.down + x + 1, r.mid + x + 1);
            if constexpr (Bound != 0) s = s + widen(load16(rnd + i));
            const __m128i b16 = _mm_set1_epi16(static_cast<int16_t>(bias));
            s = {_mm_add_epi16(s.lo, b16), _mm_add_epi16(s.hi, b16)};
            storeScaled(pre + i, s, scale);
#else
            (void)i;
#endif
          },
          [&](int i) {
            const int x = a + i;
            int s = r.up[x] + r.down[x] + r.mid[x + 1] + bias;
            if constexpr (Bound != 0) s += rnd[i];
            if (ring == Ring::eight) s += r.up[x - 1] + r.up[x + 1] + r.down[x - 1] + r.down[x + 1];
            pre[i] = static_cast<uint32_t>(s) << scale;
          },
          [&](int from, int to) {
            chain = runChain<Shift>(r.mid + a, pre, from, to, chain);
            drawsUpTo(std::min(total, wanted + 16));  // the draws of rows to come
          });
    };
    splitRow(x0, x1, 1, edge, interior);
  }
  if constexpr (Bound != 0) run.finish(total);
}

// ---- the two circuit boards: two possible left neighbours
// ----------------------------------------
//
// The left neighbour of a pixel is one of two values known from its old value (the two branches
// of its rule), so each pixel's branch b follows from the branch of the pixel before:
// b = c0 if that one took branch 0, c1 otherwise; both are found ahead, and the chain is
// b = c0 ^ ((c0 ^ c1) & b) on bytes that are 0 or 0xFF. This is the portable form; the simd form
// runs the same chain on bit masks (below).

struct BoardRow {
  alignas(16) uint16_t sum7[width + rowSlack];  // the eight neighbours but the left one
  alignas(16) uint8_t old[width + rowSlack];    // the interior as it was before the row
  alignas(16) uint8_t c0[width + rowSlack];
  alignas(16) uint8_t flip[width + rowSlack];  // c0 ^ c1
  alignas(16) uint8_t branch[width + rowSlack];
};

// Position k of the interior from column a: its old value and the sum of its seven neighbours
// other than the left one; 16 positions from k (simd form), or one.
void sumSevenChunk(const Rows& r, int a, int k, BoardRow& row) {
#if VX_SSE2
  const int x = a + k;
  store16(row.old + k, load16(r.mid + x));
  storeWide(row.sum7 + k, sumOf(r.up + x - 1, r.up + x, r.up + x + 1, r.down + x - 1, r.down + x,
                                r.down + x + 1, r.mid + x + 1));
#else
  (void)r, (void)a, (void)k, (void)row;
#endif
}
void sumSevenOne(const Rows& r, int a, int k, BoardRow& row) {
  const int x = a + k;
  row.old[k] = r.mid[x];
  row.sum7[k] = static_cast<uint16_t>(r.up[x - 1] + r.up[x] + r.up[x + 1] + r.down[x - 1] +
                                      r.down[x] + r.down[x + 1] + r.mid[x + 1]);
}

// The branch decisions of position k from the sums with each candidate left neighbour.
template <class Rule, class Row>
void decideOne(Row& row, int k) {
  const bool d0 = Rule::decide(row.sum7[k] + Rule::candidate(0, row.old[k - 1]), row.old[k]);
  const bool d1 = Rule::decide(row.sum7[k] + Rule::candidate(1, row.old[k - 1]), row.old[k]);
  row.c0[k] = d0 ? 0xFF : 0;
  row.flip[k] = d0 != d1 ? 0xFF : 0;
}

// The sums of the seven neighbours other than the left one of the 16 bytes from p0, linear
// offsets (0 outside the plane), and their old values.
template <Form F>
void sumSevenLinear(const uint8_t* plane, int p0, uint16_t* sum7, uint8_t* old) {
#if VX_SSE2
  if constexpr (F == Form::simd) {
    if (blockInPlane(p0, width + 1)) {
      const uint8_t* c = plane + p0;
      store16(old, load16(c));
      storeWide(sum7, sumOf(c - width - 1, c - width, c - width + 1, c + width - 1, c + width,
                            c + width + 1, c + 1));
      return;
    }
  }
#endif
  for (int i = 0; i < 16; ++i) {
    const int p = p0 + i;
    old[i] = plane[p];
    sum7[i] = static_cast<uint16_t>(reference::sumEight(plane, p) - at(plane, p - 1));
  }
}

// One block of 16 of a linear board pass; old[-1] is the old value left of the block.
struct BoardBlock {
  alignas(16) uint8_t oldWithLeft[32];
  alignas(16) uint16_t sum7[16];
  alignas(16) uint8_t c0[16];
  alignas(16) uint8_t flip[16];
  alignas(16) uint8_t branch[16];
  uint8_t* const old = oldWithLeft + 16;
};

// A window of whole rows as one chain (see averagingLinear): the first pixel takes the plain
// rule, every later one the branch chain, with each block prepared while the one before runs.
template <class Rule>
void boardLinear(PlanePtr plane, int first, int count) {
  // Three blocks in flight: the one being prepared, the one in the chain, and the one before,
  // stored a block late so that its branch bytes are in memory before the vector reads them.
  BoardBlock blocks[3];
  auto prepare = [&](int k) {
    BoardBlock& b = blocks[k % 3];
    b.old[-1] = k == 0 ? 0 : blocks[(k + 2) % 3].old[15];
    sumSevenLinear<Form::portable>(plane, first + 16 * k, b.sum7, b.old);
    for (int i = 0; i < 16; ++i) decideOne<Rule>(b, i);
  };
  auto store = [&](int k) {
    Rule::store(blocks[k % 3], plane + first + 16 * k, k == 0 ? 1 : 0, 16);
  };
  uint8_t branch = 0;
  const int blockCount = count / 16;
  prepare(0);
  for (int k = 0; k < blockCount; ++k) {
    if (k + 1 < blockCount) prepare(k + 1);
    BoardBlock& b = blocks[k % 3];
    int from = 0;
    if (k == 0) {
      const uint8_t now = Rule::pixel(plane, first);
      plane[first] = now;
      branch = Rule::branchOf(b.old[0], now);
      from = 1;
    }
    for (int i = from; i < 16; ++i) {
      branch = static_cast<uint8_t>(b.c0[i] ^ (b.flip[i] & branch));
      b.branch[i] = branch;
    }
    if (k > 0) store(k - 1);
  }
  store(blockCount - 1);
}

// The first interior pixel takes the plain rule (its left neighbour is known); the others are
// prepared a block ahead and then run through the branch chain and stored.
template <class Rule>
void boardPass(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  if (w.xStart == 0 && w.xEnd == width - 1) {
    boardLinear<Rule>(plane, w.yStart * width, (w.yEnd - w.yStart + 1) * width);
    return;
  }
  BoardRow row;
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    const Rows r = rowsAround(plane, y, 1);
    const int base = y * width;
    auto edge = [&](int x) { plane[base + x] = Rule::pixel(plane, base + x); };
    auto interior = [&](int a, int b) {
      row.old[0] = r.mid[a];
      const uint8_t first = Rule::pixel(plane, base + a);
      r.mid[a] = first;
      uint8_t branch = Rule::branchOf(row.old[0], first);
      // Positions 1..b-a: sums and decisions in one pass, then the chain, then the stores.
      const int n = b - a + 1;
      for (int k = 1; k < n; ++k) {
        sumSevenOne(r, a, k, row);
        decideOne<Rule>(row, k);
      }
      for (int k = 1; k < n; ++k) {
        branch = static_cast<uint8_t>(row.c0[k] ^ (row.flip[k] & branch));
        row.branch[k] = branch;
      }
      Rule::store(row, r.mid + a, 1, n);
    };
    splitRow(w.xStart, w.xEnd, 1, edge, interior);
  }
}

// Branch 0: +1 (the average of the eight is below 128); branch 1: -1.
struct CircuitBoardRule {
  static int candidate(int j, int left) {
    return static_cast<uint8_t>(j == 0 ? left + 1 : left - 1);
  }
  static bool decide(int s, int) { return s >= 1024; }
  static uint8_t pixel(const uint8_t* plane, int p) {
    return reference::circuitBoardPixel(plane, p);
  }
  static uint8_t branchOf(uint8_t old, uint8_t now) {
    return now != static_cast<uint8_t>(old + 1) ? 0xFF : 0;
  }
  // new = old + 1 - 2 * branch, the branch byte being 0 or -1.
  template <class Row>
  static void store(const Row& row, uint8_t* out, int from, int to) {
    for (int i = from; i < to; ++i)
      out[i] = static_cast<uint8_t>(row.old[i] + 1 + 2 * row.branch[i]);
  }
};

// Branch 0: unchanged (a zero pixel stays 0); branch 1: -1 (a zero pixel becomes 2).
struct CircuitBoard2Rule {
  static int candidate(int j, int left) {
    if (j == 0) return left;
    return left != 0 ? left - 1 : 2;
  }
  static bool decide(int s, int self) {
    return self != 0 ? (s > 508 || s < 254) : (s > 254 && s < 508);
  }
  static uint8_t pixel(const uint8_t* plane, int p) {
    return reference::circuitBoard2Pixel(plane, p);
  }
  static uint8_t branchOf(uint8_t old, uint8_t now) { return now != old ? 0xFF : 0; }
  // A non-zero pixel takes old + branch (old - 1 for branch -1), a zero pixel branch & 2.
  template <class Row>
  static void store(const Row& row, uint8_t* out, int from, int to) {
    for (int i = from; i < to; ++i) {
      const uint8_t old = row.old[i], b = row.branch[i];
      out[i] = old != 0 ? static_cast<uint8_t>(old + b) : static_cast<uint8_t>(b & 2);
    }
  }
};

#if VX_SSE2
// ---- the two circuit boards as bit masks
// ---------------------------------------------------------
//
// The same two candidates per pixel, but the chain runs on bit masks: with c0 and c1 the branch a
// pixel takes after a left neighbour of branch 0 or 1, b = c0 ^ ((c0 ^ c1) & b_left) is an affine
// map over single bits, and 64 of them compose in six shift steps (a prefix scan), so what is left
// from pixel to pixel is nothing but the SIMD preparation. A run of pixels whose neighbours are all
// fixed linear offsets (a window of whole rows, or the interior of one row of a narrower window)
// goes through in groups of 64: the next group is prepared, the current one's masks scanned and
// its new values stored, in that order, so that the preparation still reads the current group's
// old values and every row above is final (it ends at least 256 bytes before the group).

// Sixteen pixels from `mid` split into 16-bit lanes: even holds pixels 0, 2, .., 14, odd 1, .., 15.
struct EvenOdd {
  __m128i even, odd;
};
inline __m128i evens(__m128i v) {
  return _mm_and_si128(v, _mm_set1_epi16(0xFF));
}
inline __m128i odds(__m128i v) {
  return _mm_srli_epi16(v, 8);
}

// The sums of the seven neighbours other than the left one; the loads two bytes to either side
// give each lane its horizontal neighbours without shuffles.
[[gnu::always_inline]] inline EvenOdd sumsOfSeven(const uint8_t* up, const uint8_t* mid,
                                                  const uint8_t* down) {
  const __m128i u = load16(up), d = load16(down);
  const __m128i ve = _mm_add_epi16(evens(u), evens(d));
  const __m128i vo = _mm_add_epi16(odds(u), odds(d));
  const __m128i left = _mm_add_epi16(odds(load16(up - 2)), odds(load16(down - 2)));
  const __m128i right = _mm_add_epi16(evens(load16(up + 2)), evens(load16(down + 2)));
  const __m128i column = _mm_add_epi16(ve, vo);
  return {_mm_add_epi16(_mm_add_epi16(column, left), odds(load16(mid))),
          _mm_add_epi16(_mm_add_epi16(column, right), evens(load16(mid + 2)))};
}

// Lane masks (0 or -1) back in pixel order, one bit per pixel.
[[gnu::always_inline]] inline uint32_t maskBits(__m128i even, __m128i odd) {
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_or_si128(_mm_srli_epi16(even, 8), _mm_slli_epi16(odd, 8))));
}

// Sixteen mask bits as bytes 0 or 0xFF.
[[gnu::always_inline]] inline __m128i bitsToBytes(uint32_t bits) {
  __m128i x = _mm_cvtsi32_si128(static_cast<int>(bits));
  x = _mm_unpacklo_epi8(x, x);
  x = _mm_unpacklo_epi16(x, x);
  x = _mm_unpacklo_epi32(x, x);
  const __m128i select = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
  return _mm_cmpeq_epi8(_mm_and_si128(x, select), select);
}

struct BranchBits {
  uint32_t c0, c1;
};

// Branch 1 (-1) when the eight sum to 1024 or more, that is when the left value exceeds 1023 - s7.
struct CircuitBoardBits {
  [[gnu::always_inline]] static BranchBits decide(EvenOdd s7, __m128i left, __m128i) {
    const __m128i limit = _mm_set1_epi16(1023);
    const __m128i te = _mm_sub_epi16(limit, s7.even), to = _mm_sub_epi16(limit, s7.odd);
    const __m128i one = _mm_set1_epi8(1);
    auto bits = [&](__m128i candidate) {
      return maskBits(_mm_cmpgt_epi16(evens(candidate), te), _mm_cmpgt_epi16(odds(candidate), to));
    };
    return {bits(_mm_add_epi8(left, one)), bits(_mm_sub_epi8(left, one))};
  }
  // old + 1, or old - 1 where the branch byte is -1
  [[gnu::always_inline]] static __m128i apply(__m128i old, __m128i branch) {
    return _mm_add_epi8(_mm_add_epi8(old, _mm_set1_epi8(1)), _mm_add_epi8(branch, branch));
  }
};

// With d = s - 381, a non-zero pixel drops when |d| > 127 and a zero one rises when |d| < 127:
// branch 1 is (|d| > 127, or > 126 for a zero pixel) inverted for a zero pixel.
struct CircuitBoard2Bits {
  [[gnu::always_inline]] static BranchBits decide(EvenOdd s7, __m128i left, __m128i self) {
    const __m128i centre = _mm_set1_epi16(381);
    const __m128i be = _mm_sub_epi16(s7.even, centre), bo = _mm_sub_epi16(s7.odd, centre);
    const __m128i zero = _mm_cmpeq_epi8(self, _mm_setzero_si128());
    const __m128i limit = _mm_add_epi8(_mm_set1_epi8(127), zero);
    const __m128i le = evens(limit), lo = odds(limit);
    const uint32_t zeroBits = static_cast<uint32_t>(_mm_movemask_epi8(zero));
    auto bits = [&](__m128i candidate) {
      const __m128i de = _mm_add_epi16(be, evens(candidate));
      const __m128i dO = _mm_add_epi16(bo, odds(candidate));
      const __m128i ae = _mm_max_epi16(de, _mm_sub_epi16(_mm_setzero_si128(), de));
      const __m128i ao = _mm_max_epi16(dO, _mm_sub_epi16(_mm_setzero_si128(), dO));
      return maskBits(_mm_cmpgt_epi16(ae, le), _mm_cmpgt_epi16(ao, lo)) ^ zeroBits;
    };
    // the left value less one, or 2 where it was 0
    const __m128i leftZero = _mm_cmpeq_epi8(left, _mm_setzero_si128());
    const __m128i lowered = _mm_or_si128(_mm_subs_epu8(left, _mm_set1_epi8(1)),
                                         _mm_and_si128(leftZero, _mm_set1_epi8(2)));
    return {bits(left), bits(lowered)};
  }
  // old - 1 where the branch byte is -1 (0 becoming 255 + 3 = 2), else old
  [[gnu::always_inline]] static __m128i apply(__m128i old, __m128i branch) {
    const __m128i zero = _mm_cmpeq_epi8(old, _mm_setzero_si128());
    const __m128i raise = _mm_and_si128(_mm_and_si128(zero, branch), _mm_set1_epi8(3));
    return _mm_add_epi8(_mm_add_epi8(old, branch), raise);
  }
};

// The branches of 64 pixels from the masks of both candidates and the branch left of them.
[[gnu::always_inline]] inline uint64_t scanBranches(uint64_t c0, uint64_t c1, uint64_t& carry) {
  uint64_t c = c0, fixed = ~(c0 ^ c1);  // fixed: the branch does not depend on the left one
  for (int k = 1; k < 64; k <<= 1) {
    c ^= (c << k) & ~fixed;
    fixed |= fixed << k;
  }
  const uint64_t b = c ^ (~fixed & (0 - carry));
  carry = b >> 63;
  return b;
}

// The n pixels from `start`, each the left neighbour of the next; the first takes the plain rule.
template <class Rule, class Bits>
void boardRun(PlanePtr plane, int start, int n) {
  // One block of 16 from p; near the ends of the plane from a copy with 0 outside it.
  auto block = [plane](int p) {
    alignas(16) uint8_t halo[3][32];
    for (int r = 0; r < 3; ++r) {
      for (int i = 0; i < 20; ++i) {
        halo[r][i] = static_cast<uint8_t>(at(plane, p + (r - 1) * width - 2 + i));
      }
    }
    const uint8_t* mid = halo[1] + 2;
    return Bits::decide(sumsOfSeven(halo[0] + 2, mid, halo[2] + 2), load16(mid - 1), load16(mid));
  };
  auto fastBlock = [plane](int p) {
    const uint8_t* mid = plane + p;
    return Bits::decide(sumsOfSeven(mid - width, mid, mid + width), load16(mid - 1), load16(mid));
  };
  struct Masks {
    uint64_t c0, c1;
  };
  auto prepare = [&](int g) {
    const int p0 = start + 64 * g;
    uint64_t m0 = 0, m1 = 0;
    if (64 * g + 64 <= n && p0 - width - 2 >= 0 && p0 + 48 + width + 18 <= planeSize) {
      for (int j = 0; j < 4; ++j) {
        const BranchBits b = fastBlock(p0 + 16 * j);
        m0 |= static_cast<uint64_t>(b.c0) << (16 * j);
        m1 |= static_cast<uint64_t>(b.c1) << (16 * j);
      }
      return Masks{m0, m1};
    }
    for (int j = 0; j < 4 && 64 * g + 16 * j < n; ++j) {
      const int p = p0 + 16 * j;
      const bool inside = p - width - 2 >= 0 && p + width + 18 <= planeSize;
      const BranchBits b = inside ? fastBlock(p) : block(p);
      m0 |= static_cast<uint64_t>(b.c0) << (16 * j);
      m1 |= static_cast<uint64_t>(b.c1) << (16 * j);
    }
    return Masks{m0, m1};
  };
  const uint8_t first = Rule::pixel(plane, start);
  const uint64_t firstBranch = Rule::branchOf(plane[start], first) & 1u;
  const int groups = (n + 63) / 64;
  Masks next = prepare(0);
  next.c0 = (next.c0 & ~uint64_t{1}) | firstBranch;
  next.c1 = (next.c1 & ~uint64_t{1}) | firstBranch;
  uint64_t carry = 0;
  for (int g = 0; g < groups; ++g) {
    const Masks now = next;
    if (g + 1 < groups) next = prepare(g + 1);
    const uint64_t branches = scanBranches(now.c0, now.c1, carry);
    const int full = std::min(4, (n - 64 * g) / 16);
    for (int j = 0; j < full; ++j) {
      uint8_t* out = plane + start + 64 * g + 16 * j;
      const __m128i branch = bitsToBytes(static_cast<uint32_t>(branches >> (16 * j)) & 0xFFFFu);
      store16(out, Bits::apply(load16(out), branch));
    }
    const int done = 64 * g + 16 * full;
    if (g == groups - 1 && done < n) {
      if (n < 16) {  // a run shorter than a block: through a copy
        alignas(16) uint8_t tail[16] = {};
        const auto count = static_cast<size_t>(n);
        uint8_t* out = plane + start;
        std::memcpy(tail, out, count);
        const __m128i branch = bitsToBytes(static_cast<uint32_t>(branches) & 0xFFFFu);
        store16(tail, Bits::apply(load16(tail), branch));
        std::memcpy(out, tail, count);
      } else {
        // The last 16 of the run, of which the first done - (n - 16) are already stored and
        // kept; the others lie in this group.
        const int from = n - 16;
        const int shift = from - 64 * g;
        const uint32_t bits =
            static_cast<uint32_t>(shift >= 0 ? branches >> shift : branches << -shift);
        uint8_t* out = plane + start + from;
        const __m128i lane = _mm_set_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
        const __m128i fresh =
            _mm_cmpgt_epi8(lane, _mm_set1_epi8(static_cast<char>(done - from - 1)));
        const __m128i old = load16(out);
        const __m128i now16 = Bits::apply(old, bitsToBytes(bits & 0xFFFFu));
        store16(out, _mm_or_si128(_mm_and_si128(fresh, now16), _mm_andnot_si128(fresh, old)));
      }
    }
  }
}

template <class Rule, class Bits>
void boardBitsPass(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  if (w.xStart == 0 && w.xEnd == width - 1) {
    boardRun<Rule, Bits>(plane, w.yStart * width, (w.yEnd - w.yStart + 1) * width);
    return;
  }
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    const int base = y * width;
    splitRow(
        w.xStart, w.xEnd, 1, [&](int x) { plane[base + x] = Rule::pixel(plane, base + x); },
        [&](int a, int b) { boardRun<Rule, Bits>(plane, base + a, b - a + 1); });
  }
}
#endif

// ---- interferences: new = old + sign * (columnFactor * x + rowTerm) ----------------------------

struct Coefficients {
  int columnFactor;
  int rowTerm;
};

template <Form F, class RowCoefficients>
void interferencePass(PlanePtr plane, int sign, RowCoefficients coefficients) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  const int n = w.xEnd - w.xStart + 1;
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    uint8_t* row = plane + y * width + w.xStart;
    const Coefficients c = coefficients(y);
    const int columnFactor = c.columnFactor, rowTerm = c.rowTerm;
    const auto f = [&](int x) { return static_cast<uint8_t>(sign * (columnFactor * x + rowTerm)); };
    int i = 0;
#if VX_SSE2
    // The pattern of sixteen columns, moved on by sixteen columns per chunk (bytes wrap).
    if (F == Form::simd && n >= 16) {
      alignas(16) uint8_t first[16];
      for (int k = 0; k < 16; ++k) first[k] = f(w.xStart + k);
      __m128i pattern = _mm_load_si128(reinterpret_cast<const __m128i*>(first));
      const __m128i advance = _mm_set1_epi8(static_cast<char>(sign * 16 * columnFactor));
      for (; i + 16 <= n; i += 16) {
        store16(row + i, _mm_add_epi8(load16(row + i), pattern));
        pattern = _mm_add_epi8(pattern, advance);
      }
    }
#endif
    for (; inChunksOf16<F> && i + 16 <= n; i += 16) {
      VX_INDEPENDENT
      for (int k = 0; k < 16; ++k)
        row[i + k] = static_cast<uint8_t>(row[i + k] + f(w.xStart + i + k));
    }
    for (; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + f(w.xStart + i));
  }
}

}  // namespace

void plasma1(PlanePtr plane) {
  inCurrentForm([&](auto form) { averagingPass<form, Ring::four, 4, 2, 0>(plane); });
}
void plasma2(PlanePtr plane) {
  inCurrentForm([&](auto form) { averagingPass<form, Ring::eight, 10, 3, 0>(plane); });
}
void decreasingPlasma(PlanePtr plane) {
  inCurrentForm([&](auto form) { averagingPass<form, Ring::four, 0, 2, 0>(plane); });
}
void increasingPlasma(PlanePtr plane) {
  inCurrentForm([&](auto form) { averagingPass<form, Ring::four, 0, 2, 1>(plane); });
}
void decreasingBubblePlasma(PlanePtr plane) {
  inCurrentForm([&](auto form) { averagingPass<form, Ring::four, 0, 2, -1>(plane); });
}
void abstractPlasmaLines(PlanePtr plane) {
  inCurrentForm([&](auto form) { averagingPass<form, Ring::four, 0, 2, 128>(plane); });
}

namespace {

// The four diagonal neighbours lie in the rows above (final) and below (not yet visited), so the
// interior of a row does not depend on itself and is computed sixteen pixels at a time.
template <Form F>
void gridIncreasingPlasmaPass(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    const Rows r = rowsAround(plane, y, 1);
    const int base = y * width;
    auto edge = [&](int x) {
      plane[base + x] = reference::averageOf(reference::sumDiagonals(plane, base + x), 0, 4, 1);
    };
    auto interior = [&](int a, int b) {
      forChunks<F>(
          b - a + 1,
          [&](int i) {
#if VX_SSE2
            const int x = a + i;
            const Wide s = sumOf(r.up + x - 1, r.up + x + 1, r.down + x - 1, r.down + x + 1);
            const __m128i four = _mm_set1_epi16(4);
            const __m128i low = _mm_set1_epi16(0xFF);
            const __m128i lo = _mm_and_si128(_mm_srli_epi16(_mm_add_epi16(s.lo, four), 2), low);
            const __m128i hi = _mm_and_si128(_mm_srli_epi16(_mm_add_epi16(s.hi, four), 2), low);
            store16(r.mid + x, _mm_packus_epi16(lo, hi));
#else
            (void)i;
#endif
          },
          [&](int i) {
            const int x = a + i;
            const int s = r.up[x - 1] + r.up[x + 1] + r.down[x - 1] + r.down[x + 1];
            r.mid[x] = static_cast<uint8_t>(s / 4 + 1);
          });
    };
    splitRow(w.xStart, w.xEnd, 1, edge, interior);
  }
}

// Neighbours six apart: six interleaved chains through the row, each a pixel's distance-6 left
// neighbour, so the pass is not bound by one chain's latency.
template <Form F>
void offsetPlasmaPass(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  alignas(16) uint16_t pre[width + rowSlack];
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    const Rows r = rowsAround(plane, y, 6);
    const int base = y * width;
    auto edge = [&](int x) {
      plane[base + x] = reference::averageOf(reference::sumOffsetSix(plane, base + x), 0, 4, 1);
    };
    auto interior = [&](int a, int b) {
      const int n = b - a + 1;
      forChunks<F>(
          n,
          [&](int i) {
#if VX_SSE2
            const int x = a + i;
            Wide s = sumOf(r.up + x, r.down + x, r.mid + x + 6);
            const __m128i four = _mm_set1_epi16(4);
            storeWide(pre + i, {_mm_add_epi16(s.lo, four), _mm_add_epi16(s.hi, four)});
#else
            (void)i;
#endif
          },
          [&](int i) {
            const int x = a + i;
            pre[i] = static_cast<uint16_t>(r.up[x] + r.down[x] + r.mid[x + 6] + 4);
          });
      uint8_t* out = r.mid + a;
      for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((pre[i] + out[i - 6]) >> 2);
    };
    splitRow(w.xStart, w.xEnd, 6, edge, interior);
  }
}

// The circuit boards on bit masks in the simd form, on branch bytes in the portable form.
template <Form F>
void circuitBoardPass(PlanePtr plane) {
#if VX_SSE2
  if constexpr (F == Form::simd) {
    boardBitsPass<CircuitBoardRule, CircuitBoardBits>(plane);
    return;
  }
#endif
  boardPass<CircuitBoardRule>(plane);
}
template <Form F>
void circuitBoard2Pass(PlanePtr plane) {
#if VX_SSE2
  if constexpr (F == Form::simd) {
    boardBitsPass<CircuitBoard2Rule, CircuitBoard2Bits>(plane);
    return;
  }
#endif
  boardPass<CircuitBoard2Rule>(plane);
}

// a == b ? ifEqual : otherwise, as a conditional move: both outcomes are about as likely on a
// noisy picture, and compilers tend to make a branch of it (the fast form on x86-64).
template <Form F>
inline uint32_t selectIfEqual(uint32_t a, uint32_t b, uint32_t ifEqual, uint32_t otherwise) {
#if defined(__x86_64__) && VX_SSE2
  if constexpr (F == Form::simd) {
    asm("cmpl %2, %1\n\tcmove %3, %0" : "+r"(otherwise) : "r"(a), "r"(b), "r"(ifEqual) : "cc");
    return otherwise;
  }
#endif
  return a == b ? ifEqual : otherwise;
}

// v = (sum div 8) ^ 15, inverted where the old SE neighbour equals it. With the seven other
// neighbours summed ahead, and the SE neighbour's key (SE ^ 15) and inverted value (SE ^ 255)
// made ahead too, the chain is: q = (sum7 + left) >> 3; left = q == key ? inverted : q ^ 15,
// the select without a branch. Each block of 16 is unrolled, so a pixel costs about eight
// instructions around the chain's four dependent ones.
template <Form F>
void destructionLinear(PlanePtr plane, int first, int count) {
  struct Block {
    alignas(16) uint16_t sum7[16];
    alignas(16) uint32_t inverted[16];
    alignas(16) uint8_t key[16];
    alignas(16) uint8_t old[16];
  } blocks[2];
  auto prepare = [&](int k) {
    Block& b = blocks[k & 1];
    const int p0 = first + 16 * k;
    sumSevenLinear<F>(plane, p0, b.sum7, b.old);
#if VX_SSE2
    if (F == Form::simd && p0 + 15 + width + 1 < planeSize) {
      const __m128i se = load16(plane + p0 + width + 1);
      store16(b.key, _mm_xor_si128(se, _mm_set1_epi8(15)));
      const Wide inv = widen(_mm_xor_si128(se, _mm_set1_epi8(-1)));
      const __m128i zero = _mm_setzero_si128();
      auto put = [&](int i, __m128i v) {
        _mm_store_si128(reinterpret_cast<__m128i*>(b.inverted + i), v);
      };
      put(0, _mm_unpacklo_epi16(inv.lo, zero));
      put(4, _mm_unpackhi_epi16(inv.lo, zero));
      put(8, _mm_unpacklo_epi16(inv.hi, zero));
      put(12, _mm_unpackhi_epi16(inv.hi, zero));
      return;
    }
#endif
    for (int i = 0; i < 16; ++i) {
      const uint32_t se = static_cast<uint32_t>(at(plane, p0 + i + width + 1));
      b.key[i] = static_cast<uint8_t>(se ^ 15u);
      b.inverted[i] = se ^ 255u;
    }
  };
  const int blockCount = count / 16;
  uint32_t left = static_cast<uint32_t>(at(plane, first - 1));
  prepare(0);
  for (int k = 0; k < blockCount; ++k) {
    if (k + 1 < blockCount) prepare(k + 1);
    const Block& b = blocks[k & 1];
    uint8_t* out = plane + first + 16 * k;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 16
#elif defined(__clang__)
#pragma clang loop unroll(full)
#endif
    for (int i = 0; i < 16; ++i) {
      const uint32_t q = (b.sum7[i] + left) >> 3;
      left = selectIfEqual<F>(q, b.key[i], b.inverted[i], q ^ 15u);
      out[i] = static_cast<uint8_t>(left);
    }
  }
}

template <Form F>
void destructionPass(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  if (w.xStart == 0 && w.xEnd == width - 1) {
    destructionLinear<F>(plane, w.yStart * width, (w.yEnd - w.yStart + 1) * width);
    return;
  }
  BoardRow row;
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    const Rows r = rowsAround(plane, y, 1);
    const int base = y * width;
    auto edge = [&](int x) { plane[base + x] = reference::destructionPixel(plane, base + x); };
    auto interior = [&](int a, int b) {
      const uint8_t* se = r.down + a + 1;
      uint8_t* out = r.mid + a;
      uint32_t left = r.mid[a - 1];
      pipelined<F>(
          b - a + 1, [&](int k) { sumSevenChunk(r, a, k, row); },
          [&](int k) { sumSevenOne(r, a, k, row); },
          [&](int from, int to) {
            for (int i = from; i < to; ++i) {
              const uint32_t q = (row.sum7[i] + left) >> 3;
              const uint32_t key = se[i] ^ 15u, inverted = se[i] ^ 255u;
              left = selectIfEqual<F>(q, key, inverted, q ^ 15u);
              out[i] = static_cast<uint8_t>(left);
            }
          });
    };
    splitRow(w.xStart, w.xEnd, 1, edge, interior);
  }
}

// Decided on the picture from before the pass (the plane is only read), written to
// scratchPlane, which then goes back whole.
template <Form F>
void crystalizePass(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  uint8_t* out = state.scratchPlane;
  std::memcpy(out, plane, planeSize);
  if (!windowIsEmpty(w)) {
    auto pixel = [&](int p) {
      const int c = plane[p];
      if (at(plane, p - 1) != c && at(plane, p + 1) != c && at(plane, p + width) != c &&
          at(plane, p - width) != c) {
        out[p] = static_cast<uint8_t>(at(plane, p - width));
      }
    };
    for (int y = w.yStart; y <= w.yEnd; ++y) {
      const Rows r = rowsAround(plane, y, 1);
      // The left and right neighbours are linear: outside the plane only before its first and
      // after its last byte.
      const int x0 = (y == 0 && w.xStart == 0) ? 1 : w.xStart;
      const int x1 = (y == planeHeight - 1 && w.xEnd == width - 1) ? width - 2 : w.xEnd;
      if (x0 != w.xStart) pixel(y * width);
      if (x0 <= x1) {
        forChunks<F>(
            x1 - x0 + 1,
            [&](int i) {
#if VX_SSE2
              const int x = x0 + i;
              const __m128i c = load16(r.mid + x), n = load16(r.up + x);
              const __m128i same = _mm_or_si128(
                  _mm_or_si128(_mm_cmpeq_epi8(c, load16(r.mid + x - 1)),
                               _mm_cmpeq_epi8(c, load16(r.mid + x + 1))),
                  _mm_or_si128(_mm_cmpeq_epi8(c, n), _mm_cmpeq_epi8(c, load16(r.down + x))));
              store16(out + y * width + x,
                      _mm_or_si128(_mm_and_si128(same, c), _mm_andnot_si128(same, n)));
#else
              (void)i, (void)r;
#endif
            },
            [&](int i) { pixel(y * width + x0 + i); });
      }
      if (x1 != w.xEnd) pixel(y * width + w.xEnd);
    }
  }
  std::memcpy(plane, out, planeSize);
}

// Each column is independent: sixteen columns at a time go down the window, carrying the value
// that the exchange leaves in the row below (the larger of the two).
template <Form F>
void incsortPass(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w) || w.yStart == w.yEnd) return;
  const int n = w.xEnd - w.xStart + 1;
  int i = 0;
#if VX_SSE2
  const __m128i one = _mm_set1_epi8(1);
  for (; F == Form::simd && i + 16 <= n; i += 16) {
    uint8_t* p = plane + w.yStart * width + w.xStart + i;
    __m128i c = load16(p);
    for (int y = w.yStart; y < w.yEnd; ++y, p += width) {
      const __m128i b = load16(p + width);
      const __m128i notAbove = _mm_cmpeq_epi8(_mm_max_epu8(c, b), b);  // c <= b
      store16(p, _mm_or_si128(_mm_and_si128(notAbove, _mm_add_epi8(c, one)),
                              _mm_andnot_si128(notAbove, b)));
      c = _mm_max_epu8(c, b);
    }
    store16(p, c);  // the last row
  }
#endif
  // Sixteen columns side by side, their carried values in an array (the portable form).
  for (; F == Form::portable && i + 16 <= n; i += 16) {
    uint8_t* p = plane + w.yStart * width + w.xStart + i;
    uint8_t c[16];
    for (int k = 0; k < 16; ++k) c[k] = p[k];
    for (int y = w.yStart; y < w.yEnd; ++y, p += width) {
      VX_INDEPENDENT
      for (int k = 0; k < 16; ++k) {
        const uint8_t b = p[width + k];
        p[k] = c[k] > b ? b : static_cast<uint8_t>(c[k] + 1);
        c[k] = std::max(c[k], b);
      }
    }
    for (int k = 0; k < 16; ++k) p[k] = c[k];  // the last row
  }
  for (; i < n; ++i) {
    const int x = w.xStart + i;
    uint8_t c = plane[w.yStart * width + x];
    for (int y = w.yStart; y < w.yEnd; ++y) {
      const uint8_t b = plane[(y + 1) * width + x];
      plane[y * width + x] = c > b ? b : static_cast<uint8_t>(c + 1);
      c = std::max(c, b);
    }
    plane[w.yEnd * width + x] = c;
  }
}

}  // namespace

void gridIncreasingPlasma(PlanePtr plane) {
  inCurrentForm([&](auto form) { gridIncreasingPlasmaPass<form>(plane); });
}
void offsetPlasma(PlanePtr plane) {
  inCurrentForm([&](auto form) { offsetPlasmaPass<form>(plane); });
}
void circuitBoard(PlanePtr plane) {
  inCurrentForm([&](auto form) { circuitBoardPass<form>(plane); });
}
void circuitBoard2(PlanePtr plane) {
  inCurrentForm([&](auto form) { circuitBoard2Pass<form>(plane); });
}
void destructionOfStructure(PlanePtr plane) {
  inCurrentForm([&](auto form) { destructionPass<form>(plane); });
}
void crystalize(PlanePtr plane) {
  inCurrentForm([&](auto form) { crystalizePass<form>(plane); });
}
void incsort(PlanePtr plane) {
  inCurrentForm([&](auto form) { incsortPass<form>(plane); });
}

// The interferences: new = old + sign * (columnFactor * x + rowTerm).
void interferenceX(PlanePtr plane) {
  inCurrentForm([&](auto form) {
    interferencePass<form>(plane, 1, [](int) { return Coefficients{1, 0}; });
  });
}
void interferenceMinusX(PlanePtr plane) {
  inCurrentForm([&](auto form) {
    interferencePass<form>(plane, -1, [](int) { return Coefficients{1, 0}; });
  });
}
void interferenceY(PlanePtr plane) {
  inCurrentForm([&](auto form) {
    interferencePass<form>(plane, 1, [](int y) { return Coefficients{0, y}; });
  });
}
void interferenceMinusY(PlanePtr plane) {
  inCurrentForm([&](auto form) {
    interferencePass<form>(plane, -1, [](int y) { return Coefficients{0, y}; });
  });
}
void interferenceXPlusY(PlanePtr plane) {
  inCurrentForm([&](auto form) {
    interferencePass<form>(plane, 1, [](int y) { return Coefficients{1, y}; });
  });
}
void interferenceXTimesY(PlanePtr plane) {
  inCurrentForm([&](auto form) {
    interferencePass<form>(plane, 1, [](int y) { return Coefficients{y, 0}; });
  });
}
void interferenceMinusXTimesY(PlanePtr plane) {
  inCurrentForm([&](auto form) {
    interferencePass<form>(plane, -1, [](int y) { return Coefficients{y, 0}; });
  });
}

}  // namespace vx
