// export_run_test.cpp -- whole exports of a movie by the built program: the GIF read back frame
// by frame against the screen dumps of a headless playback of the same movie, the video's frame
// count and length, PNG outputs, the end of a loop movie, and bad requests.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "export/gif_reader.h"
#include "export/video_probe.h"
#include "export_support.h"
#include "run_support.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;

const std::string& movie = exportMovie;
constexpr int movieFrames = exportMovieFrames;
// 130 frames plus the 50 fade steps make 180 ticks. Lengths and picture counts are checked against
// this, while the GIF summary line is checked against the 130.
constexpr int movieTicks = exportMovieTicks;

// The movie played headless, dumped after the frames named.
class ExportRunTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.write("M.MOV", movie); }

  // Builds one script from dumpFrames_ and runs it once. "frames N" is relative, so each count is
  // the distance from the previous dump: 1, 41, 100 give "frames 1", "frames 40", "frames 59". A
  // failed ASSERT here only leaves this helper, which is why callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  void dumpPlayback() {
    std::string script;
    int at = 0;
    for (const int frame : dumpFrames_) {
      script += "frames " + std::to_string(frame - at) + "\ndump-vga f" + std::to_string(frame) +
                ".vga\n";
      at = frame;
    }
    const RunResult run = runHeadless(dir_, script, {"M.MOV"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  // Works only after dumpPlayback() and only for frames listed in dumpFrames_, since no other dump
  // files are written.
  std::string dump(int frame) const { return dir_.read("f" + std::to_string(frame) + ".vga"); }

  TempDir dir_;
  // Must stay in ascending order, or a relative count in the script would go negative. 100 and 101
  // lie on either side of the fade, 41 is the first frame of the second effect and 130 the last of
  // the movie; the tests below ask for these by number.
  const std::vector<int> dumpFrames_ = {1, 41, 100, 101, 128, 130};
};

TEST_F(ExportRunTest, GifFramesAreTheScreensOfAPlaybackWithTheirColours) {
  ASSERT_NO_FATAL_FAILURE(dumpPlayback());
  const RunResult run = runProgram(dir_, {"--export", "out.gif", "M.MOV"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("out.gif: " + std::to_string(movieFrames) + " frames"), std::string::npos)
      << run.err;
  testing::ShownGif gif;
  ASSERT_EQ(testing::readGif(dir_.file("out.gif"), gif), "");
  ASSERT_EQ(gif.width, 320);
  ASSERT_EQ(gif.height, 200);
  EXPECT_EQ(gif.totalDelay(), csOfTick(movieTicks));

  // Frames on even ticks are the samples of a 35-a-second GIF.
  for (const int frame : dumpFrames_) {
    // Ticks count from 0, so frames 1, 41 and 101 fall on ticks 0, 40 and 150 and are compared.
    // Frames 100, 128 and 130 fall on 99, 177 and 179, which have no sample of their own.
    if (tickOfFrame(frame) % 2 != 0) continue;
    const testing::ShownFrame* shown = gif.frameAt(csOfTick(tickOfFrame(frame)));
    ASSERT_NE(shown, nullptr) << "frame " << frame;
    // Compared inside EXPECT_TRUE so that a mismatch does not print 64000 pixel values.
    EXPECT_TRUE(shown->rgb == rgbOfDump(dump(frame))) << "frame " << frame;
    // The table is checked as well as the pixels, because a wrong colour at an index no pixel uses
    // would not show in the picture.
    EXPECT_EQ(shown->table, tableOfDump(dump(frame))) << "frame " << frame;
  }

  // During the fade every sample shows the picture of frame 100 in the colours of a step on the
  // way: each channel moves from its value before the fade toward the target and never back.
  const std::vector<uint8_t> from = tableOfDump(dump(100));
  const std::vector<uint8_t> to = tableOfDump(dump(101));
  std::vector<uint8_t> previous = from;
  std::set<std::vector<uint8_t>> steps;
  const std::string before = dump(100);
  // Two ticks are one GIF sample, so each pass looks at the next picture. The end is exclusive: at
  // frame 101 the fade is over.
  for (int tick = tickOfFrame(100) + 2; tick < tickOfFrame(101); tick += 2) {
    const testing::ShownFrame* shown = gif.frameAt(csOfTick(tick));
    ASSERT_NE(shown, nullptr) << "tick " << tick;
    // Has to be fatal: the loops below index the table up to byte 255 * 3 + 2 = 767.
    ASSERT_EQ(shown->table.size(), 768u);
    EXPECT_TRUE(shown->localTable) << "tick " << tick;
    for (size_t j = 0; j < 768; ++j) {
      // An unchanged channel counts as rising, and the bounds then pin it to its one value. For a
      // channel going from 40 to 200 that last showed 90, anything from 90 to 200 passes.
      const bool rising = to[j] >= from[j];
      const uint8_t v = shown->table[j];
      EXPECT_TRUE(rising ? v >= previous[j] && v <= to[j] : v <= previous[j] && v >= to[j])
          << "tick " << tick << " byte " << j;
    }
    previous = shown->table;
    steps.insert(shown->table);
    std::vector<uint32_t> expected(64000);
    for (size_t i = 0; i < 64000; ++i) {
      // The cast matters where char is signed: index 200 would otherwise become negative before it
      // is scaled to a table offset.
      const size_t e = static_cast<uint8_t>(before[i]) * 3u;
      expected[i] = uint32_t{shown->table[e]} << 16 | uint32_t{shown->table[e + 1]} << 8 |
                    shown->table[e + 2];
    }
    EXPECT_TRUE(shown->rgb == expected) << "tick " << tick;
  }
  EXPECT_GT(steps.size(), 2u);  // the fade shows as steps, not as a switch
}

TEST_F(ExportRunTest, Mp4HasAFrameForEveryTickOfTheMovie) {
  const RunResult run = runProgram(dir_, {"--export", "out.mp4", "M.MOV"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  testing::Probe probe;
  ASSERT_EQ(testing::probe(dir_.file("out.mp4"), false, probe), "");
  EXPECT_EQ(probe.width, 640);
  EXPECT_EQ(probe.height, 400);
  // One packet for each of the 180 ticks, fade steps included, which at 70 a second lasts about
  // 2.571 s.
  EXPECT_EQ(probe.packets, movieTicks);
  EXPECT_NEAR(probe.duration, movieTicks / 70.0, 1e-6);
}

TEST_F(ExportRunTest, PngIsTheLastFrameAndADirectoryGetsEveryTick) {
  ASSERT_NO_FATAL_FAILURE(dumpPlayback());
  RunResult run = runProgram(dir_, {"--export", "last.png", "M.MOV"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  int w = 0;
  int h = 0;
  EXPECT_TRUE(readPngRgb(dir_.file("last.png"), w, h) == rgbOfDump(dump(130)));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);

  // The directory has to exist before the run; a missing one is refused, as the bad requests below
  // show.
  fs::create_directory(dir_.file("seq"));
  run = runProgram(dir_, {"--export", "seq", "M.MOV"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_.file("seq"))) ++files;
  EXPECT_EQ(files, static_cast<size_t>(movieTicks));
  for (const int frame : {1, 41, 101}) {
    char name[32];
    // File numbers start at 1 and ticks at 0, hence the + 1. Frame 101 follows 100 frames and 50
    // fade steps, so it is 000151.png.
    std::snprintf(name, sizeof name, "seq/%06d.png", tickOfFrame(frame) + 1);
    EXPECT_TRUE(readPngRgb(dir_.file(name), w, h) == rgbOfDump(dump(frame))) << name;
  }
}

TEST_F(ExportRunTest, AspectExportsFiveBySixBlocks) {
  ASSERT_NO_FATAL_FAILURE(dumpPlayback());
  const RunResult run =
      runProgram(dir_, {"--export", "big.gif", "--aspect", "--export-frames", "1", "M.MOV"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  testing::ShownGif gif;
  ASSERT_EQ(testing::readGif(dir_.file("big.gif"), gif), "");
  ASSERT_EQ(gif.width, 1600);
  ASSERT_EQ(gif.height, 1200);
  ASSERT_EQ(gif.frames.size(), 1u);
  // Blocks 5 wide and 6 high turn 320 x 200 into 1600 x 1200, a 4:3 picture. The dump is enlarged
  // the same way before comparing.
  EXPECT_TRUE(gif.frames[0].rgb == rgbOfDump(dump(1), 5, 6));
}

TEST(ExportRun, LoopMovieEndsAfterOnePassOrAtTheFrameLimit) {
  TempDir dir;
  // Big window, 10 frames of Increasing Plasma, 20 of Plasma1, then back to the start.
  dir.write("L.MOV", std::string("\x3f\x00\x0c\x0a\x07\x14\x21\x00\x00", 9));
  struct Case {
    std::vector<std::string> extra;
    int frames;
  };
  for (const Case& c :
       {Case{{}, 30}, Case{{"--export-frames", "75"}, 75}, Case{{"--export-frames", "12"}, 12}}) {
    std::vector<std::string> args = {"--export", "loop.gif"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.push_back("L.MOV");
    const RunResult run = runProgram(dir, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    testing::ShownGif gif;
    ASSERT_EQ(testing::readGif(dir.file("loop.gif"), gif), "");
    EXPECT_EQ(gif.totalDelay(), csOfTick(c.frames)) << c.frames << " frames";
  }
}

// At --fps 1 a picture every 1000 frames shows for 1000 s, more than a GIF delay holds
// (655.35 s): the file still lasts what the summary says.
TEST(ExportRun, PicturesLongerThanAGifDelayKeepTheirLength) {
  TempDir dir;
  dir.write("L.MOV", std::string("\x3f\x00\x0c\x0a\x07\x14\x21\x00\x00", 9));
  const RunResult run = runProgram(dir, {"--export", "long.gif", "--fps", "1", "--export-step",
                                         "1000", "--export-frames", "3000", "L.MOV"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("long.gif: 3000 frames, 3000.00 s, 3 pictures"), std::string::npos)
      << run.err;
  testing::ShownGif gif;
  ASSERT_EQ(testing::readGif(dir.file("long.gif"), gif), "");
  // Three pictures of 100000 cs each. A single delay holds at most 65535, so each picture needs
  // more than one GIF frame, and the frame count may exceed the 3 pictures reported.
  EXPECT_EQ(gif.totalDelay(), 300000);
  // Splitting a long delay must not leave a remainder of 0 or 1 cs, which many viewers show for
  // longer than written.
  for (const testing::ShownFrame& f : gif.frames) EXPECT_GE(f.delay, 2);
}

TEST(ExportRun, BadRequestsGiveOneLineExitCodeTwoAndNoFile) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // M.MOV exists in every case, so only the named fault can stop the run. /proc refuses new files
  // even to root, and "-" fills the palette's place so that NOPE.RAW is taken as the image.
  const std::vector<Case> cases = {
      {{"--export", "out.gif", "NOPE.MOV"}, "movie file not found: NOPE.MOV"},
      {{"--export", "out.gif"}, "needs a movie file"},
      {{"--export", "/proc/vortanex_out.gif", "M.MOV"}, "cannot write /proc/vortanex_out.gif"},
      {{"--export", "nodir/out.gif", "M.MOV"}, "the directory nodir does not exist"},
      {{"--export", "nodir/", "M.MOV"}, "the directory does not exist"},
      {{"--export", "out.bmp", "M.MOV"}, "unknown extension"},
      {{"--export", "out.gif", "M.MOV", "NOPE.PAL"}, "palette file not found: NOPE.PAL"},
      {{"--export", "out.gif", "M.MOV", "-", "NOPE.RAW"}, "image file not found: NOPE.RAW"},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case keeps one request's leftovers from being counted against the
    // next.
    TempDir dir;
    dir.write("M.MOV", movie);
    const RunResult run = runProgram(dir, c.args);
    EXPECT_EQ(run.exitCode, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "") << c.says;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      left.push_back(entry.path().filename().string());
    }
    // Exact equality also rules out a partial output, a temporary file or a newly made nodir.
    EXPECT_EQ(left, std::vector<std::string>{"M.MOV"}) << c.says;
  }
}

}  // namespace
}  // namespace vx::e2e
