// export_play_test.cpp -- one run of an export, the program's and the page's: the movie played
// into the sink (and a show's next runs after it on one time line), what the run gave, and each
// way it can fail, with its one line on standard error and nothing left of the output.
#include "export/export_play.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/vga.h"
#include "test_support.h"

namespace vx {
namespace {

class FakeSink final : public PictureSink {
 public:
  int addsBeforeFailing = -1;  // -1: no add fails
  bool finishFails = false;
  std::string why;  // failure()
  std::function<void()> onAbort;

  bool add(const Picture&, int64_t, int64_t) override {
    if (addsBeforeFailing == 0) return false;
    if (addsBeforeFailing > 0) --addsBeforeFailing;
    ++pictures;
    return true;
  }
  bool finish() override {
    finished = !finishFails;
    return finished;
  }
  void abort() override {
    aborted = true;
    if (onAbort) onAbort();
  }
  uint64_t picturesWritten() const override { return pictures; }
  std::string failure() const override { return why; }

  uint64_t pictures = 0;
  bool finished = false;
  bool aborted = false;
};

// What the program does in one run: frames of a picture each, then its exit code.
struct ProgramRun {
  int frames = 0;
  int exitCode = 0;
};

class ExportPlayTest : public testing::ProgramTest {
 protected:
  ExportPlayTest() {
    request_.out = "OUT.gif";
    request_.movieName = "M.MOV";
    request_.args = {"vx", "M.MOV"};
  }
  // Plays the runs, the first as the request's, the others as the next runs; what it said goes
  // to said_.
  ExportOutcome play(std::vector<ProgramRun> runs, ExportPlay how = {}) {
    std::deque<ProgramRun> toCome(runs.begin() + 1, runs.end());
    const ProgramEntry program = [&](const std::vector<std::string>& args) {
      argsSeen_.push_back(args);
      const ProgramRun run = runs[argsSeen_.size() - 1];
      setMode13h();
      std::vector<uint8_t> plane(64000);
      for (int k = 0; k < run.frames && !machine().closed; ++k) {
        plane.assign(plane.size(), static_cast<uint8_t>(argsSeen_.size() * 16 + k));
        writeFrameBuffer(plane.data());
      }
      return run.exitCode;
    };
    if (!toCome.empty() && !how.nextRun) {
      how.nextRun = [&](std::string&) -> std::optional<std::vector<std::string>> {
        if (toCome.empty()) return std::nullopt;
        toCome.pop_front();
        return std::vector<std::string>{"vx", "NEXT" + std::to_string(argsSeen_.size()) + ".MOV"};
      };
    }
    ::testing::internal::CaptureStderr();
    const ExportOutcome got = playExport(request_, sink_, "/nonexistent/OUT.gif", program, how);
    said_ = ::testing::internal::GetCapturedStderr();
    return got;
  }

