// show_replay_test.cpp -- the show's composed movies played headless. One seed gives the same
// order of movies, the same movie bytes and the same frames as when the hashes were committed (on
// every processor the tests run on); over many seeds no movie shows a long stretch of a nearly
// flat or a noisy picture, and the show's first movie opens with ten seconds of moving pictures.
//
// VX_GOLDEN_UPDATE=1 writes the hash file anew instead of comparing (after a deliberate change
// of the composer or its recipes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "fnv1a.h"
#include "golden/show_support.h"
#include "host/gallery.h"
#include "temp_directory.h"

namespace vx::golden {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t committedSeed = 21;
// The shows whose order is committed (1234: the page's tests hold its show to it).
constexpr uint64_t orderSeeds[] = {21, 42, 1234};
constexpr uint32_t committedOrder = 18;  // its first movies: the gallery and a few more
constexpr uint32_t committedMovies = 3;
constexpr size_t hashEvery = 50;
constexpr double longestDull = 4.0;  // seconds

constexpr char runDirectoryPrefix[] = "/tmp/VX-SHOW-";
using testing::TempDirectory;

std::vector<GalleryEntry> committedGallery() {
  std::ifstream in(fs::path(VX_SOURCE_DIR) / "data" / "gallery" / galleryIndexName,
                   std::ios::binary);
  return parseGalleryIndex({std::istreambuf_iterator<char>(in), {}}).entries;
}

// One line per movie of the show's order, "order SEED POSITION TITLE"; then per file and per kept
// frame of the first composed movies it plays, "movie N mov|pal|raw HASH", "movie N frame F HASH"
// (N the composer's number).
std::string showHashes(const std::string& dir) {
  std::ostringstream text;
  text << "# the order of the shows of seeds 21, 42 and 1234 (with the committed gallery); seed "
       << committedSeed << ": FNV-1a of the files of the first " << committedMovies
       << " composed movies it plays, and of the frame buffer and the DAC of every " << hashEvery
       << "th frame and the last\n";
  std::vector<uint32_t> numbers;
  for (const uint64_t seed : orderSeeds) {
    ShowPlaylist show(seed, committedGallery());
    for (uint32_t i = 1; i <= committedOrder; ++i) {
      const ShowMovie m = show.next();
      text << "order " << seed << " " << m.position << " " << m.title() << "\n";
      if (seed == committedSeed && !m.gallery && numbers.size() < committedMovies) {
        numbers.push_back(m.composedNumber);
      }
    }
  }
  char line[96];
  for (const uint32_t n : numbers) {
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

// The show opens well: its first movie's first ten seconds are pictures that move, none of them
// (as shown, in whatever view) nearly flat or noise-like.
constexpr uint32_t openingFrames = 700;  // ten seconds
constexpr size_t longestStill = 35;   // frames in a row the same as the one before: half a second
constexpr uint64_t openingSeeds = 8;  // seeds from the parameter on

class ShowOpeningTest : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ShowOpeningTest, TheFirstMovieOpensWithTenSecondsOfMovingPictures) {
  TempDirectory dir(runDirectoryPrefix);
  ASSERT_FALSE(dir.path().empty());
  const std::string galleryDir = fs::path(VX_SOURCE_DIR) / "data" / "gallery";
  const std::vector<GalleryEntry> gallery = committedGallery();
  for (uint64_t i = 0; i < openingSeeds; ++i) {
    const uint64_t seed = GetParam() + i;
    const ShowMovie first = ShowPlaylist(seed, gallery).next();
    SCOPED_TRACE(::testing::Message() << "seed " << seed << ": " << first.title());
    const ShowPlay play = playShowFiles(dir.path(), showFilesOf(first, galleryDir), openingFrames);
    ASSERT_EQ(play.frameHashes.size(), openingFrames);
    std::string samples;
    bool dull = false;
    for (const ShowSample& s : play.samples) {
      samples += " " + std::to_string(s.shown.contrast) + "/" + std::to_string(s.shown.grain);
      dull |= looksFlat(s.shown) || looksNoisy(s.shown);
    }
    EXPECT_EQ(play.samples.size(), openingFrames / sampleEvery);
    EXPECT_FALSE(dull) << "contrast/grain each half second:" << samples;
    size_t still = 0, longest = 0;
    for (size_t f = 1; f < play.frameHashes.size(); ++f) {
      still = play.frameHashes[f] == play.frameHashes[f - 1] ? still + 1 : 0;
      longest = std::max(longest, still);
    }
    EXPECT_LT(longest, longestStill) << "frames held still";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShowOpeningTest, ::testing::Range<uint64_t>(0, 200, openingSeeds));
// Seeds drawn for a show are below a million; any other is a seed too.
INSTANTIATE_TEST_SUITE_P(FarSeeds, ShowOpeningTest,
                         ::testing::Values<uint64_t>(999992, 18446744073709551608ull));

}  // namespace
}  // namespace vx::golden
