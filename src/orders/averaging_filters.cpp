// averaging_filters.cpp -- the plasmas in their fast forms: each pixel the average of its
// neighbours (the four, the eight, the diagonals, the four six apart) with a draw or a constant
// added, the left neighbour carried as a chain (row_kernels.h says how the passes keep the order).
#include <algorithm>
#include <cstring>

#include "core/simd.h"
#include "orders/effects.h"
#include "orders/effects_reference.h"
#include "orders/random_ahead.h"
#include "orders/row_kernels.h"
#include "state/state.h"

#if VX_SSE2
#include <emmintrin.h>
#endif

namespace vx {

namespace {

using namespace row_kernels;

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
  VX_UNROLL_16
  for (int i = 0; i < 16; ++i) {
    a = pre[i] + (a >> Shift);
    out[i] = static_cast<uint8_t>(a >> 24);
  }
  return a;
}

enum class Ring { four, eight };

// An averaging filter: new = (the ring's neighbours + random(drawBound)) div 2^shift + add, stored
// modulo 256; drawBound 0 for no draw.
struct AveragingRule {
  Ring ring;
  uint16_t drawBound;
  int shift;
  int add;
  // (t div d) + add = (t + add * d) div d, also for add < 0: the constant goes into the sum.
  constexpr int bias() const { return add * (1 << shift); }
};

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

// A block's sums with the plain reads (0 outside the plane): the blocks near the plane's ends.
template <AveragingRule R>
[[gnu::always_inline]] inline void linearBlockChecked(const uint8_t* plane, int p0,
                                                      const uint8_t* rnd, uint32_t* out) {
  constexpr int bias = R.bias();
  for (int i = 0; i < 16; ++i) {
    const int p = p0 + i;
    int sum = at(plane, p - width) + at(plane, p + width) + at(plane, p + 1) + bias;
    if constexpr (R.ring == Ring::eight) {
      sum += at(plane, p - width - 1) + at(plane, p - width + 1) + at(plane, p + width - 1) +
             at(plane, p + width + 1);
    }
    if constexpr (R.drawBound != 0) sum += rnd[i];
    out[i] = static_cast<uint32_t>(sum) << (24 - R.shift);
  }
}

// The portable form's blocks: plain loads where every neighbour lies in the plane, which
// compilers vectorise, the checked reads near its ends.
template <AveragingRule R>
inline void linearBlockPlain(const uint8_t* plane, int p0, const uint8_t* rnd, uint32_t* out) {
  constexpr int bias = R.bias();
  if (blockInPlane(p0, width + 1)) {
    const uint8_t* c = plane + p0;
    VX_INDEPENDENT
    for (int i = 0; i < 16; ++i) {
      int sum = c[i - width] + c[i + width] + c[i + 1] + bias;
      if constexpr (R.ring == Ring::eight) {
        sum += c[i - width - 1] + c[i - width + 1] + c[i + width - 1] + c[i + width + 1];
      }
      if constexpr (R.drawBound != 0) sum += rnd[i];
      out[i] = static_cast<uint32_t>(sum) << (24 - R.shift);
    }
    return;
  }
  linearBlockChecked<R>(plane, p0, rnd, out);
}

// The same out of line, for the few blocks at the plane's ends in the simd form on x86 (which
// keeps the SIMD preparation inline). WebAssembly's simd form takes the checked reads inline
// beside its SIMD blocks, and only those: with the portable form's plain loads inline there as
// well, the pass of Plasma2 in WebAssembly took 6 % longer.
template <AveragingRule R>
[[gnu::noinline]] void linearBlockAtEdge(const uint8_t* plane, int p0, const uint8_t* rnd,
                                         uint32_t* out) {
  linearBlockPlain<R>(plane, p0, rnd, out);
}

template <Form F, AveragingRule R>
void averagingLinear(PlanePtr plane, int first, int count) {
  alignas(16) uint32_t pre[2][16];
  RandomRun<F> run(R.drawBound != 0 ? R.drawBound : 1);
  int made = 0;
  auto drawsUpTo = [&](int limit) {
    if constexpr (R.drawBound != 0) drawUpTo(run, made, std::min(limit, count), count);
  };
  auto prepare = [&](int block, uint32_t* out) {
    const int p0 = first + 16 * block;
    const uint8_t* rnd = windowDraws + 16 * block;
#if VX_SSE2
    if constexpr (F == Form::simd) {
      if (blockInPlane(p0, width + 1)) {
        constexpr int bias = R.bias();
        const uint8_t* c = plane + p0;
        Wide sum = R.ring == Ring::four ? sumOf(c - width, c + width, c + 1)
                                        : sumOf(c - width - 1, c - width, c - width + 1,
                                                c + width - 1, c + width, c + width + 1, c + 1);
        if constexpr (R.drawBound != 0) sum = sum + widen(load16(rnd));
        const __m128i b16 = _mm_set1_epi16(static_cast<int16_t>(bias));
        storeScaled(out, {_mm_add_epi16(sum.lo, b16), _mm_add_epi16(sum.hi, b16)}, 24 - R.shift);
        return;
      }
      if constexpr (VX_WASM_SIMD) {
        linearBlockChecked<R>(plane, p0, rnd, out);
      } else {
        linearBlockAtEdge<R>(plane, p0, rnd, out);
      }
      return;
    }
#endif
    linearBlockPlain<R>(plane, p0, rnd, out);
  };
  const int blocks = count / 16;
  drawsUpTo(32);
  uint32_t chain = static_cast<uint32_t>(at(plane, first - 1)) << 24;
  prepare(0, pre[0]);
  for (int k = 0; k < blocks; ++k) {
    if (k + 1 < blocks) prepare(k + 1, pre[(k + 1) & 1]);
    chain = runChain16<R.shift>(plane + first + 16 * k, pre[k & 1], chain);
    drawsUpTo(16 * (k + 3));
  }
  if constexpr (R.drawBound != 0) run.finish(count);
}

// The sums of one four-neighbour row's interior x = a .. a+n-1 ahead of its chain, scaled as in
// runChain: every neighbour but the left one, or, with `above` false, also without the one above
// (for the lower row of a pair, which takes it from the upper row's chain). Only reads the plane.
template <Form F, AveragingRule R>
void prepareRow(uint32_t* pre, const Rows& r, int a, int n, const uint8_t* rnd, bool above) {
  constexpr int bias = R.bias();
  constexpr int scale = 24 - R.shift;
  forChunks<F>(
      n,
      [&](int i) {
#if VX_SSE2
        const int x = a + i;
        Wide s = sumOf(r.down + x, r.mid + x + 1);
        if (above) s = s + sumOf(r.up + x);
        if constexpr (R.drawBound != 0) s = s + widen(load16(rnd + i));
        const __m128i b16 = _mm_set1_epi16(static_cast<int16_t>(bias));
        storeScaled(pre + i, {_mm_add_epi16(s.lo, b16), _mm_add_epi16(s.hi, b16)}, scale);
#else
        (void)i;
#endif
      },
      [&](int i) {
        const int x = a + i;
        int s = r.down[x] + r.mid[x + 1] + bias + (above ? r.up[x] : 0);
        if constexpr (R.drawBound != 0) s += rnd[i];
        pre[i] = static_cast<uint32_t>(s) << scale;
      });
}

// Rows y and y+1 of a window clear of columns 0 and 319, as two chains run side by side, the
// lower one a pixel behind: its pixel j takes the upper row's new value at j from the upper
// chain (the top byte of a chain value shifted by the rule's shift, with the bits below the pixel
// masked off, is that pixel scaled for the lower chain). Both rows' sums are made before either
// chain writes, so every not-yet-visited neighbour is read as it was.
template <Form F, AveragingRule R>
void averagingRowPair(PlanePtr plane, int y, int a, int n, const uint8_t* draws) {
  constexpr int scale = 24 - R.shift;
  constexpr uint32_t mask = 0xFFu << scale;
  alignas(16) uint32_t pre0[width + rowSlack], pre1[width + rowSlack];
  const Rows r0 = rowsAround(plane, y, 1), r1 = rowsAround(plane, y + 1, 1);
  prepareRow<F, R>(pre0, r0, a, n, draws, true);
  prepareRow<F, R>(pre1, r1, a, n, draws + n, false);
  uint8_t* out0 = r0.mid + a;
  uint8_t* out1 = r1.mid + a;
  uint32_t a0 = static_cast<uint32_t>(out0[-1]) << 24;
  uint32_t a1 = static_cast<uint32_t>(out1[-1]) << 24;
  uint32_t s0 = a0 >> R.shift;
  uint32_t nPrev = 0;  // the upper row's new value at j, scaled
  // Step 0: the upper chain alone.
  a0 = pre0[0] + s0;
  out0[0] = static_cast<uint8_t>(a0 >> 24);
  s0 = a0 >> R.shift;
  nPrev = s0 & mask;
  for (int i = 1; i < n; ++i) {
    a0 = pre0[i] + s0;
    out0[i] = static_cast<uint8_t>(a0 >> 24);
    s0 = a0 >> R.shift;
    a1 = pre1[i - 1] + nPrev + (a1 >> R.shift);
    out1[i - 1] = static_cast<uint8_t>(a1 >> 24);
    nPrev = s0 & mask;
  }
  a1 = pre1[n - 1] + nPrev + (a1 >> R.shift);
  out1[n - 1] = static_cast<uint8_t>(a1 >> 24);
}

// One pass of the rule over the window.
template <Form F, AveragingRule R>
void averagingPass(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  if (w.xStart == 0 && w.xEnd == width - 1) {
    averagingLinear<F, R>(plane, w.yStart * width, (w.yEnd - w.yStart + 1) * width);
    return;
  }
  const int x0 = w.xStart, x1 = w.xEnd, n = x1 - x0 + 1;
  const int total = n * (w.yEnd - w.yStart + 1);
  constexpr int bias = R.bias();
  constexpr int scale = 24 - R.shift;
  alignas(16) uint32_t pre[width + rowSlack];
  RandomRun<F> run(R.drawBound != 0 ? R.drawBound : 1);
  int made = 0, wanted = 0;
  auto drawsUpTo = [&](int limit) {
    wanted = std::max(wanted, limit);
    if constexpr (R.drawBound != 0) drawUpTo(run, made, limit, total);
  };
  // Clear of the first and last column, no neighbour wraps onto another row: rows go in pairs.
  // (The eight-neighbour ring takes three values from the upper chain per pixel; measured no faster
  // in pairs.)
  const bool pairs = x0 >= 1 && x1 <= width - 2;
  int y = w.yStart;
  if constexpr (R.ring == Ring::four) {
    for (; pairs && y + 1 <= w.yEnd; y += 2) {
      const int rowIndex = y - w.yStart;
      drawsUpTo((rowIndex + 2) * n);
      averagingRowPair<F, R>(plane, y, x0, n, windowDraws + rowIndex * n);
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
          R.ring == Ring::four ? reference::sumFour(plane, p) : reference::sumEight(plane, p);
      plane[p] =
          reference::averageOf(sum, R.drawBound != 0 ? rowDraws[x - x0] : 0, 1 << R.shift, R.add);
    };
    auto interior = [&](int a, int b) {
      const uint8_t* rnd = rowDraws + (a - x0);
      uint32_t chain = static_cast<uint32_t>(r.mid[a - 1]) << 24;
      pipelined<F>(
          b - a + 1,
          [&](int i) {
#if VX_SSE2
            const int x = a + i;
            Wide s = R.ring == Ring::four
                         ? sumOf(r.up + x, r.down + x, r.mid + x + 1)
                         : sumOf(r.up + x - 1, r.up + x, r.up + x + 1, r.down + x - 1, r.down + x,
                                 r.down + x + 1, r.mid + x + 1);
            if constexpr (R.drawBound != 0) s = s + widen(load16(rnd + i));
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
            if constexpr (R.drawBound != 0) s += rnd[i];
            if (R.ring == Ring::eight)
              s += r.up[x - 1] + r.up[x + 1] + r.down[x - 1] + r.down[x + 1];
            pre[i] = static_cast<uint32_t>(s) << scale;
          },
          [&](int from, int to) {
            chain = runChain<R.shift>(r.mid + a, pre, from, to, chain);
            drawsUpTo(std::min(total, wanted + 16));  // the draws of rows to come
          });
    };
    splitRow(x0, x1, 1, edge, interior);
  }
  if constexpr (R.drawBound != 0) run.finish(total);
}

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

// Neighbours six apart: each pixel's left neighbour is the one six before it, so the pass is six
// interleaved chains. The sums of the other three neighbours (plus the rounding 4) are made
// ahead, scaled by 2^6, and each chain keeps its value scaled by 2^8 in 16 bits, the pixel its top
// byte: the next value is pre + (a >> 2), whose bits below the pixel never carry into it (as in
// runChain), and the modulo-256 store is the 16-bit wrap.
//
// The simd form keeps the six chains in the lanes of one vector (its two other lanes carry junk
// that the next store overwrites), and takes four steps at once: since every pre is a multiple of
// 2^6, (pre + x) >> 2 = (pre >> 2) + (x >> 2) exactly, so after value a the next four are
// P_k + (a >> 2k) with P_1 = pre_1, P_k = pre_k + (P_(k-1) >> 2) made beside the chain (under 2^16
// each: pre is at most 769 * 2^6), and the chain waits on one shift and one add for four steps.
// That holds while none of the three values skipped wraps past 2^16, which only a pixel whose
// three other neighbours are all 255 (pre = 769 * 2^6) can do: a run with such a pixel takes one
// step at a time. The portable form runs the chains in six variables, one step at a time.
constexpr int offsetScale = 6;
constexpr uint16_t offsetWrapPre = 769 << offsetScale;  // 255 * 3 + 4, scaled

// The chains through out[0..n) from pre[0..n) (scaled), out[-6..-1] their values before;
// `last`: n ends the run (else n is a multiple of 6 and out[n], out[n + 1] may take junk that the
// chains overwrite after); mayWrap: some pre[0..n) is offsetWrapPre (the simd form then takes
// one step at a time).
template <Form F>
void offsetChains(uint8_t* out, const uint16_t* pre, int n, bool last, bool mayWrap) {
  int i = 0;
#if VX_SSE2
  if constexpr (F == Form::simd) {
    alignas(16) uint16_t start[8] = {};
    for (int k = 0; k < 6; ++k) start[k] = static_cast<uint16_t>(out[k - 6] << 8);
    __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(start));
    const __m128i zero = _mm_setzero_si128();
    const int steps = last ? (n >= 8 ? (n - 8) / 6 + 1 : 0) : n / 6;
    auto load = [&](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pre + at)); };
    auto store = [&](int at, __m128i v) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at),
                       _mm_packus_epi16(_mm_srli_epi16(v, 8), zero));
    };
    int j = 0;
    if (!mayWrap) {
      for (; j + 4 <= steps; j += 4, i += 24) {
        const __m128i p1 = load(i);
        const __m128i p2 = _mm_add_epi16(load(i + 6), _mm_srli_epi16(p1, 2));
        const __m128i p3 = _mm_add_epi16(load(i + 12), _mm_srli_epi16(p2, 2));
        const __m128i p4 = _mm_add_epi16(load(i + 18), _mm_srli_epi16(p3, 2));
        store(i, _mm_add_epi16(p1, _mm_srli_epi16(a, 2)));
        store(i + 6, _mm_add_epi16(p2, _mm_srli_epi16(a, 4)));
        store(i + 12, _mm_add_epi16(p3, _mm_srli_epi16(a, 6)));
        a = _mm_add_epi16(p4, _mm_srli_epi16(a, 8));
        store(i + 18, a);
      }
    }
    for (; j < steps; ++j, i += 6) {
      a = _mm_add_epi16(load(i), _mm_srli_epi16(a, 2));
      store(i, a);
    }
  }
