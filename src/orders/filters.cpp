// filters.cpp -- the neighbour filters (plasmas, circuit boards, destruction), the coordinate
// interferences, crystalize and incsort, in their fast forms. Each pass keeps the in-place order
// of effects_reference.cpp: rows top to bottom, columns left to right, every value stored at once.
//
// How the fast forms keep that order: a row of the window is split into its edge columns, where
// the linear neighbours wrap onto other rows (columns 0 and 319, or 0..5 and 314..319 for the
// distance-6 plasma) and which take the plain per-pixel rule, and its interior. For the interior,
// everything but the just-written left neighbour is summed ahead of the row with SIMD (the row
// above is final, the row below and the right neighbour are not visited yet), and one scalar chain
// carries the left neighbour from pixel to pixel.
//
// Reads outside the plane (rows -1 and 200, and -6..-1, 200..205) read as 0: such rows are
// replaced by a row of zeros.
#include <algorithm>
#include <cstring>

#include "control/random.h"
#include "control/state.h"
#include "orders/effects.h"
#include "orders/effects_reference.h"
#include "orders/random_ahead.h"

#if defined(__SSE2__)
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
// short runs (and builds without SSE2) take one(i) per position. Only for passes whose outputs
// do not feed their own inputs, since the last chunk may repeat positions.
template <class Chunk, class One>
void forChunks(int n, Chunk chunk, One one) {
#if defined(__SSE2__)
  if (n >= 16) {
    int i = 0;
    for (; i + 16 <= n; i += 16) chunk(i);
    if (i < n) chunk(n - 16);
    return;
  }
#else
  (void)chunk;
#endif
  for (int i = 0; i < n; ++i) one(i);
}

#if defined(__SSE2__)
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
inline Wide sumOf(std::initializer_list<const uint8_t*> ps) {
  Wide s{_mm_setzero_si128(), _mm_setzero_si128()};
  for (const uint8_t* p : ps) s = s + widen(load16(p));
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
template <int Shift>
inline void runChain(uint8_t* out, const uint32_t* pre, int n, uint8_t left) {
  uint32_t a = static_cast<uint32_t>(left) << 24;
  for (int i = 0; i < n; ++i) {
    a = pre[i] + (a >> Shift);
    out[i] = static_cast<uint8_t>(a >> 24);
  }
}

enum class Ring { four, eight };

// new = (neighbours + random(Bound)) div 2^Shift + K, with Bound 0 for no draw.
template <Ring ring, uint16_t Bound, int Shift, int K>
void averagingPass(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  const int x0 = w.xStart, x1 = w.xEnd, n = x1 - x0 + 1;
  constexpr int bias = K * (1 << Shift);  // (t div d) + K = (t + K d) div d, also for K < 0
  constexpr int scale = 24 - Shift;
  alignas(16) uint8_t draws[width + rowSlack] = {};
  alignas(16) uint32_t pre[width + rowSlack];
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    if constexpr (Bound != 0) drawRandomAhead(draws, n, Bound);
    const Rows r = rowsAround(plane, y, 1);
    const int base = y * width;
    auto edge = [&](int x) {
      const int p = base + x;
      const int sum =
          ring == Ring::four ? reference::sumFour(plane, p) : reference::sumEight(plane, p);
      plane[p] = reference::averageOf(sum, draws[x - x0], 1 << Shift, K);
    };
    auto interior = [&](int a, int b) {
      const uint8_t* rnd = draws + (a - x0);
      forChunks(
          b - a + 1,
          [&](int i) {
#if defined(__SSE2__)
            const int x = a + i;
            Wide s = ring == Ring::four
                         ? sumOf({r.up + x, r.down + x, r.mid + x + 1, rnd + i})
                         : sumOf({r.up + x - 1, r.up + x, r.up + x + 1, r.down + x - 1, r.down + x,
                                  r.down + x + 1, r.mid + x + 1, rnd + i});
            const __m128i b16 = _mm_set1_epi16(static_cast<int16_t>(bias));
            s = {_mm_add_epi16(s.lo, b16), _mm_add_epi16(s.hi, b16)};
            storeScaled(pre + i, s, scale);
#else
            (void)i;
#endif
          },
          [&](int i) {
            const int x = a + i;
            int s = r.up[x] + r.down[x] + r.mid[x + 1] + rnd[i] + bias;
            if (ring == Ring::eight) s += r.up[x - 1] + r.up[x + 1] + r.down[x - 1] + r.down[x + 1];
            pre[i] = static_cast<uint32_t>(s) << scale;
          });
      runChain<Shift>(r.mid + a, pre, b - a + 1, r.mid[a - 1]);
    };
    splitRow(x0, x1, 1, edge, interior);
  }
}

