// random_test.cpp -- the shared generator's first values.
#include "state/random.h"

#include "test_support.h"

namespace vx {
namespace {

using RandomTest = testing::ProgramTest;

TEST_F(RandomTest, FirstStatesFollowTheCongruence) {
  // state 1 -> 134775814 -> ...; random(n) = state * n >> 32.
  EXPECT_EQ(random(65535), 0);  // state 1
  EXPECT_EQ(state.randomState, 1u);
  uint32_t expected = 1u * randomMultiplier + 1u;
  EXPECT_EQ(random(156), static_cast<uint16_t>((uint64_t{expected} * 156) >> 32));
  EXPECT_EQ(state.randomState, 134775814u);
}

}  // namespace
}  // namespace vx