#endif
  if constexpr (F == Form::portable) {
    // 32-bit values with the pixel in the top byte (the modulo-256 store is the 32-bit wrap), in
    // six variables that stay in registers.
    uint32_t a0 = static_cast<uint32_t>(out[-6]) << 24, a1 = static_cast<uint32_t>(out[-5]) << 24;
    uint32_t a2 = static_cast<uint32_t>(out[-4]) << 24, a3 = static_cast<uint32_t>(out[-3]) << 24;
    uint32_t a4 = static_cast<uint32_t>(out[-2]) << 24, a5 = static_cast<uint32_t>(out[-1]) << 24;
    auto step = [&](uint32_t a, int at) {
      a = (static_cast<uint32_t>(pre[at]) << 16) + (a >> 2);
      out[at] = static_cast<uint8_t>(a >> 24);
      return a;
    };
    for (; i + 6 <= n; i += 6) {
      a0 = step(a0, i);
      a1 = step(a1, i + 1);
      a2 = step(a2, i + 2);
      a3 = step(a3, i + 3);
      a4 = step(a4, i + 4);
      a5 = step(a5, i + 5);
    }
  }
  (void)last, (void)mayWrap;
  for (; i < n; ++i) {
    out[i] = static_cast<uint8_t>(((pre[i] >> offsetScale) + out[i - 6]) >> 2);
  }
}

