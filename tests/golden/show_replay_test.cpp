// show_replay_test.cpp -- the show's composed movies played headless. One seed gives the same
// movie bytes and the same frames as when the hashes were committed (on every processor the
// tests run on); and over many seeds no movie shows a long stretch of a nearly flat or a noisy
// picture.
//
// VX_GOLDEN_UPDATE=1 writes the hash file anew instead of comparing (after a deliberate change
// of the composer or its recipes).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "fnv1a.h"
#include "golden/show_support.h"
#include "temp_directory.h"

namespace vx::golden {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t committedSeed = 21;
constexpr uint32_t committedMovies = 3;
constexpr size_t hashEvery = 50;
constexpr double longestDull = 4.0;  // seconds

constexpr char runDirectoryPrefix[] = "/tmp/VX-SHOW-";
using testing::TempDirectory;

// One line per file and per kept frame: "movie N mov|pal|raw HASH", "movie N frame F HASH".
std::string showHashes(const std::string& dir) {
  std::ostringstream text;
  text << "# seed " << committedSeed
       << ": FNV-1a of each composed movie's files, and of the frame buffer and the DAC of every "
       << hashEvery << "th frame and the last\n";
  char line[96];
  for (uint32_t n = 1; n <= committedMovies; ++n) {
    const ComposedMovie m = composeShowMovie(committedSeed, n);
    const std::pair<const char*, uint64_t> files[] = {
        {"mov", testing::fnv1a(m.movie.data(), m.movie.size())},
        {"pal", testing::fnv1a(m.palette.data(), m.palette.size())},
        {"raw", testing::fnv1a(m.image.data(), m.image.size())}};
    for (const auto& [kind, hash] : files) {
      std::snprintf(line, sizeof line, "movie %" PRIu32 " %s %016" PRIx64 "\n", n, kind, hash);
      text << line;
    }
    const ShowPlay play = playComposed(dir, m);
    for (size_t f = 1; f <= play.frameHashes.size(); ++f) {
      if (f % hashEvery != 0 && f != play.frameHashes.size()) continue;
      std::snprintf(line, sizeof line, "movie %" PRIu32 " frame %zu %016" PRIx64 "\n", n, f,
                    play.frameHashes[f - 1]);
      text << line;
    }
  }
  return text.str();
}

TEST(ShowReplayTest, OneSeedGivesTheCommittedMoviesAndFrames) {
  TempDirectory dir(runDirectoryPrefix);
  ASSERT_FALSE(dir.path().empty());
  const fs::path file = fs::path(VX_SOURCE_DIR) / "tests" / "golden" / "hashes" / "show" /
                        ("seed" + std::to_string(committedSeed) + ".hashes");
  const std::string hashes = showHashes(dir.path());
  if (std::getenv("VX_GOLDEN_UPDATE")) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << hashes;
    GTEST_SKIP() << "wrote " << file;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  const std::string committed{std::istreambuf_iterator<char>(in), {}};
  // Line by line, so that a difference names its movie and frame.
  std::istringstream want(committed), got(hashes);
  std::string a, b;
  while (std::getline(want, a)) {
    ASSERT_TRUE(std::getline(got, b)) << "missing: " << a;
    ASSERT_EQ(b, a);
  }
  EXPECT_FALSE(std::getline(got, b)) << "more than committed: " << b;
}

class ShowVarietyTest : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ShowVarietyTest, NoLongStretchOfAFlatOrNoisyPicture) {
  TempDirectory dir(runDirectoryPrefix);
  ASSERT_FALSE(dir.path().empty());
  for (uint32_t n = 1; n <= 2; ++n) {
    const ComposedMovie m = composeShowMovie(GetParam(), n);
    const ShowPlay play = playComposed(dir.path(), m);
    EXPECT_EQ(play.exitCode, 0) << m.title;
    size_t frames = 0;  // every pair's count: the whole movie plays
    for (size_t i = 0; m.movie[i] != 0; i += 2) frames += m.movie[i + 1];
    EXPECT_EQ(play.frameHashes.size(), frames) << m.title;
    std::string samples;
    for (const ShowSample& s : play.samples) {
      samples += " " + std::to_string(s.variety.contrast) + "/" + std::to_string(s.variety.grain);
    }
    EXPECT_LE(longestDullSeconds(play.samples), longestDull)
        << "movie " << n << " (" << m.title << "), contrast/grain each half second:" << samples;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShowVarietyTest, ::testing::Range<uint64_t>(1, 25));

}  // namespace
}  // namespace vx::golden
