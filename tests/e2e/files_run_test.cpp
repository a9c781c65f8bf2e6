// files_run_test.cpp -- whole runs with files: a movie recorded headless plays back to the same
// pictures, images and palettes named on the command line are read at start, and a file error
// at start-up is shown on the text screen while the picture waits behind it.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "run_support.h"

namespace vx::e2e {
namespace {

constexpr size_t frameBytes = 64000;
constexpr size_t dacBytes = 768;

std::string bytePattern(size_t size, unsigned seed, unsigned mask = 0xFF) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((seed + i * 13 + i / 320) & mask);
  return bytes;
}

// The frames a movie file runs: the sum of its counts up to the end code.
unsigned framesOf(const std::string& movie) {
  unsigned frames = 0;
  for (size_t i = 0; i + 1 < movie.size() && movie[i] != 0; i += 2)
    frames += static_cast<uint8_t>(movie[i + 1]);
  return frames;
}

TEST(FilesRunTest, RecordedMoviePlaysBackToTheSamePicturesByteForByte) {
  TempDir dir;
  // Plasmas, a palette fade, a scroll and the big window, then the picture and its DAC are dumped
  // at the very look that ends the recording.
  const RunResult rec = runHeadless(dir,
                                    "frames 5\nkey q\nframes 30\nkey R\nframes 12\nkey Right\n"
                                    "frames 20\nkey w\nframes 40\ndump-vga rec.vga\nkey Esc\n",
                                    {"film.mov"});
  ASSERT_EQ(rec.exitCode, 0) << rec.err;
  const std::string movie = dir.read("FILM.MOV");
  // Order 12 for 5 frames, q (7) 30, R (54) 12, Right (1) 20, w (8) 40, the end code.
  EXPECT_EQ(movie, std::string("\x0C\x05\x07\x1E\x36\x0C\x01\x14\x08\x28\x00", 11));
  const unsigned frames = framesOf(movie);
  EXPECT_NE(rec.out.find(" Computed images: " + std::to_string(frames)), std::string::npos)
      << rec.out;

  const RunResult play =
      runHeadless(dir, "frames " + std::to_string(frames) + "\ndump-vga play.vga\n", {"film.mov"});
  ASSERT_EQ(play.exitCode, 0) << play.err;
  const std::string recorded = dir.read("rec.vga");
  ASSERT_EQ(recorded.size(), frameBytes + dacBytes);
  EXPECT_TRUE(dir.read("play.vga") == recorded) << "the played picture differs";
  EXPECT_NE(play.out.find(" Computed images: " + std::to_string(frames)), std::string::npos)
      << play.out;
  EXPECT_EQ(dir.read("FILM.MOV"), movie);  // playing leaves the file alone
}

TEST(FilesRunTest, RestartLoopsAMovieUntilEsc) {
  TempDir dir;
  dir.write("LOOP.MOV", std::string("\x07\x05\x21\x00\x00", 5));
  const RunResult r = runHeadless(dir, "frames 23\nkey Esc\n", {"loop.mov"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(" Computed images: 23"), std::string::npos) << r.out;
}

TEST(FilesRunTest, PaletteAndImageNamedOnTheCommandLineAreReadAtStart) {
  TempDir dir;
  const std::string palette = bytePattern(dacBytes, 5, 0x3F);
  const std::string image = bytePattern(frameBytes, 9);
  dir.write("NEON.PAL", palette);
  dir.write("plasma1.raw", image);
  const RunResult r =
      runHeadless(dir, "dump-vga start.vga\nkey Esc\n", {"-", "neon.pal", "plasma1.raw"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string vga = dir.read("start.vga");
  ASSERT_EQ(vga.size(), frameBytes + dacBytes);
  EXPECT_EQ(vga.substr(frameBytes), palette);
  // One frame of the start effect has run inside the small window; the rest is the image.
  for (size_t y = 0; y < 200; ++y) {
    for (size_t x = 0; x < 320; ++x) {
      const bool inWindow = x >= 110 && x <= 210 && y >= 49 && y <= 149;
      if (!inWindow) {
        ASSERT_EQ(vga[y * 320 + x], image[y * 320 + x]) << x << "," << y;
      }
    }
  }
}

TEST(FilesRunTest, MissingPaletteAtStartLeavesEveryColourBlack) {
  TempDir dir;
  const RunResult r = runHeadless(dir, "dump-vga start.vga\nkey Esc\n", {"-", "none.pal"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(dir.read("start.vga").substr(frameBytes), std::string(dacBytes, '\0'));
}

TEST(FilesRunTest, ImageErrorAtStartIsShownOnTheTextScreenAndF1GoesOn) {
  TempDir dir;
  const RunResult r = runHeadless(
      dir, "dump-text prompt.txt\nkey a\nkey F1\nframes 2\ndump-vga after.vga\nkey Esc\n",
      {"-", "-", "none.raw"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string prompt = dir.read("prompt.txt");
  EXPECT_NE(prompt.find(" Reading of RAW-file: NONE.RAW"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find(" Error 103 reading RAW-file NONE.RAW!"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find(" Press F1 to continue or ESC to quit the program."), std::string::npos);
  EXPECT_EQ(dir.read("after.vga").size(), frameBytes + dacBytes);
  EXPECT_NE(r.out.find(" Computed images: 2"), std::string::npos) << r.out;
}

TEST(FilesRunTest, EscAtAnImageErrorEndsTheRunWithExitCode0) {
  TempDir dir;
  const RunResult r = runHeadless(dir, "key Esc\n", {"-", "-", "none.raw"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("Computed images"), std::string::npos) << r.out;
}

TEST(FilesRunTest, DiskXPlanesAreReadIntoTheStartPlaneWithAltKeys) {
  TempDir dir;
  const std::string first = bytePattern(frameBytes, 1);
  const std::string second = bytePattern(frameBytes, 77);
  dir.write("A.RAW", first);
  dir.write("B.RAW", second);
  // Alt+2 makes B the start image; "'" leads the window back to it step by step (at most 255
  // steps per pixel). Alt+3 names a missing file: its prompt waits on the text screen.
  const RunResult r = runHeadless(dir,
                                  "key Alt+2\nkey '\nframes 300\ndump-vga led.vga\nkey Alt+3\n"
                                  "dump-text prompt.txt\nkey F1\nframes 1\nkey Esc\n",
                                  {"xd", "a.raw", "b.raw", "none.raw"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string led = dir.read("led.vga");
  ASSERT_EQ(led.size(), frameBytes + dacBytes);
  for (size_t i = 0; i < frameBytes; ++i) {
    const size_t x = i % 320;
    const size_t y = i / 320;
    const bool inWindow = x >= 110 && x <= 210 && y >= 49 && y <= 149;
    ASSERT_EQ(led[i], inWindow ? second[i] : first[i]) << x << "," << y;
  }
  const std::string prompt = dir.read("prompt.txt");
  EXPECT_NE(prompt.find(" Error 103 reading RAW-file NONE.RAW!"), std::string::npos) << prompt;
  // A frame before each of the two first keys is read, 300, then one after the prompt.
  EXPECT_NE(r.out.find(" Computed images: 303"), std::string::npos) << r.out;
}

TEST(FilesRunTest, ImageErrorPromptInAVoxelViewLeavesCameraMouseAndPlaneToTheFrames) {
  // A.RAW is cut short: the start and Alt+1 both stop at its prompt, and the start plane holds the
  // same bytes after either read. The same run with a key of no order in place of Alt+1 and F1
  // must then show the very same next frame: bringing the picture back after the prompt adds no
  // drift step, no mouse read and no button effect.
  struct Case {
    const char* label;
    const char* afterF5;       // before the effect and the voxel view are chosen
    const char* beforePrompt;  // just before Alt+1, in the look that delivers it
    const char* computed;      // the closing line: a frame before each key, one after Alt+1
  };
  const Case cases[] = {
      {"voxel moving", "", "", " Computed images: 5\n"},
      {"mouse influence, left button held, motion pending", "key F6\nbuttons L\n", "mouse 40 24\n",
       " Computed images: 6\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("A.RAW", bytePattern(frameBytes / 2, 3));
    dir.write("B.RAW", bytePattern(frameBytes, 40));
    dir.write("C.RAW", bytePattern(frameBytes, 90));
    const std::vector<std::string> args = {"xd", "a.raw", "b.raw", "c.raw"};
    const std::string head =
        std::string("key ;\nkey F5\n") + c.afterF5 + "key v\nkey F3\n" + c.beforePrompt;
    const std::string tail = "dump-vga next.vga\nkey Esc\n";
    const RunResult prompted =
        runHeadless(dir, head + "key Alt+1\ndump-text prompt.txt\nkey F1\n" + tail, args);
    ASSERT_EQ(prompted.exitCode, 0) << c.label << prompted.err;
    const std::string prompt = dir.read("prompt.txt");
    EXPECT_NE(prompt.find(" Error 100 reading RAW-file A.RAW!"), std::string::npos)
        << c.label << prompt;
    const std::string afterPrompt = dir.read("next.vga");
    const RunResult plain = runHeadless(dir, head + "key b\n" + tail, args);
    ASSERT_EQ(plain.exitCode, 0) << c.label << plain.err;
    ASSERT_EQ(afterPrompt.size(), frameBytes + dacBytes) << c.label;
    EXPECT_TRUE(afterPrompt == dir.read("next.vga")) << c.label << ": the frames differ";
    EXPECT_NE(prompted.out.find(c.computed), std::string::npos) << c.label << prompted.out;
    EXPECT_NE(plain.out.find(c.computed), std::string::npos) << c.label << plain.out;
  }
}

}  // namespace
}  // namespace vx::e2e