// The sums of n positions from p0 (linear offsets, 0 outside the plane; p0 and n multiples of
// 16), scaled, in blocks of 16; returns whether one of them is offsetWrapPre. A block's
// neighbours six rows away lie all in the plane or all outside it (rows of zeros then), and only
// the plane's last block has right neighbours past its end (read from a copy with zeros after).
template <Form F>
bool offsetSums(const uint8_t* plane, int p0, int n, uint16_t* pre) {
  constexpr int rows6 = 6 * width;
  static_assert(width % 16 == 0 && planeSize % 16 == 0);
  alignas(16) uint8_t lastRight[32] = {};
#if VX_SSE2
  __m128i wrapLanes[2] = {_mm_setzero_si128(), _mm_setzero_si128()};  // two chains of ors
#endif
  for (int i = 0; i < n; i += 16) {
    const int q = p0 + i;
    const uint8_t* up = q >= rows6 ? plane + q - rows6 : zeroRow;
    const uint8_t* down = q + rows6 < planeSize ? plane + q + rows6 : zeroRow;
    const uint8_t* right = plane + q + 6;
    if (q + 6 + 16 > planeSize) {
      std::memcpy(lastRight, right, static_cast<size_t>(planeSize - q - 6));
      right = lastRight;
    }
    uint16_t* out = pre + i;
#if VX_SSE2
    if constexpr (F == Form::simd) {
      const Wide s = sumOf(up, down, right);
      const __m128i four = _mm_set1_epi16(4);
      const __m128i lo = _mm_slli_epi16(_mm_add_epi16(s.lo, four), offsetScale);
      const __m128i hi = _mm_slli_epi16(_mm_add_epi16(s.hi, four), offsetScale);
      storeWide(out, {lo, hi});
      const __m128i wrapPre = _mm_set1_epi16(static_cast<int16_t>(offsetWrapPre));
      __m128i& w = wrapLanes[(i / 16) & 1];
      w = _mm_or_si128(w, _mm_or_si128(_mm_cmpeq_epi16(lo, wrapPre), _mm_cmpeq_epi16(hi, wrapPre)));
      continue;
    }
#endif
    VX_INDEPENDENT
    for (int k = 0; k < 16; ++k) {
      out[k] = static_cast<uint16_t>((up[k] + down[k] + right[k] + 4) << offsetScale);
    }
  }
#if VX_SSE2
  return _mm_movemask_epi8(_mm_or_si128(wrapLanes[0], wrapLanes[1])) != 0;
#else
  return false;
#endif
}

