// display_bench.cpp -- time per call of every renderer and of a full DAC load, next to a
// 64000-byte memcpy measured in the same run, so the results read as ratios.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "display/palette.h"
#include "display/presets.h"
#include "display/render_kernels.h"
#include "display/renderers.h"
#include "display/renderers_reference.h"
#include "pc/machine.h"
#include "state/state.h"

namespace vx {
namespace {

// A status port whose retrace begins on every second look, so a DAC load measures its port
// writes rather than the 70 Hz wait.
class InstantRetrace : public Backend {
 public:
  void keyboardLook(bool) override { machine().closed = true; }
  bool inRetrace() override { return phase_ = !phase_; }

 private:
  bool phase_ = false;
};

struct Planes {
  InstantRetrace port;
  std::vector<uint8_t> work = std::vector<uint8_t>(planeSize);
  std::vector<uint8_t> scratch = std::vector<uint8_t>(planeSize);
  Planes() {
    // A plasma-like picture: smooth gradients with some noise, every value present.
    uint32_t r = 1;
    for (int y = 0; y < planeHeight; ++y)
      for (int x = 0; x < planeWidth; ++x) {
        r = r * 134775813u + 1u;
        work[y * planeWidth + x] = static_cast<uint8_t>(x + 2 * y + (r >> 29));
      }
    state.workPlane = work.data();
    state.scratchPlane = scratch.data();
    setBackend(&port);
  }
  ~Planes() {
    setBackend(nullptr);
    state.workPlane = state.scratchPlane = nullptr;
  }
};

void BM_Memcpy64000(benchmark::State& s) {
  std::vector<uint8_t> from(planeSize, 7), to(planeSize);
  for (auto _ : s) {
    std::memcpy(to.data(), from.data(), planeSize);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy64000);

template <RendererProc renderer>
void BM_Renderer(benchmark::State& s) {
  Planes planes;
  state.voxelMoving = true;  // the voxel views drift as they would in a run
  state.mouseInfluence = false;
  for (auto _ : s) {
    renderer(state.workPlane);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Renderer<render2D>)->Name("render2D");
BENCHMARK(BM_Renderer<renderVoxel>)->Name("renderVoxel");
BENCHMARK(BM_Renderer<renderSteepVoxel>)->Name("renderSteepVoxel");
BENCHMARK(BM_Renderer<renderStarView>)->Name("renderStarView");
BENCHMARK(BM_Renderer<renderLineView>)->Name("renderLineView");
BENCHMARK(BM_Renderer<renderMagicPicture>)->Name("renderMagicPicture");

// The kernels of the star view and the magic picture on their own (no copy to the screen),
// next to their plain per-pixel forms.
template <void (*kernel)(const uint8_t*, uint8_t*)>
void BM_Kernel(benchmark::State& s) {
  Planes planes;
  for (auto _ : s) {
    kernel(state.workPlane, state.scratchPlane);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Kernel<starViewReference>)->Name("starView/plain");
BENCHMARK(BM_Kernel<starViewPortable>)->Name("starView/portable");
#if VX_SSE2
BENCHMARK(BM_Kernel<starViewSse2>)->Name("starView/fast");
#endif
BENCHMARK(BM_Kernel<magicPictureReference>)->Name("magicPicture/plain");
BENCHMARK(BM_Kernel<magicPicturePortable>)->Name("magicPicture/portable");
#if VX_SSSE3_KERNEL
BENCHMARK(BM_Kernel<magicPictureSsse3>)->Name("magicPicture/ssse3");
#endif

// 64000 single-byte stores to consecutive addresses: what the star view's one store per pixel
// costs at the least on this processor.
void BM_ByteStores64000(benchmark::State& s) {
  std::vector<uint8_t> to(planeSize);
  for (auto _ : s) {
    volatile uint8_t* out = to.data();
    for (int i = 0; i < planeSize; ++i) out[i] = static_cast<uint8_t>(i);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ByteStores64000);

void BM_LoadPalette(benchmark::State& s) {
  Planes planes;
  for (auto _ : s) {
    loadPalette(vulcanoPalette());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LoadPalette)->Name("loadPalette");

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
