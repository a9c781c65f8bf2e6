// effects_reference.h -- the plain forms of every plane effect: one pixel at a time in the
// processing order, reading the plane in place. The fast forms (effects.h, effect_table.h) give
// the same bytes and the same generator state; the tests hold them to it.
#pragma once

#include "core/types.h"
#include "orders/plane_procedures.h"

namespace vx::reference {

// Byte `offset` of a plane. The plane is addressed linearly, so a neighbour left of column 0 is
// the end of the row above; an offset outside the 64000 bytes (rows -6..-1 and 200..205 at the
// most) reads as 0, and nothing outside the block is ever touched.
inline int at(const uint8_t* plane, int offset) {
  return (offset >= 0 && offset < planeSize) ? plane[offset] : 0;
}

// Linear offsets of the neighbours.
inline constexpr int offsetN = -planeWidth;
inline constexpr int offsetS = planeWidth;
inline constexpr int offsetW = -1;
inline constexpr int offsetE = 1;
inline constexpr int offsetNW = -planeWidth - 1;
inline constexpr int offsetNE = -planeWidth + 1;
inline constexpr int offsetSW = planeWidth - 1;
inline constexpr int offsetSE = planeWidth + 1;

// Sums of neighbours of the byte at offset p, read as they stand now.
inline int sumFour(const uint8_t* plane, int p) {
  return at(plane, p + offsetN) + at(plane, p + offsetS) + at(plane, p + offsetW) +
         at(plane, p + offsetE);
}
inline int sumDiagonals(const uint8_t* plane, int p) {
  return at(plane, p + offsetNW) + at(plane, p + offsetNE) + at(plane, p + offsetSW) +
         at(plane, p + offsetSE);
}
inline int sumEight(const uint8_t* plane, int p) {
  return sumFour(plane, p) + sumDiagonals(plane, p);
}
inline int sumOffsetSix(const uint8_t* plane, int p) {
  return at(plane, p - 6 * planeWidth) + at(plane, p + 6 * planeWidth) + at(plane, p - 6) +
         at(plane, p + 6);
}

// The new value of one pixel of each neighbour filter; r is the pixel's draw where it has one.
inline uint8_t averageOf(int sum, int r, int divisor, int k) {
  return static_cast<uint8_t>((sum + r) / divisor + k);  // stored modulo 256
}
inline uint8_t circuitBoardPixel(const uint8_t* plane, int p) {
  const int a = sumEight(plane, p) / 8;
  return static_cast<uint8_t>(a < 128 ? plane[p] + 1 : plane[p] - 1);
}
inline uint8_t circuitBoard2Pixel(const uint8_t* plane, int p) {
  const int s = sumEight(plane, p);
  const uint8_t c = plane[p];
  if (c != 0) return (s > 508 || s < 254) ? static_cast<uint8_t>(c - 1) : c;
  return (s > 254 && s < 508) ? uint8_t{2} : uint8_t{0};
}
inline uint8_t destructionPixel(const uint8_t* plane, int p) {
  const uint8_t v = static_cast<uint8_t>((sumEight(plane, p) / 8) ^ 15);
  // The SE neighbour is not visited yet, so it still holds its value from before the pass.
  return at(plane, p + offsetSE) == v ? static_cast<uint8_t>(v ^ 255) : v;
}

// Every plane effect and step (plane_procedures.h), each `void id(PlanePtr plane)`.
VX_DECLARE_PLANE_PROCEDURES

}  // namespace vx::reference