// ---- the two circuit boards: two possible left neighbours
// ----------------------------------------
//
// The left neighbour of a pixel is one of two values known from its old value (the two branches
// of its rule), so each pixel's branch b follows from the branch of the pixel before:
// b = c0 if that one took branch 0, c1 otherwise; both are found ahead with SIMD, and the chain
// is b = c0 ^ ((c0 ^ c1) & b) on bytes that are 0 or 0xFF.

struct BoardRow {
  alignas(16) uint16_t sum7[width + rowSlack];  // the eight neighbours but the left one
  alignas(16) uint8_t old[width + rowSlack];    // the interior as it was before the row
  alignas(16) uint8_t c0[width + rowSlack];
  alignas(16) uint8_t flip[width + rowSlack];  // c0 ^ c1
  alignas(16) uint8_t branch[width + rowSlack];
};

void sumSeven(const Rows& r, int a, int n, BoardRow& row) {
  std::memcpy(row.old, r.mid + a, static_cast<size_t>(n));
  forChunks(
      n,
      [&](int i) {
#if defined(__SSE2__)
        const int x = a + i;
        storeWide(row.sum7 + i, sumOf({r.up + x - 1, r.up + x, r.up + x + 1, r.down + x - 1,
                                       r.down + x, r.down + x + 1, r.mid + x + 1}));
#else
        (void)i;
#endif
      },
      [&](int i) {
        const int x = a + i;
        row.sum7[i] = static_cast<uint16_t>(r.up[x - 1] + r.up[x] + r.up[x + 1] + r.down[x - 1] +
                                            r.down[x] + r.down[x + 1] + r.mid[x + 1]);
      });
}

// The branch decisions of positions 1..count from the sums with each candidate left neighbour;
// Rule is a struct with the candidates and the decision, in scalar and SIMD form.
template <class Rule>
void decideAll(BoardRow& row, int count) {
  forChunks(
      count,
      [&](int i) {
#if defined(__SSE2__)
        const int k = i + 1;
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.sum7 + k));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.sum7 + k + 8));
        const Wide left = widen(load16(row.old + k - 1));
        const Wide self = widen(load16(row.old + k));
        __m128i d[2];
        for (int j = 0; j < 2; ++j) {
          const __m128i lo = Rule::decide(_mm_add_epi16(s0, Rule::candidate(j, left.lo)), self.lo);
          const __m128i hi = Rule::decide(_mm_add_epi16(s1, Rule::candidate(j, left.hi)), self.hi);
          d[j] = _mm_packs_epi16(lo, hi);
        }
        store16(row.c0 + k, d[0]);
        store16(row.flip + k, _mm_xor_si128(d[0], d[1]));
#else
        (void)i;
#endif
      },
      [&](int i) {
        const int k = i + 1;
        const bool d0 = Rule::decide(row.sum7[k] + Rule::candidate(0, row.old[k - 1]), row.old[k]);
        const bool d1 = Rule::decide(row.sum7[k] + Rule::candidate(1, row.old[k - 1]), row.old[k]);
        row.c0[k] = d0 ? 0xFF : 0;
        row.flip[k] = d0 != d1 ? 0xFF : 0;
      });
}

