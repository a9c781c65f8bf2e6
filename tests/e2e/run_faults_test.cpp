// run_faults_test.cpp -- whole runs of the built program under hostile names, scripts and
// options: long movie names, recordings that race each other, movies that are not files,
// malformed scripts and bad host options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_support.h"

namespace vx::e2e {
namespace {

// A recording saved under the longest name the file system takes, not under a fallback: the
// temporary file beside it has a short name of its own.
TEST(RunFaults, RecordingUnderTheLongestNameIsSavedUnderIt) {
  for (const size_t length : {250u, 255u}) {
    TempDir dir;
    const std::string name = std::string(length - 4, 'B') + ".MOV";
    const RunResult run = runHeadless(dir, "frames 3\nkey q\nframes 2\nkey Esc\n", {name});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("VXSAVE"), std::string::npos) << run.out;
    EXPECT_EQ(dir.read(name), std::string("\x0c\x03\x07\x02\x00", 5)) << length;
    EXPECT_EQ(listDirectory(dir.path()), std::vector<std::string>{name});
  }
}

}  // namespace
}  // namespace vx::e2e
