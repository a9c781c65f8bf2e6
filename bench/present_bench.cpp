// present_bench.cpp -- the window's per-frame cost before the GPU: turning the emulated screen
// into pixels (the DAC lookup of mode 13h, the glyphs of the text screen), as the three-byte
// picture of screenshots and as the 32-bit pixels the window uploads into a buffer it keeps,
// next to a 64000-byte memcpy measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/simd.h"
#include "pc/console.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "pc/vga.h"

namespace vx {
namespace {

void BM_Memcpy64000(benchmark::State& s) {
  std::vector<uint8_t> from(64000, 7), to(64000);
  for (auto _ : s) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy64000);

void BM_RenderGraphicsScreen(benchmark::State& s) {
  resetMachine();
  setMode13h();
  for (int i = 0; i < 64000; ++i) machine().frameBuffer[i] = static_cast<uint8_t>(i * 7);
  for (auto _ : s) {
    RgbImage image = renderScreen();
    benchmark::DoNotOptimize(image.rgb.data());
  }
}
BENCHMARK(BM_RenderGraphicsScreen);

void BM_RenderTextScreen(benchmark::State& s) {
  resetMachine();
  textMode80x25();
  for (int i = 0; i < 80 * 25; ++i) writeChar(static_cast<char>('A' + i % 26));
  for (auto _ : s) {
    RgbImage image = renderScreen();
    benchmark::DoNotOptimize(image.rgb.data());
  }
}
BENCHMARK(BM_RenderTextScreen);

// Into one buffer, as the window does into its texture; newer:0 without the kernels for newer
// processors (the plain code that other processors run).
void BM_RenderScreenXrgb(benchmark::State& s) {
  const bool newer = s.range(1) != 0;
  newerKernelsAllowed = newer;
  resetMachine();
  if (s.range(0) == 0) {
    setMode13h();
    for (int i = 0; i < 64000; ++i) machine().frameBuffer[i] = static_cast<uint8_t>(i * 7);
  } else {
    textMode80x25();
    for (int i = 0; i < 80 * 25; ++i) writeChar(static_cast<char>('A' + i % 26));
  }
  const ScreenSize size = screenSize();
  std::vector<uint32_t> pixels(static_cast<size_t>(size.width) * size.height);
  for (auto _ : s) {
    renderScreenXrgb(pixels.data(), size.width * sizeof(uint32_t));
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  newerKernelsAllowed = true;
}
BENCHMARK(BM_RenderScreenXrgb)->ArgNames({"text", "newer"})->ArgsProduct({{0, 1}, {1, 0}});

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
