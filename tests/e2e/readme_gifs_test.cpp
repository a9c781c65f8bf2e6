// readme_gifs_test.cpp -- the README's GIFs are the program's pictures: each GIF of
// docs/gallery/ decoded picture by picture and compared with the program's own frames at those
// times (a directory export of the same excerpt of the gallery movie: one picture per 70 Hz
// tick), as docs/gallery/excerpts.txt says each was made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/gif_reader.h"
#include "export_support.h"
#include "run_support.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;

struct Excerpt {
  std::string name;
  int from = 0;
  int frames = 0;
  int step = 0;
};

std::vector<Excerpt> readmeExcerpts() {
  std::ifstream in(std::string(VX_SOURCE_DIR) + "/docs/gallery/excerpts.txt");
  std::vector<Excerpt> excerpts;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Excerpt e;
    fields >> e.name >> e.from >> e.frames >> e.step;
    excerpts.push_back(e);
  }
  return excerpts;
}

TEST(ReadmeGifs, EveryPictureIsTheProgramsFrameAtItsTime) {
  const std::vector<Excerpt> excerpts = readmeExcerpts();
  ASSERT_FALSE(excerpts.empty());
  for (const Excerpt& e : excerpts) {
    SCOPED_TRACE(e.name);
    testing::ShownGif gif;
    ASSERT_EQ(
        testing::readGif(std::string(VX_SOURCE_DIR) + "/docs/gallery/" + e.name + ".gif", gif), "");
    TempDir dir;
    fs::create_directory(dir.file("seq"));
    const RunResult run =
        runProgram(dir, {"--export", "seq", "--export-from", std::to_string(e.from),
                         "--export-frames", std::to_string(e.frames), "--gallery", e.name});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::vector<uint32_t>> ticks = readPngSequence(dir.file("seq"));
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(gif.totalDelay(), csOfTick(static_cast<int64_t>(ticks.size())));
    // Each picture begins at a sample (every step-th tick) and is the program's picture there;
    // every sample falls on the picture the GIF shows then.
    int64_t start = 0;
    for (size_t i = 0; i < gif.frames.size(); ++i) {
      const int64_t tick = (start * 70 + 50) / 100 / e.step * e.step;
      ASSERT_EQ(csOfTick(tick), start) << "picture " << i << " starts off the samples";
      ASSERT_LT(tick, static_cast<int64_t>(ticks.size()));
      EXPECT_TRUE(gif.frames[i].rgb == ticks[tick]) << "picture " << i << " at tick " << tick;
      start += gif.frames[i].delay;
    }
    for (size_t tick = 0; tick < ticks.size(); tick += e.step) {
      const testing::ShownFrame* shown = gif.frameAt(csOfTick(static_cast<int64_t>(tick)));
      ASSERT_NE(shown, nullptr) << "tick " << tick;
      EXPECT_TRUE(shown->rgb == ticks[tick]) << "tick " << tick;
    }
  }
}

}  // namespace
}  // namespace vx::e2e
