// export_forms_test.cpp -- the exports made for keeping and sharing, read back against the
// program's own pictures at every 70 Hz tick (a directory export of the same run): the lossless
// WebP with its millisecond times, the palettised ZMBV .mkv, an excerpt, a step, and a GIF or
// WebP made to fit a size.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "export/gif_reader.h"
#include "export/video_probe.h"
#include "export/webp_reader.h"
#include "export_support.h"
#include "run_support.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;
using Pictures = std::vector<std::vector<uint32_t>>;

// Runs the built program's exports on one short movie and holds each against a reference taken
// from the same program. ticks() exports a directory of PNGs and returns one picture per tick;
// exportTo() makes the file under test, which a reader then opens so that its pictures can be
// looked up by time or index. A tick number is the common key: it indexes the reference directly
// and becomes milliseconds or centiseconds through msOfTick and csOfTick. The last tests turn to
// the summary line, refusals and what is left in the directory.
class ExportFormsTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.write("M.MOV", exportMovie); }

  // The directory export of the run with these options: the program's picture at each tick.
  Pictures ticks(const std::vector<std::string>& options, const std::string& name) {
    // The directory has to be there first: the program refuses a directory target that does not
    // exist instead of making it.
    fs::create_directory(dir_.file(name));
    std::vector<std::string> args = {"--export", name};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("M.MOV");
    const RunResult run = runProgram(dir_, args);
    // A fatal assertion needs a function returning void, so a failed run is only recorded here and
    // whatever pictures were written are still returned.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return readPngSequence(dir_.file(name));
  }

  // The movie name goes last, after the options, as in ticks(). A second export to the same name
  // replaces the first file, so read what you need from it before calling again.
  RunResult exportTo(const std::string& out, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"--export", out};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("M.MOV");
    return runProgram(dir_, args);
  }

  TempDir dir_;
};

TEST_F(ExportFormsTest, WebpHasEveryTickExactAtItsMillisecond) {
  const Pictures expected = ticks({}, "seq");
  ASSERT_EQ(expected.size(), static_cast<size_t>(exportMovieTicks));
  const RunResult run = exportTo("out.webp", {});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  testing::ShownWebp webp;
  ASSERT_EQ(testing::readWebp(dir_.file("out.webp"), webp), "");
  EXPECT_EQ(webp.width, 320);
  EXPECT_EQ(webp.height, 200);
  EXPECT_EQ(webp.loops, 0);  // for ever
  // The next line calls back(), which is undefined on an empty vector, so an empty animation has
  // to stop the test here.
  ASSERT_FALSE(webp.frames.empty());
  // The end of the last frame is the length of the whole run: 180 ticks * 1000 / 70 = 2571.4, so
  // 2571 ms.
  EXPECT_EQ(webp.frames.back().endMs, msOfTick(exportMovieTicks));
  for (int tick = 0; tick < exportMovieTicks; ++tick) {
    // Each tick is looked up at its own rounded start, for example tick 1 at 14 ms and tick 2 at
    // 29 ms, so a frame that begins a millisecond late shows the previous picture and fails.
    const testing::WebpFrame* shown = webp.frameAt(msOfTick(tick));
    ASSERT_NE(shown, nullptr) << "tick " << tick;
    EXPECT_TRUE(shown->opaque) << "tick " << tick;
    EXPECT_TRUE(shown->rgb == expected[tick]) << "tick " << tick;
  }
  // Every change is a frame of its own: the fade's 50 steps included.
  EXPECT_GT(webp.frames.size(), static_cast<size_t>(exportMovieFrames));
}