// A window of whole rows is one run of the plane's bytes: the six chains go on from row to row
// (the left neighbour of columns 0..5 is the row before's 314..319, the right one of 314..319 the
// next row's 0..5), in blocks whose sums are made ahead of the chains through them.
template <Form F>
void offsetPlasmaLinear(PlanePtr plane, int first, int count) {
  constexpr int block = 960;  // a multiple of 6 and of 16
  alignas(16) uint16_t pre[block + 32];
  // The values before the run: the six before its first pixel (0 outside the plane).
  uint8_t before[6];
  uint8_t* run = plane + first;
  for (int k = 0; k < 6; ++k) before[k] = static_cast<uint8_t>(at(plane, first - 6 + k));
  for (int from = 0; from < count; from += block) {
    const int n = std::min(block, count - from);
    const bool mayWrap = offsetSums<F>(plane, first + from, n, pre);
    pre[n] = pre[n + 1] = 0;  // read by the last step's vector, in lanes whose values it drops
    if (from == 0 && first < 6) {
      // The chains start outside the plane: from a scratch copy with the zeros before it.
      alignas(16) uint8_t head[6 + block + 8];
      std::memcpy(head, before, 6);
      std::memcpy(head + 6, run, static_cast<size_t>(n));
      offsetChains<F>(head + 6, pre, n, from + n == count, mayWrap);
      std::memcpy(run, head + 6, static_cast<size_t>(n));
      continue;
    }
    offsetChains<F>(run + from, pre, n, from + n == count, mayWrap);
  }
}