template <class Rule>
void boardPass(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  BoardRow row;
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    const Rows r = rowsAround(plane, y, 1);
    const int base = y * width;
    auto edge = [&](int x) { plane[base + x] = Rule::pixel(plane, base + x); };
    auto interior = [&](int a, int b) {
      const int n = b - a + 1;
      sumSeven(r, a, n, row);
      decideAll<Rule>(row, n - 1);
      const uint8_t first = Rule::pixel(plane, base + a);
      r.mid[a] = first;
      uint8_t branch = Rule::branchOf(row.old[0], first);
      for (int i = 1; i < n; ++i) {
        branch = static_cast<uint8_t>(row.c0[i] ^ (row.flip[i] & branch));
        row.branch[i] = branch;
      }
      Rule::store(row, r.mid + a, n);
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
#if defined(__SSE2__)
  static __m128i candidate(int j, __m128i left) {
    const __m128i step = _mm_set1_epi16(j == 0 ? 1 : -1);
    return _mm_and_si128(_mm_add_epi16(left, step), _mm_set1_epi16(0xFF));
  }
  static __m128i decide(__m128i s, __m128i) {
    return _mm_cmpgt_epi16(s, _mm_set1_epi16(1023));
  }
#endif
  // new = old + 1 - 2 * branch, the branch byte being 0 or -1.
  static void store(const BoardRow& row, uint8_t* out, int n) {
    int i = 1;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi8(1);
    for (; i + 16 <= n; i += 16) {
      const __m128i b = load16(row.branch + i);
      store16(out + i, _mm_add_epi8(_mm_add_epi8(load16(row.old + i), one), _mm_add_epi8(b, b)));
    }
#endif
    for (; i < n; ++i) out[i] = static_cast<uint8_t>(row.old[i] + 1 + 2 * row.branch[i]);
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
#if defined(__SSE2__)
  static __m128i candidate(int j, __m128i left) {
    if (j == 0) return left;
    const __m128i zero = _mm_cmpeq_epi16(left, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(zero, _mm_set1_epi16(2)),
                        _mm_andnot_si128(zero, _mm_sub_epi16(left, _mm_set1_epi16(1))));
  }
  static __m128i decide(__m128i s, __m128i self) {
    const __m128i lowEnd = _mm_set1_epi16(254), highEnd = _mm_set1_epi16(508);
    const __m128i zero = _mm_cmpeq_epi16(self, _mm_setzero_si128());
    const __m128i outside = _mm_or_si128(_mm_cmpgt_epi16(s, highEnd), _mm_cmpgt_epi16(lowEnd, s));
    const __m128i inside = _mm_and_si128(_mm_cmpgt_epi16(s, lowEnd), _mm_cmpgt_epi16(highEnd, s));
    return _mm_or_si128(_mm_and_si128(zero, inside), _mm_andnot_si128(zero, outside));
  }
#endif
  // A non-zero pixel takes old + branch (old - 1 for branch -1), a zero pixel branch & 2.
  static void store(const BoardRow& row, uint8_t* out, int n) {
    int i = 1;
#if defined(__SSE2__)
    const __m128i two = _mm_set1_epi8(2);
    for (; i + 16 <= n; i += 16) {
      const __m128i old = load16(row.old + i), b = load16(row.branch + i);
      const __m128i zero = _mm_cmpeq_epi8(old, _mm_setzero_si128());
      store16(out + i, _mm_or_si128(_mm_and_si128(zero, _mm_and_si128(b, two)),
                                    _mm_andnot_si128(zero, _mm_add_epi8(old, b))));
    }
#endif
    for (; i < n; ++i) {
      const uint8_t old = row.old[i], b = row.branch[i];
      out[i] = old != 0 ? static_cast<uint8_t>(old + b) : static_cast<uint8_t>(b & 2);
    }
  }
};

// ---- interferences: new = old + sign * (columnFactor * x + rowTerm) ----------------------------

struct Coefficients {
  int columnFactor;
  int rowTerm;
};

template <class RowCoefficients>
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
#if defined(__SSE2__)
    // The pattern of sixteen columns, moved on by sixteen columns per chunk (bytes wrap).
    if (n >= 16) {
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
    for (; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + f(w.xStart + i));
  }
}

}  // namespace

