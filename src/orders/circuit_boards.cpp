// circuit_boards.cpp -- the two circuit boards in their fast forms: each pixel steps by the sum of
// its eight neighbours, on bit masks 64 pixels at a time in the simd form and on branch bytes in
// the portable form.
#include <algorithm>
#include <cstring>

#include "core/simd.h"
#include "orders/effects.h"
#include "orders/effects_reference.h"
#include "orders/row_kernels.h"
#include "state/state.h"

#if VX_SSE2
#include <emmintrin.h>
#endif

namespace vx {

namespace {

using namespace row_kernels;

// ---- the two circuit boards: two possible left neighbours
// ----------------------------------------
//
// The left neighbour of a pixel is one of two values known from its old value (the two branches
// of its rule), so each pixel's branch b follows from the branch of the pixel before:
// b = c0 if that one took branch 0, c1 otherwise; both are found ahead, and the chain is
// b = c0 ^ ((c0 ^ c1) & b) on bytes that are 0 or 0xFF. This is the portable form; the simd form
// runs the same chain on bit masks (below).

struct BoardRow : SevenSums {
  alignas(16) uint8_t c0[width + rowSlack];
  alignas(16) uint8_t flip[width + rowSlack];  // c0 ^ c1
  alignas(16) uint8_t branch[width + rowSlack];
};

// The branch decisions of position k from the sums with each candidate left neighbour.
template <class Rule, class Row>
void decideOne(Row& row, int k) {
  const bool d0 = Rule::decide(row.sum7[k] + Rule::candidate(0, row.old[k - 1]), row.old[k]);
  const bool d1 = Rule::decide(row.sum7[k] + Rule::candidate(1, row.old[k - 1]), row.old[k]);
  row.c0[k] = d0 ? 0xFF : 0;
  row.flip[k] = d0 != d1 ? 0xFF : 0;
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

}  // namespace

void circuitBoard(PlanePtr plane) {
  inCurrentForm([&](auto form) { circuitBoardPass<form>(plane); });
}
void circuitBoard2(PlanePtr plane) {
  inCurrentForm([&](auto form) { circuitBoard2Pass<form>(plane); });
}

}  // namespace vx