TEST_F(ExportFormsTest, MkvOfThePlainPictureIsZmbvWithTheProgramsFrames) {
  const Pictures expected = ticks({}, "seq");
  struct Case {
    std::vector<std::string> options;
    std::string codec;
    int width, aspectNum, aspectDen;
  };
  // The 4:3 case keeps 320 stored columns and carries the shape as a pixel aspect of 5:6, since
  // 320 * 5 to 200 * 6 is 4:3. Scaling by 2 changes both the stored width and the expected codec.
  for (const Case& c : {Case{{}, "zmbv", 320, 1, 1}, Case{{"--aspect", "4:3"}, "zmbv", 320, 5, 6},
                        Case{{"--aspect", "square"}, "zmbv", 320, 1, 1},
                        Case{{"--export-scale", "2"}, "ffv1", 640, 1, 1}}) {
    const std::string what = c.options.empty() ? "plain" : c.options.back();
    const RunResult run = exportTo("out.mkv", c.options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    testing::Probe probe;
    ASSERT_EQ(testing::probe(dir_.file("out.mkv"), true, probe), "");
    EXPECT_EQ(probe.codec, c.codec) << what;
    EXPECT_EQ(probe.width, c.width) << what;
    // Cross-multiplying compares the ratios without reducing them, so 10:12 would pass for 5:6.
    EXPECT_EQ(probe.aspectNum * c.aspectDen, c.aspectNum * probe.aspectDen) << what;
    ASSERT_EQ(probe.frames.size(), expected.size()) << what;
    const int block = c.width / 320;
    for (size_t tick = 0; tick < expected.size(); ++tick) {
      std::vector<uint32_t> plain(64000);
      for (size_t i = 0; i < plain.size(); ++i) {
        // Takes the top left pixel of each block, which brings a scaled picture back to 320x200.
        // At width 640 a block is 2, so i = 321 (row 1, column 1) reads 1 * 2 * 640 + 1 * 2 =
        // 1282.
        plain[i] = probe.frames[tick][(i / 320) * block * c.width + (i % 320) * block];
      }
      ASSERT_TRUE(plain == expected[tick]) << what << " tick " << tick;
    }
  }
}

// Frame 41 (counted from 0) shows at tick 41; the excerpt of 70 frames runs over the fade after
// frame 99, so it lasts 70 + 50 ticks.
TEST_F(ExportFormsTest, AnExcerptIsTheRunsPicturesFromItsFrameOn) {
  const Pictures whole = ticks({}, "whole");
  const Pictures part = ticks({"--export-from", "41", "--export-frames", "70"}, "part");
  // Checked before the loop because part is then used to index whole: the last index is 41 + 119 =
  // 160, inside the 180 ticks.
  ASSERT_EQ(part.size(), 70u + exportFadeTicks);
  for (size_t k = 0; k < part.size(); ++k) {
    ASSERT_TRUE(part[k] == whole[41 + k]) << "tick " << k;
  }
  // To the end of the movie when no length is given.
  EXPECT_EQ(ticks({"--export-from", "120"}, "tail").size(), 10u);
}

TEST_F(ExportFormsTest, AStepTakesEveryNthFrameAtItsTime) {
  const Pictures whole = ticks({}, "seq");
  const RunResult gifRun = exportTo("out.gif", {"--export-step", "3"});
  ASSERT_EQ(gifRun.exitCode, 0) << gifRun.err;
  testing::ShownGif gif;
  ASSERT_EQ(testing::readGif(dir_.file("out.gif"), gif), "");
  // Skipping frames must not shorten the run: the delays still add up to 180 ticks, 257 cs.
  EXPECT_EQ(gif.totalDelay(), csOfTick(exportMovieTicks));
  const RunResult webpRun = exportTo("out.webp", {"--export-step", "3"});
  ASSERT_EQ(webpRun.exitCode, 0) << webpRun.err;
  testing::ShownWebp webp;
  ASSERT_EQ(testing::readWebp(dir_.file("out.webp"), webp), "");
  EXPECT_EQ(webp.frames.back().endMs, msOfTick(exportMovieTicks));
  // The step counts ticks, so the fade is sampled like the rest: tick 102, for example, is a
  // picture inside it.
  for (int tick = 0; tick < exportMovieTicks; tick += 3) {
    // Between two samples the picture of the first stays: a sample's picture until the next.
    for (int at = tick; at < std::min(tick + 3, exportMovieTicks); ++at) {
      const testing::ShownFrame* g = gif.frameAt(csOfTick(at));
      ASSERT_NE(g, nullptr) << "tick " << at;
      EXPECT_TRUE(g->rgb == whole[tick]) << "GIF tick " << at;
      const testing::WebpFrame* w = webp.frameAt(msOfTick(at));
      ASSERT_NE(w, nullptr) << "tick " << at;
      EXPECT_TRUE(w->rgb == whole[tick]) << "WebP tick " << at;
    }
  }
}

// The summary line says what was chosen; the file is the export made with those choices.
TEST_F(ExportFormsTest, AGifOrWebpMadeToFitASizeSaysWhatItChose) {
  for (const std::string out : {"out.gif", "out.webp"}) {
    RunResult run = exportTo(out, {});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The unlimited export gives the scale for the limits, so they follow the encoder's real
    // output and not fixed numbers.
    const uint64_t whole = fs::file_size(dir_.file(out));
    for (const uint64_t limit : {whole / 2, whole / 12}) {
      run = exportTo(out, {"--export-max-bytes", std::to_string(limit)});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_LE(fs::file_size(dir_.file(out)), limit) << out;
      std::smatch said;
      // The two captures are the step and the last frame, counted from 0. "every 3rd frame, frames
      // 0 to 59 (" gives step 3 and, with the 1 added below, a length of 60 frames.
      ASSERT_TRUE(std::regex_search(
          run.err, said,
          std::regex(R"(; to fit [0-9.]+ kB: every (\d+)[a-z]+ frame, frames 0 to (\d+) \()")))
          << run.err;
      // Read now, because the next export writes to the same name.
      const std::string fitted = dir_.read(out);
      const int frames = std::stoi(said[2].str()) + 1;
      run = exportTo(out,
                     {"--export-step", said[1].str(), "--export-frames", std::to_string(frames)});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      // Compares bytes, not pictures, so the same options have to give the same file on every run.
      EXPECT_TRUE(dir_.read(out) == fitted) << out << " " << said[0].str();
    }
  }
  const RunResult tooSmall = exportTo("small.gif", {"--export-max-bytes", "1000"});
  EXPECT_EQ(tooSmall.exitCode, 2);
  EXPECT_NE(tooSmall.err.find("cannot fit small.gif into 1.0 kB"), std::string::npos)
      << tooSmall.err;
  EXPECT_FALSE(dir_.exists("small.gif"));
  // The full listing also shows up any temporary file that the fitting attempts or the refused
  // export left behind.
  EXPECT_EQ(listDirectory(dir_.path()), (std::vector<std::string>{"M.MOV", "out.gif", "out.webp"}));
}

TEST_F(ExportFormsTest, StepsAndExcerptsThatCannotBeAreRefused) {
  struct Case {
    std::string out;
    std::vector<std::string> options;
    std::string says;
  };
  // Step 1 at 70 frames a second would need delays of 100 / 70 = 1.43 cs, under the 2 cs minimum
  // named in the message. Frame 130 is the first one past the end, as these options count from 0.
  const std::vector<Case> cases = {
      {"out.mp4", {"--export-step", "2"}, "--export-step takes a .gif or .webp, not out.mp4"},
      {"out.mkv", {"--export-max-bytes", "8M"}, "--export-max-bytes takes a .gif or .webp"},
      {"out.gif", {"--export-step", "1"}, "gives GIF delays under 2 cs at --fps 70"},
      {"out.gif", {"--export-from", "130"}, "from frame 130: it shows 130 frames (0..129)"},
  };
  for (const Case& c : cases) {
    const RunResult run = exportTo(c.out, c.options);
    EXPECT_EQ(run.exitCode, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(listDirectory(dir_.path()), std::vector<std::string>{"M.MOV"}) << c.says;
  }
}

}  // namespace
}  // namespace vx::e2e
