// random_ahead.h -- a run of draws of the shared generator computed ahead, several steps at once:
// the state after k steps is mul_k * state + add_k (mod 2^32), so independent lanes can each
// jump k steps. The values and the final state are those of the same number of random() calls.
#pragma once

#include <cstdint>

#include "control/random.h"
#include "control/state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vx {

// state after k steps = mul * state + add.
struct RandomJump {
  uint32_t mul = 1;
  uint32_t add = 0;
};

// The jump of k steps, by squaring: O(log k).
constexpr RandomJump randomJump(uint32_t k) {
  RandomJump result;                       // identity
  RandomJump power{randomMultiplier, 1u};  // one step
  while (k != 0) {
    if (k & 1u) result = {result.mul * power.mul, result.add * power.mul + power.add};
    power = {power.mul * power.mul, power.add * power.mul + power.add};
    k >>= 1;
  }
  return result;
}

constexpr uint32_t applyJump(RandomJump j, uint32_t s) {
  return j.mul * s + j.add;
}

// Fills out[0..count) with random(bound) in drawing order and advances state.randomState by
// count steps. bound is 1..256, so every draw fits a byte.
inline void drawRandomAhead(uint8_t* out, int count, uint16_t bound) {
  const uint32_t start = state.randomState;
  uint32_t s = start;
  int i = 0;
#if defined(__SSE2__)
  if (count >= 8) {
    // Lanes hold states in the low half of each 64-bit element: e0 the states of draws i and i+2,
    // o0 of i+1 and i+3, e1 of i+4 and i+6, o1 of i+5 and i+7. Each lane jumps 8 steps.
    uint32_t first[8];
    for (uint32_t& f : first) f = s = s * randomMultiplier + 1u;
    __m128i e0 = _mm_set_epi32(0, static_cast<int>(first[2]), 0, static_cast<int>(first[0]));
    __m128i o0 = _mm_set_epi32(0, static_cast<int>(first[3]), 0, static_cast<int>(first[1]));
    __m128i e1 = _mm_set_epi32(0, static_cast<int>(first[6]), 0, static_cast<int>(first[4]));
    __m128i o1 = _mm_set_epi32(0, static_cast<int>(first[7]), 0, static_cast<int>(first[5]));
    constexpr RandomJump jump8 = randomJump(8);
    const __m128i mul =
        _mm_set_epi32(0, static_cast<int>(jump8.mul), 0, static_cast<int>(jump8.mul));
    const __m128i add =
        _mm_set_epi32(0, static_cast<int>(jump8.add), 0, static_cast<int>(jump8.add));
    const __m128i high = _mm_set_epi32(-1, 0, -1, 0);
    if ((bound & (bound - 1)) == 0) {
      // A power of two: the draw is the state's top bits.
      int shift = 32;
      for (uint16_t b = bound; b > 1; b = static_cast<uint16_t>(b >> 1)) --shift;
      const __m128i count32 = _mm_cvtsi32_si128(shift);
      const __m128i low = _mm_set_epi32(0, -1, 0, -1);
      for (; i + 8 <= count; i += 8) {
        const __m128i r0 = _mm_or_si128(_mm_and_si128(_mm_srl_epi32(e0, count32), low),
                                        _mm_slli_epi64(_mm_srl_epi32(o0, count32), 32));
        const __m128i r1 = _mm_or_si128(_mm_and_si128(_mm_srl_epi32(e1, count32), low),
                                        _mm_slli_epi64(_mm_srl_epi32(o1, count32), 32));
        const __m128i words = _mm_packs_epi32(r0, r1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
        e0 = _mm_add_epi32(_mm_mul_epu32(e0, mul), add);
        o0 = _mm_add_epi32(_mm_mul_epu32(o0, mul), add);
        e1 = _mm_add_epi32(_mm_mul_epu32(e1, mul), add);
        o1 = _mm_add_epi32(_mm_mul_epu32(o1, mul), add);
      }
    } else {
      const __m128i n = _mm_set_epi32(0, bound, 0, bound);
      for (; i + 8 <= count; i += 8) {
        // floor(state * bound / 2^32) is the high half of each 64-bit product.
        const __m128i r0 = _mm_or_si128(_mm_srli_epi64(_mm_mul_epu32(e0, n), 32),
                                        _mm_and_si128(_mm_mul_epu32(o0, n), high));
        const __m128i r1 = _mm_or_si128(_mm_srli_epi64(_mm_mul_epu32(e1, n), 32),
                                        _mm_and_si128(_mm_mul_epu32(o1, n), high));
        const __m128i words = _mm_packs_epi32(r0, r1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
        e0 = _mm_add_epi32(_mm_mul_epu32(e0, mul), add);
        o0 = _mm_add_epi32(_mm_mul_epu32(o0, mul), add);
        e1 = _mm_add_epi32(_mm_mul_epu32(e1, mul), add);
        o1 = _mm_add_epi32(_mm_mul_epu32(o1, mul), add);
      }
    }
    s = applyJump(randomJump(static_cast<uint32_t>(i)), start);
  }
#endif
  for (; i < count; ++i) {
    s = s * randomMultiplier + 1u;
    out[i] = static_cast<uint8_t>((static_cast<uint64_t>(s) * bound) >> 32);
  }
  state.randomState = s;
}

}  // namespace vx
