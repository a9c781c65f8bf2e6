// run_test.cpp -- whole runs of the built program: a script in, files and screens out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "run_support.h"

namespace vx::e2e {
namespace {

TEST(RunTest, RecordsAMovieAndSavesItAtEsc) {
  TempDir dir;
  const RunResult r = runHeadless(dir, "frames 40\nkey q\nframes 265\nkey Esc\n", {"new.mov"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(dir.read("NEW.MOV"), std::string("\x0C\x28\x07\xFF\xFF\x0A\x00", 7));
  EXPECT_NE(r.out.find(" Computed images: 305"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("VORTANEX"), std::string::npos);
}

// Started from the menu without a movie, a run records into a movie of its own in ~/VORTANEX,
// the next name that matches no file there, and keeps it at Esc.
TEST(RunTest, TheDesktopStartWithoutAMovieKeepsItsWorkUnderTheNextFreeName) {
  TempDir dir;
  const char* home = std::getenv("HOME");
  const std::string oldHome = home ? home : "";
  ::setenv("HOME", dir.path().c_str(), 1);
  ASSERT_EQ(::mkdir(dir.file("VORTANEX").c_str(), 0755), 0);
  dir.write("VORTANEX/vtx0001.mov", std::string("\x07\x05\x00", 3));  // taken in any case
  const std::string script = "frames 4\nkey q\nframes 3\nkey Esc\n";
  const RunResult first =
      runProgram(dir, {"--desktop", "--headless", "--script", "script.txt"}, script);
  const RunResult second =
      runProgram(dir, {"--desktop", "--headless", "--script", "script.txt"}, script);
  ::setenv("HOME", oldHome.c_str(), 1);
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(second.exitCode, 0) << second.err;
  const std::string made("\x0C\x04\x07\x03\x00", 5);
  EXPECT_EQ(dir.read("VORTANEX/VTX0002.MOV"), made);
  EXPECT_EQ(dir.read("VORTANEX/VTX0003.MOV"), made);
  EXPECT_EQ(dir.read("VORTANEX/vtx0001.mov"), std::string("\x07\x05\x00", 3));
  EXPECT_EQ(listDirectory(dir.file("VORTANEX")),
            (std::vector<std::string>{"VTX0002.MOV", "VTX0003.MOV", "vtx0001.mov"}));
}

TEST(RunTest, HelpIsPrintedAndNothingElseHappens) {
  TempDir dir;
  const RunResult r = runProgram(dir, {"?"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(" Default Syntax:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" listing the filenames of RAW-files to be loaded."), std::string::npos);
  EXPECT_EQ(r.out.find("Computed images"), std::string::npos);
}

TEST(RunTest, ExitCodes) {
  TempDir dir;
  EXPECT_EQ(runProgram(dir, {"--bogus"}).exitCode, 2);
  EXPECT_EQ(runProgram(dir, {"--headless", "--script", "missing.txt"}).exitCode, 2);
  const RunResult bad = runHeadless(dir, "frames 3\nkey NoSuchKey\n");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("line 2"), std::string::npos) << bad.err;
  // A text screen's key wait while a frames item is pending: a script error naming its line.
  const RunResult stuck = runHeadless(dir, "key F1\nframes 5\nkey Esc\n", {"-"});
  EXPECT_EQ(stuck.exitCode, 2);
  EXPECT_NE(stuck.err.find("line 2"), std::string::npos) << stuck.err;
  // Input ends in the create loop: the window counts as closed, the run ends normally.
  EXPECT_EQ(runHeadless(dir, "frames 3\n", {"-"}).exitCode, 0);
  const RunResult help = runProgram(dir, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
}

TEST(RunTest, FramesAfterThePausedStepCountFromTheFrameThatEndedTheWait) {
  TempDir dir;
  // Enter pauses after frame 1; space steps frame 2 without a look and resumes. The first
  // `frames 1` is done at frame 2, the second at frame 3, where the dump is taken.
  const RunResult rec =
      runHeadless(dir, "key Enter\nkey Space\nframes 1\nframes 1\ndump-vga X.BIN\n", {"M.MOV"});
  ASSERT_EQ(rec.exitCode, 0) << rec.err;
  EXPECT_EQ(dir.read("M.MOV"), std::string("\x0C\x03\x00", 3));
  EXPECT_NE(rec.out.find(" Computed images: 3\n"), std::string::npos) << rec.out;
  // Played back, the third frame shows the same picture.
  const RunResult play = runHeadless(dir, "frames 3\ndump-vga P.BIN\n", {"M.MOV"});
  ASSERT_EQ(play.exitCode, 0) << play.err;
  ASSERT_EQ(dir.read("X.BIN").size(), 64000u + 768u);
  EXPECT_TRUE(dir.read("X.BIN") == dir.read("P.BIN")) << "the dump is not the third frame";
}

TEST(RunTest, ClosingTheWindowSavesTheRecording) {
  TempDir dir;
  const RunResult r = runHeadless(dir, "frames 7\nquit\n", {"closed.mov"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(dir.read("CLOSED.MOV"), std::string("\x0C\x07\x00", 3));
}

}  // namespace
}  // namespace vx::e2e
