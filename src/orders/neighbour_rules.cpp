// neighbour_rules.cpp -- destruction of structure, crystalize and incsort in their fast forms: a
// pixel's new value by a rule over its neighbours (row_kernels.h says how the passes keep the
// order).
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
    if (p0 + 15 + width + 1 < planeSize) {
      const uint8_t* se = plane + p0 + width + 1;
      VX_INDEPENDENT
      for (int i = 0; i < 16; ++i) {
        b.key[i] = static_cast<uint8_t>(se[i] ^ 15u);
        b.inverted[i] = se[i] ^ 255u;
      }
      return;
    }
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
    VX_UNROLL_16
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
  SevenSums row;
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
            [&](int i) {
              // The rule without branches, on the rows around (which stand for the plane's
              // edges), so that compilers vectorise it.
              const int x = x0 + i;
              const uint8_t c = r.mid[x], n = r.up[x];
              const bool same =
                  (c == r.mid[x - 1]) | (c == r.mid[x + 1]) | (c == n) | (c == r.down[x]);
              out[y * width + x] = same ? c : n;
            });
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
  // One row of a strip of 16 columns at p: its new bytes from the value carried down, c, and the
  // row below; gives the value carried on.
  const auto row = [&](uint8_t* p, __m128i c) {
    const __m128i b = load16(p + width);
    const __m128i notAbove = _mm_cmpeq_epi8(_mm_max_epu8(c, b), b);  // c <= b
    store16(p, _mm_or_si128(_mm_and_si128(notAbove, _mm_add_epi8(c, one)),
                            _mm_andnot_si128(notAbove, b)));
    return _mm_max_epu8(c, b);
  };
  // Two strips side by side, two chains in one loop: the loop of one strip ran up to a sixth
  // slower by where it lay in the code (see mapWindow in motion_effects.cpp).
  for (; F == Form::simd && i + 32 <= n; i += 32) {
    uint8_t* p = plane + w.yStart * width + w.xStart + i;
    __m128i c0 = load16(p), c1 = load16(p + 16);
    for (int y = w.yStart; y < w.yEnd; ++y, p += width) {
      c0 = row(p, c0);
      c1 = row(p + 16, c1);
    }
    store16(p, c0);  // the last row
    store16(p + 16, c1);
  }
  for (; F == Form::simd && i + 16 <= n; i += 16) {
    uint8_t* p = plane + w.yStart * width + w.xStart + i;
    __m128i c = load16(p);
    for (int y = w.yStart; y < w.yEnd; ++y, p += width) c = row(p, c);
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

void destructionOfStructure(PlanePtr plane) {
  inCurrentForm([&](auto form) { destructionPass<form>(plane); });
}
void crystalize(PlanePtr plane) {
  inCurrentForm([&](auto form) { crystalizePass<form>(plane); });
}
void incsort(PlanePtr plane) {
  inCurrentForm([&](auto form) { incsortPass<form>(plane); });
}

}  // namespace vx
