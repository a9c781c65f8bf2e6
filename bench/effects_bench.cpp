// effects_bench.cpp -- time per frame of every plane effect over the big and the small window,
// next to a 64000-byte memcpy measured in the same run. Counters: cyc/px, the core cycles per
// window pixel (the core clock measured first with a chain of dependent adds), and xMemcpy, the
// frame's time over the memcpy's; offsetPlasma/floor/sixChains, the distance-6 plasma's six
// chains alone (its floor). Each case starts from one picture and settles it with the
// effect itself for --settle=N frames (64 by default) before the timing, since a run shows an
// effect on the picture it has made, and some cost more on fresh noise (destruction 1.6 times).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench_flags.h"
#include "core/simd.h"
#include "orders/effect_table.h"
#include "orders/random_ahead.h"
#include "state/state.h"

#if VX_SSE2
#include <emmintrin.h>
#endif

namespace vx {
namespace {

double coreHz = 1e9;          // measured in main
double memcpySeconds = 1e-6;  // one 64000-byte memcpy, measured in main
int settleFrames = 64;        // --settle=N

// Cycles of a chain of dependent adds: one cycle each, whatever the clock.
double measureCoreHz() {
#if defined(__x86_64__) || defined(__i386__)
  constexpr long rounds = 20'000'000;
  double best = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    uint64_t x = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < rounds; ++i) {
      asm volatile(
          "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
          "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
          "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
          "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0"
          : "+r"(x));
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = std::max(best, 16.0 * rounds / s);
  }
  return best;
#else
  return 1e9;  // no calibration loop for this processor: cyc/px reads as ns/px
#endif
}

// picture: noise over a gradient, every value present; start: the start image of the lead-backs.
struct Planes {
  std::vector<uint8_t> picture = std::vector<uint8_t>(planeSize);
  std::vector<uint8_t> work = std::vector<uint8_t>(planeSize);
  std::vector<uint8_t> scratch = std::vector<uint8_t>(planeSize);
  std::vector<uint8_t> start = std::vector<uint8_t>(planeSize);
  Planes() {
    uint32_t r = 1;
    for (int i = 0; i < planeSize; ++i) {
      r = r * 134775813u + 1u;
      picture[i] = static_cast<uint8_t>(i % planeWidth + 2 * (i / planeWidth) + (r >> 27));
      start[i] = static_cast<uint8_t>(i % planeWidth + (r >> 30));
    }
  }
};

Planes& planes() {
  static Planes p;
  return p;
}

double memcpyOnce() {
  static std::vector<uint8_t> a(planeSize, 1), b(planeSize, 2);
  constexpr int rounds = 20000;
  double best = 1e9;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
      std::memcpy(b.data(), a.data(), planeSize);
      benchmark::ClobberMemory();
      benchmark::DoNotOptimize(b.data());
    }
    best = std::min(
        best,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / rounds);
  }
  return best;
}

