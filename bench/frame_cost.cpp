// frame_cost.cpp -- the cost per frame of the heaviest effects and of the views, in every form
// the build can run on this processor (formName: portable, simd, or sse2 and avx2), next to a
// 64000-byte memcpy measured in the same run. A plain program (no Google Benchmark), so that the
// WebAssembly build has it too: scripts/frame-cost runs it there under node and natively, and sets
// the two side by side.
//   frame_cost [FRAMES]   prints one line per case: name, form, ns per frame, frames over memcpy
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/simd.h"
#include "display/renderers.h"
#include "orders/effects.h"
#include "pc/machine.h"
#include "state/state.h"

namespace vx {
namespace {

using Clock = std::chrono::steady_clock;

struct Case {
  const char* name;
  void (*step)(PlanePtr);
  WorkWindow window;
};

// Every case starts from this picture and generator state, so each build computes the same
// frames: noise over a gradient, every value present.
struct Planes {
  std::vector<uint8_t> start = std::vector<uint8_t>(planeSize);
  std::vector<uint8_t> work = std::vector<uint8_t>(planeSize);
  std::vector<uint8_t> scratch = std::vector<uint8_t>(planeSize);
  std::vector<uint8_t> startImage = std::vector<uint8_t>(planeSize);
  Planes() {
    uint32_t r = 1;
    for (int i = 0; i < planeSize; ++i) {
      r = r * 134775813u + 1u;
      start[i] = static_cast<uint8_t>(i % planeWidth + 2 * (i / planeWidth) + (r >> 27));
      startImage[i] = static_cast<uint8_t>(r >> 24);
    }
  }
  void reset(const WorkWindow& window) {
    std::memcpy(work.data(), start.data(), planeSize);
    state.workPlane = work.data();
    state.scratchPlane = scratch.data();
    state.startPlane = startImage.data();
    state.workWindow = window;
    state.randomState = 0;
    state.cameraX = 140;
    state.cameraY = 60;
    state.voxelMoving = true;
    state.mouseInfluence = false;
  }
};

// A frame of an effect over its window, and of a view after plasma2 over the big window (the
// picture a view shows is the running plasma, as in a run).
const Case cases[] = {
    {"plasma1/big", plasma1, bigWindow},
    {"plasma2/big", plasma2, bigWindow},
    {"plasma2/small", plasma2, smallWindow},
    {"increasingPlasma/big", increasingPlasma, bigWindow},
    {"offsetPlasma/big", offsetPlasma, bigWindow},
    {"circuitBoard/big", circuitBoard, bigWindow},
    {"circuitBoard2/big", circuitBoard2, bigWindow},
    {"destructionOfStructure/big", destructionOfStructure, bigWindow},
    {"complexMechano/big", complexMechano, bigWindow},
    {"complexIceScroll/big", complexIceScroll, bigWindow},
    {"rZoom/big", rZoom, bigWindow},
    {"zoom/big", zoom, bigWindow},
    {"addRandomValues/big", addRandomValues, bigWindow},
    {"crystalize/big", crystalize, bigWindow},
    {"incsort/big", incsort, bigWindow},
    {"gridIncreasingPlasma/big", gridIncreasingPlasma, bigWindow},
    {"interferenceXTimesY/big", interferenceXTimesY, bigWindow},
    {"leadBackProportional/big", leadBackProportional, bigWindow},
    {"view/render2D", [](PlanePtr p) { plasma2(p), render2D(p); }, bigWindow},
    {"view/renderStarView", [](PlanePtr p) { plasma2(p), renderStarView(p); }, bigWindow},
    {"view/renderMagicPicture", [](PlanePtr p) { plasma2(p), renderMagicPicture(p); }, bigWindow},
    {"view/renderVoxel", [](PlanePtr p) { plasma2(p), renderVoxel(p); }, bigWindow},
    {"view/renderSteepVoxel", [](PlanePtr p) { plasma2(p), renderSteepVoxel(p); }, bigWindow},
    {"view/renderLineView", [](PlanePtr p) { plasma2(p), renderLineView(p); }, bigWindow},
};

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The least time of `rounds` runs of `frames` frames, each from the start picture.
double bestFrameSeconds(Planes& planes, const Case& c, int frames, int rounds) {
  double best = 1e30;
  for (int round = 0; round < rounds; ++round) {
    planes.reset(c.window);
    for (int f = 0; f < 8; ++f) c.step(state.workPlane);  // warm the caches and the code
    const auto t0 = Clock::now();
    for (int f = 0; f < frames; ++f) c.step(state.workPlane);
    best = std::min(best, seconds(Clock::now() - t0) / frames);
  }
  return best;
}

double memcpySeconds() {
  std::vector<uint8_t> a(planeSize, 1), b(planeSize, 2);
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    const auto t0 = Clock::now();
    constexpr int copies = 2000;
    for (int i = 0; i < copies; ++i) {
      a[static_cast<size_t>(i) % planeSize] = static_cast<uint8_t>(i);
      std::memcpy(b.data(), a.data(), planeSize);
      std::swap(a, b);
    }
    best = std::min(best, seconds(Clock::now() - t0) / copies);
  }
  if (a[0] == 0xFF && b[0] == 0xFF) std::puts("");  // keeps the copies
  return best;
}

}  // namespace
}  // namespace vx

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  vx::resetMachine();
  vx::Planes planes;
  const double copy = vx::memcpySeconds();
  std::printf("memcpy64000 - %.0f 1.00\n", copy * 1e9);
  for (const vx::FormVariant form : vx::runnableForms()) {
    const vx::FormScope scope(form);
    for (const vx::Case& c : vx::cases) {
      const double s = vx::bestFrameSeconds(planes, c, frames, 3);
      std::printf("%s %s %.0f %.2f\n", c.name, vx::formName(form), s * 1e9, s / copy);
    }
  }
  return 0;
}