template <Form F>
void offsetPlasmaPass(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  if (w.xStart == 0 && w.xEnd == width - 1) {
    offsetPlasmaLinear<F>(plane, w.yStart * width, (w.yEnd - w.yStart + 1) * width);
    return;
  }
  alignas(16) uint16_t pre[width + rowSlack];
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    const Rows r = rowsAround(plane, y, 6);
    const int base = y * width;
    auto edge = [&](int x) {
      plane[base + x] = reference::averageOf(reference::sumOffsetSix(plane, base + x), 0, 4, 1);
    };
    auto interior = [&](int a, int b) {
      const int n = b - a + 1;
      bool mayWrap = false;
#if VX_SSE2
      const __m128i wrapPre = _mm_set1_epi16(static_cast<int16_t>(offsetWrapPre));
      __m128i wrapLanes = _mm_setzero_si128();
#endif
      forChunks<F>(
          n,
          [&](int i) {
#if VX_SSE2
            const int x = a + i;
            Wide s = sumOf(r.up + x, r.down + x, r.mid + x + 6);
            const __m128i four = _mm_set1_epi16(4);
            const __m128i lo = _mm_slli_epi16(_mm_add_epi16(s.lo, four), offsetScale);
            const __m128i hi = _mm_slli_epi16(_mm_add_epi16(s.hi, four), offsetScale);
            storeWide(pre + i, {lo, hi});
            wrapLanes = _mm_or_si128(wrapLanes, _mm_or_si128(_mm_cmpeq_epi16(lo, wrapPre),
                                                             _mm_cmpeq_epi16(hi, wrapPre)));
#else
            (void)i;
#endif
          },
          [&](int i) {
            const int x = a + i;
            pre[i] = static_cast<uint16_t>((r.up[x] + r.down[x] + r.mid[x + 6] + 4) << offsetScale);
            if constexpr (F == Form::simd) mayWrap = mayWrap || pre[i] == offsetWrapPre;
          });
#if VX_SSE2
      mayWrap = mayWrap || _mm_movemask_epi8(wrapLanes) != 0;
#endif
      offsetChains<F>(r.mid + a, pre, n, true, mayWrap);
    };
    splitRow(w.xStart, w.xEnd, 6, edge, interior);
  }
}