  ExportRequest request_;
  FakeSink sink_;
  std::vector<std::vector<std::string>> argsSeen_;
  std::string said_;
};

// A run that shows frames and ends well: the sink finished, nothing said, the record's frames,
// pictures and length; the progress told as the frames came and ended once.
TEST_F(ExportPlayTest, ARunThatEndsWellFinishesTheSink) {
  std::vector<uint32_t> progress;
  int progressEnds = 0;
  ExportPlay how;
  how.progress = [&](uint32_t done) { progress.push_back(done); };
  how.progressEnds = [&] { ++progressEnds; };
  const ExportOutcome got = play({{5, 0}}, how);
  EXPECT_EQ(got.exitCode, 0);
  EXPECT_EQ(said_, "");
  EXPECT_TRUE(sink_.finished);
  EXPECT_FALSE(sink_.aborted);
  EXPECT_EQ(got.frames, 5u);
  EXPECT_EQ(got.pictures, sink_.pictures);
  EXPECT_GT(got.pictures, 0u);
  EXPECT_DOUBLE_EQ(got.length, 5.0 / 70.0);
  EXPECT_EQ(got.bytes, 0u);  // nothing at the target
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 5u);
  EXPECT_EQ(progressEnds, 1);
  EXPECT_EQ(argsSeen_, (std::vector<std::vector<std::string>>{{"vx", "M.MOV"}}));
}

// The next runs follow on the same time line until one cannot be had.
TEST_F(ExportPlayTest, TheNextRunsFollowOnOneTimeLine) {
  const ExportOutcome got = play({{3, 0}, {4, 0}, {2, 0}});
  EXPECT_EQ(got.exitCode, 0) << said_;
  EXPECT_EQ(argsSeen_, (std::vector<std::vector<std::string>>{
                           {"vx", "M.MOV"}, {"vx", "NEXT1.MOV"}, {"vx", "NEXT2.MOV"}}));
  EXPECT_EQ(got.frames, 9u);
  EXPECT_TRUE(sink_.finished);
}

// Each way a run fails: its line, its exit code, the sink aborted after the progress ended, and
// no next run after a failed one.
TEST_F(ExportPlayTest, EachFailureSaysWhyAndLeavesNothing) {
  struct Case {
    const char* name;
    std::vector<ProgramRun> runs;
    int addsBeforeFailing;
    bool finishFails;
    std::string why;
    std::string nextError;  // of the first next run
    int interruptAt;        // the signal set at the first frame (0: none)
    int exitCode;
    std::string said;
    size_t runsSeen;
  };
  const Case cases[] = {
      {"exit code",
       {{4, 3}, {4, 0}},
       -1,
       false,
       "",
       "",
       0,
       2,
       "vortanex: the run of M.MOV ended with exit code 3; nothing exported\n",
       1},
      {"no frame",
       {{0, 0}},
       -1,
       false,
       "",
       "",
       0,
       2,
       "vortanex: M.MOV shows no frame; nothing exported\n",
       1},
      {"a picture not written",
       {{4, 0}},
       1,
       false,
       "No space left on device",
       "",
       0,
       2,
       "vortanex: writing OUT.gif failed (No space left on device); nothing exported\n",
       1},
      {"the end not written",
       {{4, 0}},
       -1,
       true,
       "",
       "",
       0,
       2,
       "vortanex: writing OUT.gif failed; nothing exported\n",
       1},
      {"the next run not written",
       {{4, 0}, {4, 0}},
       -1,
       false,
       "",
       "/tmp/S/SHOW.RAW: File too large",
       0,
       2,
       "vortanex: /tmp/S/SHOW.RAW: File too large; nothing exported\n",
       1},
      {"interrupted",
       {{4, 0}, {4, 0}},
       -1,
       false,
       "",
       "",
       SIGTERM,
       128 + SIGTERM,
       "vortanex: interrupted; nothing exported\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink_ = FakeSink{};
    argsSeen_.clear();
    sink_.addsBeforeFailing = c.addsBeforeFailing;
    sink_.finishFails = c.finishFails;
    sink_.why = c.why;
    bool progressEnded = false;
    bool abortedAfterProgress = false;
    sink_.onAbort = [&] { abortedAfterProgress = progressEnded; };
    volatile std::sig_atomic_t interrupt = 0;
    ExportPlay how;
    how.interrupt = &interrupt;
    how.progress = [&](uint32_t) {
      if (c.interruptAt != 0) interrupt = c.interruptAt;
    };
    how.progressEnds = [&] { progressEnded = true; };
    if (!c.nextError.empty()) {
      how.nextRun = [&](std::string& error) -> std::optional<std::vector<std::string>> {
        error = c.nextError;
        return std::nullopt;
      };
    }
    const ExportOutcome got = play(c.runs, how);
    EXPECT_EQ(got.exitCode, c.exitCode);
    EXPECT_EQ(said_, c.said);
    EXPECT_TRUE(sink_.aborted);
    EXPECT_TRUE(abortedAfterProgress);
    EXPECT_FALSE(sink_.finished);
    EXPECT_EQ(argsSeen_.size(), c.runsSeen);
    EXPECT_EQ(got.frames, 0u);
  }
}

// The names in a line come from the command line: a control character in one is escaped.
TEST_F(ExportPlayTest, ANameInALineHasNoRawControlCharacter) {
  request_.movieName = "M\x1b[2J.MOV";
  play({{0, 0}});
  EXPECT_EQ(said_, "vortanex: M\\x1b[2J.MOV shows no frame; nothing exported\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(exportFails("cannot write O\x07.gif"), 2);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vortanex: cannot write O\\x07.gif\n");
}

}  // namespace
}  // namespace vx
