// run_faults_test.cpp -- whole runs of the built program under hostile names, scripts and
// options: long movie names, recordings that race each other, movies that are not files,
// malformed scripts and bad host options.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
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

// Two runs record to the same new name at once. The one that ends first saves under it; the other
// finds the name taken at its end, keeps that file and saves under a fallback name, saying so on
// its closing screen. The first run's dumps into FIFOs block until the test reads them: the second
// run goes from start to end while the first is recording.
TEST(RunFaults, RecordingsRacingForOneNameKeepBoth) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("started.fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(dir.file("pause.fifo").c_str(), 0644), 0);
  dir.write("first.txt",
            "frames 3\nkey q\nframes 1\ndump-text started.fifo\nframes 1\n"
            "dump-text pause.fifo\nkey Esc\n");
  dir.write("second.txt", "frames 4\nkey w\nframes 1\nkey Esc\n");
  auto drain = [&](const std::string& fifo) {
    std::ifstream in(dir.file(fifo));
    return std::string{std::istreambuf_iterator<char>(in), {}};
  };
  RunResult second;
  const RunResult first =
      runProgramWhile(dir, {"--headless", "--script", "first.txt", "NEW.MOV"}, [&] {
        drain("started.fifo");  // the first run is recording
        second = runProgram(dir, {"--headless", "--script", "second.txt", "new.mov"});
        drain("pause.fifo");  // lets the first run go on to its end
      });
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(dir.read("NEW.MOV"), std::string("\x0c\x04\x08\x01\x00", 5));
  EXPECT_EQ(dir.read("VXSAVE01.MOV"), std::string("\x0c\x03\x07\x02\x00", 5));
  EXPECT_NE(first.out.find(" Movie-file NEW.MOV was written by another program during the run "
                           "and is kept!\n The movie was saved as VXSAVE01.MOV instead."),
            std::string::npos)
      << first.out;
  EXPECT_EQ(second.out.find("VXSAVE"), std::string::npos) << second.out;
}

}  // namespace
}  // namespace vx::e2e