// The plasmas' rules: the ring of neighbours, the draw's bound, the shift, the constant added.
constexpr AveragingRule plasma1Rule{Ring::four, 4, 2, 0};
constexpr AveragingRule plasma2Rule{Ring::eight, 10, 3, 0};
constexpr AveragingRule decreasingRule{Ring::four, 0, 2, 0};
constexpr AveragingRule increasingRule{Ring::four, 0, 2, 1};
constexpr AveragingRule bubbleRule{Ring::four, 0, 2, -1};
constexpr AveragingRule linesRule{Ring::four, 0, 2, 128};

}  // namespace

void plasma1(PlanePtr plane) {
  inCurrentForm([&](auto form) { averagingPass<form, plasma1Rule>(plane); });
}
void plasma2(PlanePtr plane) {
  inCurrentForm([&](auto form) { averagingPass<form, plasma2Rule>(plane); });
}
void decreasingPlasma(PlanePtr plane) {
  inCurrentForm([&](auto form) { averagingPass<form, decreasingRule>(plane); });
}
void increasingPlasma(PlanePtr plane) {
  inCurrentForm([&](auto form) { averagingPass<form, increasingRule>(plane); });
}
void decreasingBubblePlasma(PlanePtr plane) {
  inCurrentForm([&](auto form) { averagingPass<form, bubbleRule>(plane); });
}
void abstractPlasmaLines(PlanePtr plane) {
  inCurrentForm([&](auto form) { averagingPass<form, linesRule>(plane); });
}

void gridIncreasingPlasma(PlanePtr plane) {
  inCurrentForm([&](auto form) { gridIncreasingPlasmaPass<form>(plane); });
}
void offsetPlasma(PlanePtr plane) {
  inCurrentForm([&](auto form) { offsetPlasmaPass<form>(plane); });
}

}  // namespace vx
