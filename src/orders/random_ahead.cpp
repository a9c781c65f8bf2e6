// random_ahead.cpp -- the AVX2 kernel of the generator's draws ahead (random_ahead.h), compiled
// for AVX2 alone and run only where the processor has it.
#include "orders/random_ahead.h"

#if VX_AVX2_DRAWS
#include <immintrin.h>

namespace vx {

WideDraws::WideDraws(uint32_t s, uint16_t drawBound) : bound(drawBound) {
  for (uint32_t& lane : lanes) lane = s = s * randomMultiplier + 1u;
  shift = 32;
  for (uint16_t b = drawBound; b > 1; b = static_cast<uint16_t>(b >> 1)) --shift;
  powerOfTwo = (drawBound & (drawBound - 1)) == 0;
}

namespace {

// floor(state * bound / 2^32) of eight states: the top bits for a power of two, else the high
// halves of the 64-bit products of the even and of the odd lanes.
VX_AVX2_TARGET inline __m256i drawsOf(__m256i states, __m256i n, __m128i shift, bool powerOfTwo) {
  if (powerOfTwo) return _mm256_srl_epi32(states, shift);
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(states, n), 32);
  const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(states, 32), n);
  return _mm256_blend_epi32(even, odd, 0xAA);
}

// Sixteen draws of 0..255, a's eight then b's, as bytes.
VX_AVX2_TARGET inline void storeDraws(uint8_t* out, __m256i a, __m256i b) {
  // The packs work within 128-bit halves: words a0..3 b0..3 | a4..7 b4..7, put in order.
  const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
  const __m128i bytes =
      _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
}

// Eight draws of 0..255 as bytes.
VX_AVX2_TARGET inline void storeEightDraws(uint8_t* out, __m256i a) {
  const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

// Each lane 16 steps on.
VX_AVX2_TARGET inline __m256i jump16(__m256i lanes, __m256i mul, __m256i add) {
  return _mm256_add_epi32(_mm256_mullo_epi32(lanes, mul), add);
}

VX_AVX2_TARGET void produceWide(WideDraws& d, uint8_t* out, int groups) {
  constexpr RandomJump sixteen = randomJump(16);
  const __m256i mul = _mm256_set1_epi32(static_cast<int>(sixteen.mul));
  const __m256i add = _mm256_set1_epi32(static_cast<int>(sixteen.add));
  const __m256i n = _mm256_set1_epi32(static_cast<int>(d.bound));
  const __m128i shift = _mm_cvtsi32_si128(d.shift);
  const bool powerOfTwo = d.powerOfTwo;
  __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(d.lanes));
  __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i*>(d.lanes + 8));
  int g = 0;
  for (; g + 2 <= groups; g += 2, out += 16) {
    storeDraws(out, drawsOf(a, n, shift, powerOfTwo), drawsOf(b, n, shift, powerOfTwo));
    a = jump16(a, mul, add);
    b = jump16(b, mul, add);
  }
  if (g < groups) {
    // One group more: the draws after it are those of b, then of a jumped.
    storeEightDraws(out, drawsOf(a, n, shift, powerOfTwo));
    const __m256i next = jump16(a, mul, add);
    a = b;
    b = next;
  }
  _mm256_store_si256(reinterpret_cast<__m256i*>(d.lanes), a);
  _mm256_store_si256(reinterpret_cast<__m256i*>(d.lanes + 8), b);
}

}  // namespace

void WideDraws::produce(uint8_t* out, int groups) {
  produceWide(*this, out, groups);
}

}  // namespace vx
#endif
