// renderers_fast_test.cpp -- the fast and the portable star view and magic picture against their
// plain forms, on random planes, planes of edge values and planes of one value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/simd.h"
#include "display/render_kernels.h"
#include "display/renderers.h"
#include "display/renderers_reference.h"
#include "forms_print.h"
#include "pc/machine.h"
#include "state/state.h"
#include "test_support.h"

namespace vx {
namespace {

using Picture = std::vector<uint8_t>;

// A plane of values drawn from `values` (all 256 when empty) by a generator of its own.
Picture randomPlane(uint32_t seed, const std::vector<uint8_t>& values = {}) {
  Picture plane(planeSize);
  uint32_t r = seed * 2654435761u + 1u;
  for (uint8_t& p : plane) {
    r = r * 134775813u + 1u;
    const uint32_t pick = r >> 24;
    p = values.empty() ? static_cast<uint8_t>(pick) : values[pick % values.size()];
  }
  return plane;
}

// The planes every kernel is held against: random ones, ones mixing the edge values of both
// renderers, a smooth one, and planes of one value.
std::vector<std::pair<std::string, Picture>> testPlanes() {
  std::vector<std::pair<std::string, Picture>> planes;
  for (uint32_t seed = 1; seed <= 24; ++seed)
    planes.emplace_back("random " + std::to_string(seed), randomPlane(seed));
  const std::vector<uint8_t> starEdges = {0, 1, 55, 56, 144, 145, 199, 200, 201, 255};
  const std::vector<uint8_t> depthEdges = {0, 23, 24, 47, 48, 215, 216, 239, 240, 255};
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    planes.emplace_back("star edges " + std::to_string(seed), randomPlane(seed, starEdges));
    planes.emplace_back("depth edges " + std::to_string(seed), randomPlane(seed, depthEdges));
  }
  Picture smooth(planeSize);
  for (int i = 0; i < planeSize; ++i)
    smooth[i] = static_cast<uint8_t>(i % planeWidth + 2 * (i / planeWidth));
  planes.emplace_back("smooth", smooth);
  for (int v : {0, 1, 23, 24, 55, 100, 145, 199, 200, 201, 239, 240, 255})
    planes.emplace_back("all " + std::to_string(v), Picture(planeSize, static_cast<uint8_t>(v)));
  return planes;
}

class FastRendererTest : public testing::ProgramTest, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    allocatePlanes();
  }
  Picture screen() const {
    return Picture(machine().frameBuffer.begin(), machine().frameBuffer.begin() + planeSize);
  }
};

TEST_P(FastRendererTest, StarViewMatchesThePlainForm) {
  const FormScope scope(GetParam());
  for (const auto& [name, plane] : testPlanes()) {
    SCOPED_TRACE(name);
    std::copy(plane.begin(), plane.end(), state.workPlane);
    std::fill(state.scratchPlane, state.scratchPlane + planeSize, uint8_t{0xA5});
    renderStarView(state.workPlane);
    Picture want(planeSize);
    starViewReference(plane.data(), want.data());
    ASSERT_EQ(screen(), want);
  }
}

TEST_P(FastRendererTest, MagicPictureMatchesThePlainForm) {
  const FormScope scope(GetParam());
  for (const auto& [name, plane] : testPlanes()) {
    SCOPED_TRACE(name);
    std::copy(plane.begin(), plane.end(), state.workPlane);
    std::fill(state.scratchPlane, state.scratchPlane + planeSize, uint8_t{0xA5});
    renderMagicPicture(state.workPlane);
    Picture want(planeSize);
    magicPictureReference(plane.data(), want.data());
    ASSERT_EQ(screen(), want);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, FastRendererTest, ::testing::ValuesIn(builtForms),
                         [](const auto& param) { return std::string(formName(param.param)); });

struct Kernel {
  const char* name;
  void (*kernel)(const uint8_t*, uint8_t*);
  bool available;
};

const Kernel starKernels[] = {
    {"portable", starViewPortable, true},
#if VX_SSE2
    {"sse2", starViewSse2, true},
#endif
};

const Kernel magicKernels[] = {
    {"portable", magicPicturePortable, true},
#if VX_SSSE3_KERNEL
    {"ssse3", magicPictureSsse3, magicPictureSsse3Available()},
#endif
};

// The picture may lie anywhere in memory: the star view's column blocks follow the picture's
// cache lines. Guard bytes on both sides must stay as they were.
TEST(FastKernelTest, StarViewAtEveryPictureAlignment) {
  constexpr int guard = 64;
  const Picture plane = randomPlane(7);
  Picture want(planeSize);
  starViewReference(plane.data(), want.data());
  for (const Kernel& k : starKernels) {
    for (int shift : {0, 1, 7, 8, 15, 16, 17, 31, 32, 48, 63}) {
      SCOPED_TRACE(::testing::Message() << k.name << ", shift " << shift);
      alignas(64) static uint8_t buffer[planeSize + 3 * guard];
      std::fill(std::begin(buffer), std::end(buffer), uint8_t{0xC3});
      uint8_t* picture = buffer + guard + shift;
      k.kernel(plane.data(), picture);
      ASSERT_TRUE(std::equal(want.begin(), want.end(), picture));
      EXPECT_TRUE(std::all_of(buffer, picture, [](uint8_t b) { return b == 0xC3; }));
      EXPECT_TRUE(
          std::all_of(picture + planeSize, std::end(buffer), [](uint8_t b) { return b == 0xC3; }));
    }
  }
}

TEST(FastKernelTest, EveryMagicPictureKernelMatchesThePlainForm) {
  for (const Kernel& k : magicKernels) {
    if (!k.available) continue;
    for (const auto& [name, plane] : testPlanes()) {
      SCOPED_TRACE(std::string(k.name) + ", " + name);
      Picture got(planeSize, 0xA5);
      Picture want(planeSize);
      k.kernel(plane.data(), got.data());
      magicPictureReference(plane.data(), want.data());
      ASSERT_EQ(got, want);
    }
  }
}

// The shuffle picks from a window of 26 bytes; each repeat distance 30..40 at every lane of a
// sixteen-pixel block and at the row's scalar end, with the rest of the row at depth 0.
TEST(FastKernelTest, MagicPictureEachRepeatAtEachColumn) {
  for (const Kernel& k : magicKernels) {
    if (!k.available) continue;
    for (int d : {0, 24, 48, 72, 96, 120, 144, 168, 192, 216, 240}) {
      SCOPED_TRACE(::testing::Message() << k.name << ", depth " << d);
      Picture plane = randomPlane(static_cast<uint32_t>(d) + 3u);
      for (int y = 0; y < planeHeight; ++y)
        for (int x = 41; x < planeWidth; ++x)
          plane[y * planeWidth + x] = (x + y) % 17 == 0 ? static_cast<uint8_t>(d) : 0;
      Picture got(planeSize, 0xA5);
      Picture want(planeSize);
      k.kernel(plane.data(), got.data());
      magicPictureReference(plane.data(), want.data());
      ASSERT_EQ(got, want);
    }
  }
}

}  // namespace
}  // namespace vx
