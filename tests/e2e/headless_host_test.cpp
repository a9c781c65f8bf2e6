// headless_host_test.cpp -- what the headless host does around the program, seen as whole runs:
// it says a start file that could not be read on standard error, as the window does, with the
// name's control characters escaped; a signal ends its run in order, as closing the window does.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "run_support.h"

namespace vx::e2e {
namespace {

TEST(HeadlessHost, AStartFileNotReadIsSaidOnStandardErrorOnce) {
  const struct {
    std::string palette;
    std::string err;
  } cases[] = {
      {"NOSUCH.PAL", "vortanex: palette file NOSUCH.PAL not read (Fehler 103)\n"},
      {"a\x1b[2Jb.pal", "vortanex: palette file A\\x1b[2JB.PAL not read (Fehler 103)\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // The failure's text screen waits for a key before the picture covers it.
    const RunResult run = runHeadless(dir, "key Space\nframes 2\nkey Esc\n", {"-", c.palette});
    EXPECT_EQ(run.exitCode, 0) << c.palette;
    EXPECT_EQ(run.err, c.err);
    EXPECT_NE(run.out.find(" Computed images: 3"), std::string::npos) << run.out;
  }
}

// The run records and waits for far more frames than it will compute; the signal comes once it
// is under way. The recording is saved, the closing screen printed, the exit code 0.
TEST(HeadlessHost, ASignalEndsTheRunInOrder) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    TempDir dir;
    dir.write("s.txt", "key q\nframes 2\ndump-text started.txt\nframes 100000000\n");
    const RunResult run = runProgramAndSignal(
        dir, {"--headless", "--fps", "70", "--script", "s.txt", "H.MOV"},
        [&] { return dir.exists("started.txt"); }, signal);
    EXPECT_EQ(run.exitCode, 0) << signal << ": " << run.err;
    EXPECT_EQ(run.err, "") << signal;
    EXPECT_NE(run.out.find(" Computed images: "), std::string::npos) << signal << ": " << run.out;
    // The start code, one frame of it, q; then the frames up to the signal; the end code.
    const std::string movie = dir.read("H.MOV");
    ASSERT_GE(movie.size(), 5u) << signal;
    EXPECT_EQ(movie.substr(0, 3), std::string("\x0c\x01\x07", 3)) << signal;
    EXPECT_EQ(movie.size() % 2, 1u) << signal;
    EXPECT_EQ(movie.back(), '\0') << signal;
  }
}

}  // namespace
}  // namespace vx::e2e
