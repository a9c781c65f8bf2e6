// interferences.cpp -- the coordinate interferences in their fast forms: new = old + sign *
// (columnFactor * x + rowTerm), sixteen pixels at a time.

#include "core/simd.h"
#include "orders/effects.h"
#include "orders/row_kernels.h"
#include "state/state.h"

#if VX_SSE2
#include <emmintrin.h>
#endif

namespace vx {

namespace {

using namespace row_kernels;

// ---- interferences: new = old + sign * (columnFactor * x + rowTerm) ----------------------------

struct Coefficients {
  int columnFactor;
  int rowTerm;
};

// The callback turns a row number into that row's coefficients, so they are fetched once per row
// and the inner loops only vary x. Both coordinates count from the plane's origin, not the
// window's corner.
template <Form F, class RowCoefficients>
void interferencePass(PlanePtr plane, int sign, RowCoefficients coefficients) {
  const WorkWindow w = state.workWindow;
  if (windowIsEmpty(w)) return;
  // Both window ends are inclusive: columns 10 to 41 give 32 pixels, two full chunks and no
  // remainder.
  const int n = w.xEnd - w.xStart + 1;
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    uint8_t* row = plane + y * width + w.xStart;
    const Coefficients c = coefficients(y);
    const int columnFactor = c.columnFactor, rowTerm = c.rowTerm;
    // The cast keeps the term modulo 256, so a negative one still adds correctly: -3 becomes 253,
    // and adding 253 to a byte subtracts 3.
    const auto f = [&](int x) { return static_cast<uint8_t>(sign * (columnFactor * x + rowTerm)); };
    int i = 0;
#if VX_SSE2
    // The pattern of sixteen columns, moved on by sixteen columns per chunk (bytes wrap).
    if (F == Form::simd && n >= 16) {
      alignas(16) uint8_t first[16];
      for (int k = 0; k < 16; ++k) first[k] = f(w.xStart + k);
      __m128i pattern = _mm_load_si128(reinterpret_cast<const __m128i*>(first));
      // Sixteen columns further the term has grown by 16 * columnFactor; with factor 20 and sign 1
      // that is 320, which wraps to 64 in every lane.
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
    // Continues from the i the chunk loops left, so it takes the last n % 16 pixels, or the whole
    // row when no chunk ran.
    for (; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + f(w.xStart + i));
  }
}

}  // namespace

// The interferences: new = old + sign * (columnFactor * x + rowTerm).
void interferenceX(PlanePtr plane) {
  inCurrentForm([&](auto form) {
    interferencePass<form>(plane, 1, [](int) { return Coefficients{1, 0}; });
  });
}
// Undoes interferenceX over the same window, since byte addition wraps without loss.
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
// The row number serves as the column factor, so row 0 and column 0 stay unchanged; x = 100, y = 3
// adds 300, which is 44 modulo 256.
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