void BM_memcpy(benchmark::State& s) {
  static std::vector<uint8_t> a(planeSize, 1), b(planeSize, 2);
  for (auto _ : s) {
    std::memcpy(b.data(), a.data(), planeSize);
    benchmark::ClobberMemory();
  }
  s.counters["cyc/px"] =
      benchmark::Counter(static_cast<double>(s.iterations()) * planeSize / coreHz,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The draws alone: a plane's worth of random(bound), computed ahead.
void BM_draws(benchmark::State& s, uint16_t bound) {
  static std::vector<uint8_t> out(planeSize + 8);
  state.randomState = 0;
  for (auto _ : s) {
    inCurrentForm([&](auto form) { drawRandomAhead<form>(out.data(), planeSize, bound); });
    benchmark::ClobberMemory();
  }
  s.counters["cyc/px"] =
      benchmark::Counter(static_cast<double>(s.iterations()) * planeSize / coreHz,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The floor of the distance-6 plasma over the big window: its six chains alone, side by side in
// the lanes of one vector, each step one add and one shift (pre + (a >> 2) from sums given ahead)
// with the stores; no sums made. (The simd form takes four steps a shift and an add.)
#if VX_SSE2
void BM_sixChains(benchmark::State& s) {
  static std::vector<uint16_t> pre(planeSize + 8);
  static std::vector<uint8_t> out(planeSize + 8);
  uint32_t r = 7;
  for (uint16_t& p : pre) p = static_cast<uint16_t>(((r = r * 134775813u + 1u) >> 23) << 6);
  const __m128i zero = _mm_setzero_si128();
  for (auto _ : s) {
    __m128i a = zero;
    for (int i = 0; i + 6 <= planeSize; i += 6) {
      a = _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&pre[i])),
                        _mm_srli_epi16(a, 2));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(&out[i]),
                       _mm_packus_epi16(_mm_srli_epi16(a, 8), zero));
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  s.counters["xMemcpy"] =
      benchmark::Counter(static_cast<double>(s.iterations()) * memcpySeconds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
#endif

void runEffect(benchmark::State& s, EffectProc effect, WorkWindow window) {
  Planes& p = planes();
  state.workPlane = p.work.data();
  state.scratchPlane = p.scratch.data();
  state.startPlane = p.start.data();
  state.workWindow = window;
  state.randomState = 0;
  std::memcpy(p.work.data(), p.picture.data(), planeSize);
  for (int f = 0; f < settleFrames; ++f) effect(state.workPlane);
  for (auto _ : s) {
    effect(state.workPlane);
    benchmark::ClobberMemory();
  }
  const double pixels = (window.xEnd - window.xStart + 1.0) * (window.yEnd - window.yStart + 1.0);
  const double frames = static_cast<double>(s.iterations());
  s.counters["cyc/px"] = benchmark::Counter(
      frames * pixels / coreHz, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  s.counters["xMemcpy"] = benchmark::Counter(
      frames * memcpySeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace
}  // namespace vx

int main(int argc, char** argv) {
  vx::settleFrames = vx::takeFlag(argc, argv, "settle", vx::settleFrames);
  vx::coreHz = vx::measureCoreHz();
  vx::memcpySeconds = vx::memcpyOnce();
  std::printf("core clock %.3f GHz (dependent adds), 64000-byte memcpy %.3f us\n", vx::coreHz / 1e9,
              vx::memcpySeconds * 1e6);
  benchmark::RegisterBenchmark("memcpy64000", vx::BM_memcpy);
#if VX_SSE2
  benchmark::RegisterBenchmark("offsetPlasma/floor/sixChains", vx::BM_sixChains);
#endif
  for (const vx::FormVariant form : vx::runnableForms()) {
    for (const uint16_t bound : {uint16_t{4}, uint16_t{5}, uint16_t{10}}) {
      benchmark::RegisterBenchmark(
          ("draws/random" + std::to_string(bound) + "/" + vx::formName(form)).c_str(),
          [bound, form](benchmark::State& s) {
            const vx::FormScope scope(form);
            vx::BM_draws(s, bound);
          });
    }
  }
  // The form the program runs (the fast one where the build has it) under the plain name, the
  // others beside it with "/portable" or "/sse2" (the simd form held to SSE2).
  for (const vx::FormVariant form : vx::runnableForms()) {
    const bool asRun = form.form == vx::currentForm() && form.newer;
    const std::string suffix = asRun ? "" : std::string("/") + vx::formName(form);
    for (const vx::PlaneForms& e : vx::planeProcedures()) {
      for (const auto& [label, window] :
           {std::pair{"big", vx::bigWindow}, std::pair{"small", vx::smallWindow}}) {
        benchmark::RegisterBenchmark((std::string(e.name) + "/" + label + suffix).c_str(),
                                     [effect = e.run, w = window, form](benchmark::State& s) {
                                       const vx::FormScope scope(form);
                                       vx::runEffect(s, effect, w);
                                     });
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
