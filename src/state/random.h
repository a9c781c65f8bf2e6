// random.h -- the system's one pseudo-random generator (a 32-bit linear congruential state).
#pragma once

#include <cstdint>

#include "state/state.h"

namespace vx {

inline constexpr uint32_t randomMultiplier = 134775813u;

// state := state * 134775813 + 1 (mod 2^32); returns floor(state * n / 2^32), 0..n-1.
inline uint16_t random(uint16_t n) {
  state.randomState = state.randomState * randomMultiplier + 1u;
  return static_cast<uint16_t>((static_cast<uint64_t>(state.randomState) * n) >> 32);
}

}  // namespace vx
