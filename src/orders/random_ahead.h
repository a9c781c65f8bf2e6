// random_ahead.h -- a run of draws of the shared generator computed ahead, several steps at once:
// the state after k steps is mul_k * state + add_k (mod 2^32), so independent lanes can each
// jump k steps. The values and the final state are those of the same number of random() calls.
#pragma once

#include <cstdint>
#include <optional>

#include "core/simd.h"
#include "state/random.h"
#include "state/state.h"

#if VX_WASM_SIMD
#include <wasm_simd128.h>
#elif VX_SSE2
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

#if VX_AVX2_DRAWS
// The draws random(bound) after a state s, 64 states at a time (kept here in memory between
// calls): lanes[k] is the state of draw i + k, and each jumps 64 steps. random_ahead.cpp holds
// the kernels: eight vectors of eight with AVX2, four of sixteen with AVX-512 (avx512: where the
// processor has it and the newer kernels are allowed; tests set it either way).
struct WideDraws {
  static constexpr int laneCount = 64;
  WideDraws(uint32_t s, uint16_t bound);
  // Writes the next 8 * groups draws.
  void produce(uint8_t* out, int groups);

  alignas(64) uint32_t lanes[laneCount];
  uint32_t bound;
  int shift;  // 32 - log2(bound) for a power of two
  bool powerOfTwo;
  bool avx512;
};
#endif

// The draws random(bound) from state.randomState on, eight at a time: produce() writes the next
// eight. It leaves state.randomState alone; finish(n) sets it to where n calls would leave it.
// bound is 1..256, so every draw fits a byte. The simd form runs eight lanes side by side, the
// portable form one step after the other. WebAssembly has the 32-bit lane multiply that SSE2
// lacks (and that its mapping there rebuilds from shuffles): its simd form keeps sixteen states
// in four vectors of four. On x86 with AVX2 the simd form keeps 64 states in vectors of eight, or
// of sixteen with AVX-512 (WideDraws, its kernel chosen by the processor at run time).
template <Form F>
class RandomRun {
 public:
  explicit RandomRun(uint16_t bound) : start_(state.randomState) {
    uint32_t s = start_;
#if VX_AVX2_DRAWS
    if constexpr (F == Form::simd) {
      if (avx2DrawsNow()) {
        wide_.emplace(s, bound);
        return;
      }
    }
#endif
#if VX_WASM_SIMD
    if constexpr (F == Form::simd) {
      // lanes_[k] holds the states of draws i + 4k .. i + 4k + 3; each lane jumps 16 steps, so
      // that two pairs of vectors run their multiply chains side by side.
      uint32_t first[16];
      for (uint32_t& f : first) f = s = s * randomMultiplier + 1u;
      for (int k = 0; k < 4; ++k) {
        lanes_[k] =
            wasm_u32x4_make(first[4 * k], first[4 * k + 1], first[4 * k + 2], first[4 * k + 3]);
      }
      constexpr RandomJump jump16 = randomJump(16);
      mul_ = wasm_u32x4_splat(jump16.mul);
      add_ = wasm_u32x4_splat(jump16.add);
      n_ = wasm_u32x4_splat(bound);
      shift_ = 32;
      for (uint16_t b = bound; b > 1; b = static_cast<uint16_t>(b >> 1)) --shift_;
      powerOfTwo_ = (bound & (bound - 1)) == 0;
      return;
    }
#elif VX_SSE2
    if constexpr (F == Form::simd) {
      // Lanes hold states in the low half of each 64-bit element: e0 the states of draws i and
      // i+2, o0 of i+1 and i+3, e1 of i+4 and i+6, o1 of i+5 and i+7. Each lane jumps 8 steps.
      uint32_t first[8];
      for (uint32_t& f : first) f = s = s * randomMultiplier + 1u;
      auto pair = [](uint32_t a, uint32_t b) {
        return _mm_set_epi32(0, static_cast<int>(b), 0, static_cast<int>(a));
      };
      e0_ = pair(first[0], first[2]);
      o0_ = pair(first[1], first[3]);
      e1_ = pair(first[4], first[6]);
      o1_ = pair(first[5], first[7]);
      constexpr RandomJump jump8 = randomJump(8);
      mul_ = pair(jump8.mul, jump8.mul);
      add_ = pair(jump8.add, jump8.add);
      n_ = pair(bound, bound);
      shift_ = 32;
      for (uint16_t b = bound; b > 1; b = static_cast<uint16_t>(b >> 1)) --shift_;
      powerOfTwo_ = (bound & (bound - 1)) == 0;
      return;
    }
#endif
    s_ = s;
    bound_ = bound;
  }

