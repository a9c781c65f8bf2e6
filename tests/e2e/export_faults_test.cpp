// export_faults_test.cpp -- exports under hostile requests, run as whole processes: movies that
// hand over to the user, interrupted runs, outputs that are inputs, directories of an earlier
// export, full disks, long names and outputs too large to make.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "export/gif_reader.h"
#include "run_support.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (const int v : values) s.push_back(static_cast<char>(v));
  return s;
}

bool hasHiddenEntry(const std::string& dir) {
  for (const std::string& name : listDirectory(dir)) {
    if (name[0] == '.') return true;
  }
  return false;
}

// A substitute create (code 34) waits for the user, who never comes during an export: the export
// ends there with the picture the movie stands at, wherever the code stands. At the first pair
// the create loop starts running instead of paused, and the export used to run on for ever.
TEST(ExportFaults, SubstituteCreateEndsTheExportWhereverItStands) {
  struct Case {
    std::string name;
    std::string movie;
    int frames;  // the frames before the code, and the one showing where it stands
  };
  const std::vector<Case> cases = {
      {"first pair", bytes({34, 5, 0}), 1},
      {"first pair, more behind", bytes({34, 0, 12, 2, 0}), 1},
      {"after three frames", bytes({12, 3, 34, 5, 12, 9, 0}), 4},
  };
  for (const Case& c : cases) {
    for (const std::string out : {"out.gif", "seq"}) {
      TempDir dir;
      dir.write("S.MOV", c.movie);
      if (out == "seq") fs::create_directory(dir.file("seq"));
      const RunResult run = runProgram(dir, {"--export", out, "S.MOV"});
      ASSERT_EQ(run.exitCode, 0) << c.name << ' ' << out << ": " << run.err;
      EXPECT_NE(run.err.find(out + ": " + std::to_string(c.frames) + " frame"), std::string::npos)
          << c.name << ": " << run.err;
      if (out == "seq") {
        // One picture per 70 Hz tick, nothing else.
        std::vector<std::string> expected;
        for (int i = 1; i <= c.frames; ++i)
          expected.push_back("00000" + std::to_string(i) + ".png");
        EXPECT_EQ(listDirectory(dir.file("seq")), expected) << c.name;
      } else {
        testing::ShownGif gif;
        EXPECT_EQ(testing::readGif(dir.file(out), gif), "") << c.name;
        EXPECT_EQ(listDirectory(dir.path()), (std::vector<std::string>{"S.MOV", "out.gif"}));
      }
    }
  }
}

// SIGINT, SIGTERM and SIGHUP stop an export part-way: exit code 128 + the signal, one line, and
// no temporary file or picture left behind.
TEST(ExportFaults, InterruptedExportLeavesNothing) {
  // Big window, then Increasing Plasma looping for ever (ended only by the signal).
  const std::string loop = bytes({63, 0, 12, 255, 33, 0, 0});
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const std::string out : {"out.mkv"}) {
      TempDir dir;
      dir.write("L.MOV", loop);
      std::string watched = dir.path();
      if (out == "seq") {
        fs::create_directory(dir.file("seq"));
        watched = dir.file("seq");
      }
      const RunResult run = runProgramAndSignal(
          dir, {"--export", out, "--export-frames", "100000000", "L.MOV"},
          [&] { return hasHiddenEntry(watched); }, signal);
      EXPECT_EQ(run.exitCode, 128 + signal) << out << ": " << run.err;
      EXPECT_EQ(run.err, "vortanex: interrupted; nothing exported\n") << out;
      const std::vector<std::string> left = listDirectory(dir.path());
      EXPECT_EQ(left, (out == "seq" ? std::vector<std::string>{"L.MOV", "seq"}
                                    : std::vector<std::string>{"L.MOV"}));
      if (out == "seq") {
        EXPECT_EQ(listDirectory(dir.file("seq")), std::vector<std::string>{});
      }
    }
  }
}

}  // namespace
}  // namespace vx::e2e
