// show_export_test.cpp -- `vortanex --export DIR --attract SEED --export-minutes 1`: a minute of
// the show, its movies one after another on one time line: the picture of every 70 Hz tick is
// that of the first movie's own export, then of the second's from its first frame on. A show
// that cannot write its next movie exports nothing and says why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "file_size_limit.h"
#include "host/gallery.h"
#include "host/show_playlist.h"
#include "run_support.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> picturesIn(const TempDir& dir, const std::string& sub) {
  std::vector<std::string> pictures;
  for (const std::string& name : listDirectory(dir.file(sub))) {
    pictures.push_back(dir.read(sub + "/" + name));
  }
  return pictures;
}

TEST(ShowExportTest, AMinuteOfTheShowIsItsMoviesExportsInARow) {
  const std::string gallery = fs::path(VX_BINARY).parent_path() / "gallery";
  std::ifstream index(gallery + "/" + galleryIndexName, std::ios::binary);
  const GalleryIndex entries = parseGalleryIndex({std::istreambuf_iterator<char>(index), {}});
  ASSERT_EQ(entries.errorLine, 0) << entries.error;
  ShowPlaylist show(3, entries.entries);
  const ShowMovie first = show.next();
  const ShowMovie second = show.next();
  ASSERT_TRUE(first.gallery && second.gallery);  // the gallery comes first

  TempDir dir;
  for (const char* sub : {"one", "two", "show"}) fs::create_directory(dir.file(sub));
  // The last two seconds of the first movie, the first two of the second.
  std::ifstream in(gallery + "/" + first.gallery->movie, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  uint32_t frames = 0;
  for (size_t i = 0; i + 1 < bytes.size() && bytes[i] != 0; i += 2) {
    frames += static_cast<uint8_t>(bytes[i + 1]);
  }
  ASSERT_GT(frames, 140u);
  const std::pair<const char*, std::vector<std::string>> excerpts[] = {
      {"one", {"--export-from", std::to_string(frames - 140)}},
      {"two", {"--export-frames", "140"}}};
  for (const auto& [sub, excerpt] : excerpts) {
    const ShowMovie& movie = std::string(sub) == "one" ? first : second;
    std::vector<std::string> args = {"--export", sub};
    args.insert(args.end(), excerpt.begin(), excerpt.end());
    const std::vector<std::string> files = galleryProgramArgs("vx", gallery, *movie.gallery);
    args.insert(args.end(), files.begin() + 1, files.end());
    const RunResult run = runProgram(dir, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const RunResult run =
      runProgram(dir, {"--export", "show", "--attract", "3", "--export-minutes", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("60.0"), std::string::npos) << run.err;

  const std::vector<std::string> one = picturesIn(dir, "one");
  const std::vector<std::string> two = picturesIn(dir, "two");
  const std::vector<std::string> shown = picturesIn(dir, "show");
  EXPECT_NEAR(static_cast<double>(shown.size()), 60 * 70, 2);
  ASSERT_GT(one.size(), 100u);
  ASSERT_GT(two.size(), 100u);
  // Where the second movie begins in the show, and the first movie's end just before it (its
  // last picture stays until the second's first frame: its export holds it for one frame, the
  // show until the next start-up is through).
  // (Gallery movies may begin alike: it is looked for after the first movie's frames.)
  size_t start = frames;
  while (start < shown.size() && shown[start] != two[0]) ++start;
  ASSERT_LT(start + two.size(), shown.size()) << "the second movie does not follow";
  // Both end on the first movie's last picture, held: compare what comes before it.
  size_t held = 0, heldInShow = 0;
  while (held < one.size() && one[one.size() - 1 - held] == one.back()) ++held;
  while (heldInShow < start && shown[start - 1 - heldInShow] == one.back()) ++heldInShow;
  ASSERT_LT(held, one.size());
  ASSERT_GE(heldInShow, 1u) << "the first movie's last picture is not before the second";
  const size_t end = start - heldInShow;  // where the last picture begins in the show
  for (size_t j = 1; j <= one.size() - held; ++j) {
    ASSERT_TRUE(shown[end - j] == one[one.size() - held - j])
        << j << " ticks before the first movie's last picture";
  }
  EXPECT_LE(heldInShow, held + 5) << "ticks between the movies";
  for (size_t k = 0; k < two.size(); ++k) {
    ASSERT_TRUE(shown[start + k] == two[k]) << "tick " << k << " of the second movie";
  }
}

// The frames of a movie file: the counts of its (order, frames) pairs up to the end code.
uint32_t framesOf(const std::string& bytes) {
  uint32_t frames = 0;
  for (size_t i = 0; i + 1 < bytes.size() && bytes[i] != 0; i += 2) {
    frames += static_cast<uint8_t>(bytes[i + 1]);
  }
  return frames;
}

// text as a regular expression that matches it alone.
std::string literally(const std::string& text) {
  std::string pattern;
  for (const char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// A show whose second movie cannot be written to its folder (files past 40000 bytes refused: the
// gallery's 64000-byte start image) stops there: nothing exported, the reason said, exit code 2,
// and its folder gone.
TEST(ShowExportTest, AShowThatCannotWriteItsNextMovieExportsNothing) {
  const std::string gallery = fs::path(VX_BINARY).parent_path() / "gallery";
  std::ifstream index(gallery + "/" + galleryIndexName, std::ios::binary);
  const GalleryIndex entries = parseGalleryIndex({std::istreambuf_iterator<char>(index), {}});
  ASSERT_EQ(entries.errorLine, 0) << entries.error;
  // A seed whose first movie has no image and ends within the minute, and whose second has one.
  std::optional<uint64_t> seed;
  std::string image;
  for (uint64_t s = 0; s < 1000 && !seed; ++s) {
    ShowPlaylist show(s, entries.entries);
    const ShowMovie first = show.next();
    const ShowMovie second = show.next();
    std::ifstream in(gallery + "/" + first.gallery->movie, std::ios::binary);
    if (first.gallery->image != "-" || second.gallery->image == "-" ||
        framesOf({std::istreambuf_iterator<char>(in), {}}) > 50 * 70) {
      continue;
    }
    seed = s;
    image = second.gallery->image;
  }
  ASSERT_TRUE(seed) << "no gallery movie with a start image to copy";
  ASSERT_GT(fs::file_size(gallery + "/" + image), 40000u);

  TempDir dir;
  fs::create_directory(dir.file("tmp"));
  std::optional<std::string> before;
  if (const char* value = std::getenv("TMPDIR")) before = value;
  ::setenv("TMPDIR", dir.file("tmp").c_str(), 1);
  RunResult run;
  {
    const testing::FileSizeLimit limit(40000);
    ASSERT_TRUE(limit.set());
    run = runProgram(
        dir, {"--export", "show.png", "--attract", std::to_string(*seed), "--export-minutes", "1"});
  }
  if (before) {
    ::setenv("TMPDIR", before->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(run.exitCode, 2) << run.err;
  const std::regex said("vortanex: cannot copy " + literally(gallery + "/" + image) + " to " +
                        literally(dir.file("tmp")) +
                        "/vortanex-show-[A-Za-z0-9]{6}: File too large; nothing exported\n");
  EXPECT_TRUE(std::regex_match(run.err, said)) << run.err;
  EXPECT_FALSE(dir.exists("show.png"));
  EXPECT_EQ(listDirectory(dir.file("tmp")), std::vector<std::string>{});
}

}  // namespace
}  // namespace vx::e2e