  // Writes the next 8 * groups draws. The lanes stay in registers within one call.
  void produce(uint8_t* out, int groups = 1) {
#if VX_WASM_SIMD
    if constexpr (F == Form::simd) {
      const v128_t mul = mul_, add = add_, n = n_;
      const auto shift = static_cast<uint32_t>(shift_);
      const bool powerOfTwo = powerOfTwo_;
      // Eight draws from two vectors of states.
      auto draw8 = [&](v128_t a, v128_t b, uint8_t* to) {
        v128_t r0, r1;
        if (powerOfTwo) {
          // The draw is the state's top bits.
          r0 = wasm_u32x4_shr(a, shift);
          r1 = wasm_u32x4_shr(b, shift);
        } else {
          // floor(state * bound / 2^32) from the state's 16-bit halves h and l: with bound at
          // most 256 both products and their sum fit 32 bits, and the quotient is
          // (h * bound + (l * bound >> 16)) >> 16. (The 64-bit lane multiplies cost more.)
          auto scaled = [n](v128_t lanes) {
            const v128_t h = wasm_i32x4_mul(wasm_u32x4_shr(lanes, 16), n);
            const v128_t l = wasm_i32x4_mul(wasm_v128_and(lanes, wasm_i32x4_splat(0xFFFF)), n);
            return wasm_u32x4_shr(wasm_i32x4_add(h, wasm_u32x4_shr(l, 16)), 16);
          };
          r0 = scaled(a);
          r1 = scaled(b);
        }
        const v128_t words = wasm_u16x8_narrow_i32x4(r0, r1);
        wasm_v128_store64_lane(to, wasm_u8x16_narrow_i16x8(words, words), 0);
      };
      auto jump = [&](v128_t lanes) { return wasm_i32x4_add(wasm_i32x4_mul(lanes, mul), add); };
      v128_t l0 = lanes_[0], l1 = lanes_[1], l2 = lanes_[2], l3 = lanes_[3];
      int g = 0;
      for (; g + 2 <= groups; g += 2, out += 16) {
        draw8(l0, l1, out);
        draw8(l2, l3, out + 8);
        l0 = jump(l0), l1 = jump(l1), l2 = jump(l2), l3 = jump(l3);
      }
      if (g < groups) {
        // One group more: the draws after it are those of l2 and l3, then of l0 and l1 jumped.
        draw8(l0, l1, out);
        const v128_t next0 = jump(l0), next1 = jump(l1);
        l0 = l2, l1 = l3, l2 = next0, l3 = next1;
      }
      lanes_[0] = l0, lanes_[1] = l1, lanes_[2] = l2, lanes_[3] = l3;
      return;
    }
#elif VX_SSE2
    if constexpr (F == Form::simd) {
#if VX_AVX2_DRAWS
      if (wide_) {
        wide_->produce(out, groups);
        return;
      }
#endif
      __m128i e0 = e0_, o0 = o0_, e1 = e1_, o1 = o1_;
      const __m128i mul = mul_, add = add_, n = n_;
      const __m128i count = _mm_cvtsi32_si128(shift_);
      const __m128i low = _mm_set_epi32(0, -1, 0, -1), high = _mm_set_epi32(-1, 0, -1, 0);
      for (int g = 0; g < groups; ++g, out += 8) {
        __m128i r0, r1;
        if (powerOfTwo_) {
          // The draw is the state's top bits.
          r0 = _mm_or_si128(_mm_and_si128(_mm_srl_epi32(e0, count), low),
                            _mm_slli_epi64(_mm_srl_epi32(o0, count), 32));
          r1 = _mm_or_si128(_mm_and_si128(_mm_srl_epi32(e1, count), low),
                            _mm_slli_epi64(_mm_srl_epi32(o1, count), 32));
        } else {
          // floor(state * bound / 2^32) is the high half of each 64-bit product.
          r0 = _mm_or_si128(_mm_srli_epi64(_mm_mul_epu32(e0, n), 32),
                            _mm_and_si128(_mm_mul_epu32(o0, n), high));
          r1 = _mm_or_si128(_mm_srli_epi64(_mm_mul_epu32(e1, n), 32),
                            _mm_and_si128(_mm_mul_epu32(o1, n), high));
        }
        const __m128i words = _mm_packs_epi32(r0, r1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
        e0 = advance(e0, mul, add, low);
        o0 = advance(o0, mul, add, low);
        e1 = advance(e1, mul, add, low);
        o1 = advance(o1, mul, add, low);
      }
      e0_ = e0, o0_ = o0, e1_ = e1, o1_ = o1;
      return;
    }
#endif
    for (int i = 0; i < 8 * groups; ++i) {
      s_ = s_ * randomMultiplier + 1u;
      out[i] = static_cast<uint8_t>((static_cast<uint64_t>(s_) * bound_) >> 32);
    }
  }

  // The generator as it stands after `used` draws from the start.
  void finish(int used) const {
    state.randomState = applyJump(randomJump(static_cast<uint32_t>(used)), start_);
  }

 private:
#if VX_SSE2 && !VX_WASM_SIMD
  // Each lane jumps 8 steps. Clang widens the multiplication to 64 bits unless the lane is
  // masked to its 32-bit state (measured at twice the time); GCC does better without the mask.
  static __m128i advance(__m128i lanes, __m128i mul, __m128i add, __m128i low) {
    const __m128i next = _mm_add_epi32(_mm_mul_epu32(lanes, mul), add);
#if defined(__clang__)
    return _mm_and_si128(next, low);
#else
    (void)low;
    return next;
#endif
  }
#endif

  uint32_t start_;
#if VX_WASM_SIMD
  v128_t lanes_[4], mul_, add_, n_;
  int shift_;
  bool powerOfTwo_;
#elif VX_SSE2
  __m128i e0_, o0_, e1_, o1_, mul_, add_, n_;
  int shift_;
  bool powerOfTwo_;
#endif
#if VX_AVX2_DRAWS
  std::optional<WideDraws> wide_;
#endif
  uint32_t s_ = 0;
  uint16_t bound_ = 1;
};

// Fills out[0..count) with random(bound) in drawing order and advances state.randomState by
// count steps; out has room for count rounded up to a multiple of 8.
template <Form F>
inline void drawRandomAhead(uint8_t* out, int count, uint16_t bound) {
  RandomRun<F> run(bound);
  run.produce(out, (count + 7) / 8);
  run.finish(count);
}

}  // namespace vx
