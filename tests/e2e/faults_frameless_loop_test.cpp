// faults_frameless_loop_test.cpp -- a movie that restarts without running a frame, under a
// script: a pending `frames` item can never end, which is a script error, not a hang; a key
// item still reaches the program's poll and ends playback.
#include <gmock/gmock.h>

#include <string>

#include "e2e/run_support.h"

namespace vx::e2e {
namespace {

using ::testing::HasSubstr;

struct LoopCase {
  const char* label;
  std::string movie;
  const char* script;
  int exitCode;
  const char* err;
};

class FramelessLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(FramelessLoopTest, EndsInsteadOfHanging) {
  const LoopCase& c = GetParam();
  TempDir dir;
  dir.write("LOOP.MOV", c.movie);
  const RunResult r = runHeadless(dir, c.script, {"LOOP.MOV"});
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  EXPECT_THAT(r.err, HasSubstr(c.err));
  EXPECT_EQ(dir.read("LOOP.MOV"), c.movie);
}

// (7, 2) then (33, 1): continues at pair 2, itself, for ever without a frame.
const std::string selfRestart = std::string("\x07\x02\x21\x01", 4) + std::string(1, '\0');
// (33, 0) alone: back to pair 1, itself.
const std::string onlyRestart = std::string("\x21", 1) + std::string(2, '\0');

INSTANTIATE_TEST_SUITE_P(
    Movies, FramelessLoopTest,
    ::testing::Values(
        LoopCase{"FramesPendingBehindASelfRestart", selfRestart, "frames 8\nkey Esc\n", 2,
                 "script line 1: the program computes no frames while \"frames 8\" is pending"},
        LoopCase{"FramesPendingBehindARestartOnly", onlyRestart, "frames 1\n", 2,
                 "script line 1: the program computes no frames"},
        LoopCase{"EscStopsTheLoop", onlyRestart, "key Esc\n", 0, ""}),
    [](const ::testing::TestParamInfo<LoopCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace vx::e2e
