// show_export_test.cpp -- `vortanex --export DIR --attract SEED --export-minutes 1`: a minute of
// the show, its movies one after another on one time line: the picture of every 70 Hz tick is
// that of the first movie's own export (a composed movie's, from its files), then of the
// second's (a gallery movie's) from its first frame on. A show that cannot write its next movie
// exports nothing and says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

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

// The frames of a movie file: the counts of its (order, frames) pairs up to the end code.
uint32_t framesOf(const std::string& bytes) {
  uint32_t frames = 0;
  for (size_t i = 0; i + 1 < bytes.size() && bytes[i] != 0; i += 2) {
    frames += static_cast<uint8_t>(bytes[i + 1]);
  }
  return frames;
}

GalleryIndex galleryBesideTheProgram() {
  const std::string gallery = fs::path(VX_BINARY).parent_path() / "gallery";
  std::ifstream index(gallery + "/" + galleryIndexName, std::ios::binary);
  return parseGalleryIndex({std::istreambuf_iterator<char>(index), {}});
}

// A seed whose show opens with a composed movie that ends within the first 50 seconds.
std::optional<uint64_t> seedOfAShortOpener(const std::vector<GalleryEntry>& gallery) {
  for (uint64_t s = 0; s < 1000; ++s) {
    const ShowMovie first = ShowPlaylist(s, gallery).next();
    if (!first.gallery && movieFrames(first.composed.movie) <= 50 * 70) return s;
  }
  return std::nullopt;
}

// The show opens with a composed movie, and a gallery movie follows it.
TEST(ShowExportTest, AMinuteOfTheShowIsItsMoviesExportsInARow) {
  const std::string gallery = fs::path(VX_BINARY).parent_path() / "gallery";
  const GalleryIndex entries = galleryBesideTheProgram();
  ASSERT_EQ(entries.errorLine, 0) << entries.error;
  const std::optional<uint64_t> seed = seedOfAShortOpener(entries.entries);
  ASSERT_TRUE(seed) << "no show opens with a movie of less than 50 seconds";
  ShowPlaylist show(*seed, entries.entries);
  const ShowMovie first = show.next();
  const ShowMovie second = show.next();
  ASSERT_TRUE(second.gallery);

  TempDir dir;
  for (const char* sub : {"one", "two", "show"}) fs::create_directory(dir.file(sub));
  // The composed movie's files, as the show writes them.
  const ShowFiles composed = showFilesOf(first, "");
  dir.write("SHOW.MOV", std::string(composed.movie.begin(), composed.movie.end()));
  dir.write("SHOW.PAL", std::string(composed.palette->begin(), composed.palette->end()));
  dir.write("SHOW.RAW", std::string(composed.image->begin(), composed.image->end()));
  // The last ten seconds of the first movie (a composed movie may end on a picture held for a
  // while), the first two of the second.
  const uint32_t frames = framesOf(dir.read("SHOW.MOV"));
  ASSERT_GT(frames, 700u);
  const std::pair<const char*, std::vector<std::string>> excerpts[] = {
      {"one", {"--export-from", std::to_string(frames - 700), "SHOW.MOV", "SHOW.PAL", "SHOW.RAW"}},
      {"two", {"--export-frames", "140"}}};
  for (const auto& [sub, excerpt] : excerpts) {
    std::vector<std::string> args = {"--export", sub};
    args.insert(args.end(), excerpt.begin(), excerpt.end());
    if (std::string(sub) == "two") {
      const std::vector<std::string> files = galleryProgramArgs("vx", gallery, *second.gallery);
      args.insert(args.end(), files.begin() + 1, files.end());
    }
    const RunResult run = runProgram(dir, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const RunResult run = runProgram(
      dir, {"--export", "show", "--attract", std::to_string(*seed), "--export-minutes", "1"});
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
  // (It is looked for after the first movie's frames.)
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

// text as a regular expression that matches it alone.
std::string literally(const std::string& text) {
  std::string pattern;
  for (const char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// A show whose second movie cannot be laid out in its folder (a gallery beside a copy of the
// program names a file that is not there) stops there: nothing exported, the reason said, exit
// code 2, and its folder gone. With --composed-only the same show never reads the gallery.
TEST(ShowExportTest, AShowThatCannotWriteItsNextMovieExportsNothing) {
  const GalleryIndex entries = galleryBesideTheProgram();
  ASSERT_EQ(entries.errorLine, 0) << entries.error;
  const std::optional<uint64_t> seed = seedOfAShortOpener(entries.entries);
  ASSERT_TRUE(seed) << "no show opens with a movie of less than 50 seconds";

  TempDir dir;
  // The program's copy finds its gallery and its export module beside it.
  fs::create_directories(dir.file("bin/gallery"));
  const std::string program = dir.file("bin/vortanex");
  if (::link(VX_BINARY, program.c_str()) != 0) fs::copy_file(VX_BINARY, program);
  fs::create_directory_symlink(fs::path(VX_BINARY).parent_path() / "lib", dir.file("bin/lib"));
  dir.write("bin/gallery/" + std::string(galleryIndexName), "gone GONE.MOV - - not there\n");
  fs::create_directory(dir.file("tmp"));
  const auto exportShow = [&](std::vector<std::string> more) {
    std::optional<std::string> before;
    if (const char* value = std::getenv("TMPDIR")) before = value;
    ::setenv("TMPDIR", dir.file("tmp").c_str(), 1);
    std::vector<std::string> args = {
        "--export", "show.png", "--attract", std::to_string(*seed), "--export-minutes", "1"};
    args.insert(args.end(), more.begin(), more.end());
    const RunResult run = runProgramAt(program, dir, args);
    if (before) {
      ::setenv("TMPDIR", before->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    return run;
  };
  const RunResult run = exportShow({});
  EXPECT_EQ(run.exitCode, 2) << run.err;
  const std::regex said("vortanex: cannot copy " + literally(dir.file("bin/gallery/GONE.MOV")) +
                        " to " + literally(dir.file("tmp")) +
                        "/vortanex-show-[A-Za-z0-9]{6}: No such file or directory; nothing "
                        "exported\n");
  EXPECT_TRUE(std::regex_match(run.err, said)) << run.err;
  EXPECT_FALSE(dir.exists("show.png"));
  EXPECT_EQ(listDirectory(dir.file("tmp")), std::vector<std::string>{});

  // Composed movies only: the show plays nothing of the gallery's, and the minute is exported.
  const RunResult composed = exportShow({"--composed-only"});
  EXPECT_EQ(composed.exitCode, 0) << composed.err;
  EXPECT_NE(composed.err.find("60.0"), std::string::npos) << composed.err;
  EXPECT_TRUE(dir.exists("show.png"));
  EXPECT_EQ(listDirectory(dir.file("tmp")), std::vector<std::string>{});
}

}  // namespace
}  // namespace vx::e2e