void plasma1(PlanePtr plane) {
  averagingPass<Ring::four, 4, 2, 0>(plane);
}
void plasma2(PlanePtr plane) {
  averagingPass<Ring::eight, 10, 3, 0>(plane);
}
void decreasingPlasma(PlanePtr plane) {
  averagingPass<Ring::four, 0, 2, 0>(plane);
}
void increasingPlasma(PlanePtr plane) {
  averagingPass<Ring::four, 0, 2, 1>(plane);
}
void decreasingBubblePlasma(PlanePtr plane) {
  averagingPass<Ring::four, 0, 2, -1>(plane);
}
void abstractPlasmaLines(PlanePtr plane) {
  averagingPass<Ring::four, 0, 2, 128>(plane);
}

// The four diagonal neighbours lie in the rows above (final) and below (not yet visited), so the
// interior of a row does not depend on itself and is computed sixteen pixels at a time.
void gridIncreasingPlasma(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    const Rows r = rowsAround(plane, y, 1);
    const int base = y * width;
    auto edge = [&](int x) {
      plane[base + x] = reference::averageOf(reference::sumDiagonals(plane, base + x), 0, 4, 1);
    };
    auto interior = [&](int a, int b) {
      forChunks(
          b - a + 1,
          [&](int i) {
#if defined(__SSE2__)
            const int x = a + i;
            const Wide s = sumOf({r.up + x - 1, r.up + x + 1, r.down + x - 1, r.down + x + 1});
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
void offsetPlasma(PlanePtr plane) {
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
      forChunks(
          n,
          [&](int i) {
#if defined(__SSE2__)
            const int x = a + i;
            Wide s = sumOf({r.up + x, r.down + x, r.mid + x + 6});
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

void circuitBoard(PlanePtr plane) {
  boardPass<CircuitBoardRule>(plane);
}
void circuitBoard2(PlanePtr plane) {
  boardPass<CircuitBoard2Rule>(plane);
}

void destructionOfStructure(PlanePtr plane) {
  reference::destructionOfStructure(plane);
}

void interferenceX(PlanePtr plane) {
  interferencePass(plane, 1, [](int) { return Coefficients{1, 0}; });
}
void interferenceMinusX(PlanePtr plane) {
  interferencePass(plane, -1, [](int) { return Coefficients{1, 0}; });
}
void interferenceY(PlanePtr plane) {
  interferencePass(plane, 1, [](int y) { return Coefficients{0, y}; });
}
void interferenceMinusY(PlanePtr plane) {
  interferencePass(plane, -1, [](int y) { return Coefficients{0, y}; });
}
void interferenceXPlusY(PlanePtr plane) {
  interferencePass(plane, 1, [](int y) { return Coefficients{1, y}; });
}
void interferenceXTimesY(PlanePtr plane) {
  interferencePass(plane, 1, [](int y) { return Coefficients{y, 0}; });
}
void interferenceMinusXTimesY(PlanePtr plane) {
  interferencePass(plane, -1, [](int y) { return Coefficients{y, 0}; });
}

// Decided on the picture from before the pass (the plane is only read), written to
// scratchPlane, which then goes back whole.
void crystalize(PlanePtr plane) {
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
        forChunks(
            x1 - x0 + 1,
            [&](int i) {
#if defined(__SSE2__)
              const int x = x0 + i;
              const __m128i c = load16(r.mid + x), n = load16(r.up + x);
              const __m128i same = _mm_or_si128(
                  _mm_or_si128(_mm_cmpeq_epi8(c, load16(r.mid + x - 1)),
                               _mm_cmpeq_epi8(c, load16(r.mid + x + 1))),
                  _mm_or_si128(_mm_cmpeq_epi8(c, n), _mm_cmpeq_epi8(c, load16(r.down + x))));
              store16(out + y * width + x,
                      _mm_or_si128(_mm_and_si128(same, c), _mm_andnot_si128(same, n)));
#else
              (void)i;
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
void incsort(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w) || w.yStart == w.yEnd) return;
  const int n = w.xEnd - w.xStart + 1;
  int i = 0;
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi8(1);
  for (; i + 16 <= n; i += 16) {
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

}  // namespace vx
