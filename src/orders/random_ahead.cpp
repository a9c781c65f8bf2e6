// random_ahead.cpp -- the wide kernels of the generator's draws ahead (random_ahead.h): AVX2, and
// AVX-512 where the processor has it, each compiled for its instructions alone and run only where
// the processor has them.
#include "orders/random_ahead.h"

#if VX_AVX2_DRAWS
#include <immintrin.h>

#include <cstring>

namespace vx {

WideDraws::WideDraws(uint32_t s, uint16_t drawBound) : bound(drawBound) {
  // The first eight states one step after another, every later one a jump of eight from the one
  // eight before (eight short chains side by side instead of one of 64).
  for (int k = 0; k < 8; ++k) lanes[k] = s = s * randomMultiplier + 1u;
  constexpr RandomJump eight = randomJump(8);
  for (int k = 8; k < laneCount; ++k) lanes[k] = applyJump(eight, lanes[k - 8]);
  shift = 32;
  for (uint16_t b = drawBound; b > 1; b = static_cast<uint16_t>(b >> 1)) --shift;
  powerOfTwo = (drawBound & (drawBound - 1)) == 0;
  avx512 = newerKernelsAllowed && processorHasAvx512();
}

namespace {

constexpr RandomJump jumpAll = randomJump(WideDraws::laneCount);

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

// Eight vectors of eight states: 64 draws a step, the eight jumps side by side (one chain of them
// would wait on the multiply's latency).
VX_AVX2_TARGET void produceAvx2(WideDraws& d, uint8_t* out, int groups) {
  const __m256i mul = _mm256_set1_epi32(static_cast<int>(jumpAll.mul));
  const __m256i add = _mm256_set1_epi32(static_cast<int>(jumpAll.add));
  const __m256i n = _mm256_set1_epi32(static_cast<int>(d.bound));
  const __m128i shift = _mm_cvtsi32_si128(d.shift);
  const bool powerOfTwo = d.powerOfTwo;
  auto* lanes = reinterpret_cast<__m256i*>(d.lanes);
  __m256i v[8];
  for (int k = 0; k < 8; ++k) v[k] = _mm256_load_si256(lanes + k);
  int g = 0;
  for (; g + 8 <= groups; g += 8, out += 64) {
    for (int k = 0; k < 8; k += 2) {
      storeDraws(out + 8 * k, drawsOf(v[k], n, shift, powerOfTwo),
                 drawsOf(v[k + 1], n, shift, powerOfTwo));
    }
    for (__m256i& x : v) x = _mm256_add_epi32(_mm256_mullo_epi32(x, mul), add);
  }
  // One to seven groups more: the draws after them are those of the vectors not used, then of
  // the used ones jumped.
  const int rest = groups - g;
  for (int k = 0; k < rest; ++k, out += 8) {
    storeEightDraws(out, drawsOf(v[k], n, shift, powerOfTwo));
  }
  for (int k = 0; k < 8; ++k) {
    const __m256i next = k + rest < 8
                             ? v[k + rest]
                             : _mm256_add_epi32(_mm256_mullo_epi32(v[k + rest - 8], mul), add);
    _mm256_store_si256(lanes + k, next);
  }
}

// The same with AVX-512: four vectors of sixteen states. (The zero-masking forms with every lane
// kept: GCC 12 takes the plain ones' undefined source for an uninitialized variable.)
VX_AVX512_TARGET inline __m512i drawsOf(__m512i states, __m512i n, __m128i shift, bool powerOfTwo) {
  if (powerOfTwo) return _mm512_maskz_srl_epi32(0xFFFF, states, shift);
  const __m512i even = _mm512_maskz_srli_epi64(0xFF, _mm512_maskz_mul_epu32(0xFF, states, n), 32);
  const __m512i odd = _mm512_maskz_mul_epu32(0xFF, _mm512_maskz_srli_epi64(0xFF, states, 32), n);
  return _mm512_mask_blend_epi32(0xAAAA, even, odd);
}

VX_AVX512_TARGET inline void storeDraws(uint8_t* out, __m512i draws) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_maskz_cvtepi32_epi8(0xFFFF, draws));
}

VX_AVX512_TARGET void produceAvx512(WideDraws& d, uint8_t* out, int groups) {
  const __m512i mul = _mm512_set1_epi32(static_cast<int>(jumpAll.mul));
  const __m512i add = _mm512_set1_epi32(static_cast<int>(jumpAll.add));
  const __m512i n = _mm512_set1_epi32(static_cast<int>(d.bound));
  const __m128i shift = _mm_cvtsi32_si128(d.shift);
  const bool powerOfTwo = d.powerOfTwo;
  __m512i a = _mm512_load_si512(d.lanes), b = _mm512_load_si512(d.lanes + 16);
  __m512i c = _mm512_load_si512(d.lanes + 32), e = _mm512_load_si512(d.lanes + 48);
  int g = 0;
  for (; g + 8 <= groups; g += 8, out += 64) {
    storeDraws(out, drawsOf(a, n, shift, powerOfTwo));
    storeDraws(out + 16, drawsOf(b, n, shift, powerOfTwo));
    storeDraws(out + 32, drawsOf(c, n, shift, powerOfTwo));
    storeDraws(out + 48, drawsOf(e, n, shift, powerOfTwo));
    a = _mm512_add_epi32(_mm512_mullo_epi32(a, mul), add);
    b = _mm512_add_epi32(_mm512_mullo_epi32(b, mul), add);
    c = _mm512_add_epi32(_mm512_mullo_epi32(c, mul), add);
    e = _mm512_add_epi32(_mm512_mullo_epi32(e, mul), add);
  }
  // One to seven groups more: their draws from the states, and the states of the draws after
  // them (the ones not used, then the used ones jumped) put back in order.
  alignas(64) uint32_t states[2 * WideDraws::laneCount];
  _mm512_store_si512(states, a);
  _mm512_store_si512(states + 16, b);
  _mm512_store_si512(states + 32, c);
  _mm512_store_si512(states + 48, e);
  const int rest = groups - g;
  if (rest == 0) {
    std::memcpy(d.lanes, states, sizeof d.lanes);
    return;
  }
  _mm512_store_si512(states + 64, _mm512_add_epi32(_mm512_mullo_epi32(a, mul), add));
  _mm512_store_si512(states + 80, _mm512_add_epi32(_mm512_mullo_epi32(b, mul), add));
  _mm512_store_si512(states + 96, _mm512_add_epi32(_mm512_mullo_epi32(c, mul), add));
  _mm512_store_si512(states + 112, _mm512_add_epi32(_mm512_mullo_epi32(e, mul), add));
  alignas(16) uint8_t draws[64];
  storeDraws(draws, drawsOf(a, n, shift, powerOfTwo));
  storeDraws(draws + 16, drawsOf(b, n, shift, powerOfTwo));
  storeDraws(draws + 32, drawsOf(c, n, shift, powerOfTwo));
  storeDraws(draws + 48, drawsOf(e, n, shift, powerOfTwo));
  std::memcpy(out, draws, static_cast<size_t>(8 * rest));
  std::memcpy(d.lanes, states + 8 * rest, sizeof d.lanes);
}

}  // namespace

void WideDraws::produce(uint8_t* out, int groups) {
  if (avx512) {
    produceAvx512(*this, out, groups);
  } else {
    produceAvx2(*this, out, groups);
  }
}

}  // namespace vx
#endif
