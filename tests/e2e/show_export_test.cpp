// show_export_test.cpp -- `vortanex --export DIR --attract SEED --export-minutes 1`: a minute of
// the show, its movies one after another on one time line: the picture of every 70 Hz tick is
// that of the first movie's own export, then of the second's from its first frame on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

}  // namespace
}  // namespace vx::e2e
