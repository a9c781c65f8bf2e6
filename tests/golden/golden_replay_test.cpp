// golden_replay_test.cpp -- committed movies (the test movies and the gallery's) replayed headless,
// frame for frame against the hashes they gave when they were committed, in every form the build
// has (the fast effects and views, and the portable ones); and a random key stream recorded in the
// create loop that plays back to the very same frames.
//
// VX_GOLDEN_UPDATE=1 writes the hash files anew instead of comparing (after a deliberate change
// of the pictures).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/simd.h"
#include "forms_print.h"
#include "golden/golden_support.h"
#include "host/gallery.h"
#include "temp_directory.h"

namespace vx::golden {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t hashEvery = 4;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The runs' directories, in upper case as the program's arguments become: the gallery's absolute
// names then match as they stand. (Under emscripten a directory scan fails while another process
// removes an entry, and the test processes share /tmp.)
constexpr char runDirectoryPrefix[] = "/tmp/VX-GOLDEN-";
using testing::TempDirectory;

const fs::path goldenDir = fs::path(VX_SOURCE_DIR) / "tests" / "golden";

// What each movie exercises; together every order code but 34, every view and every palette
// order, in both windows.
struct GoldenMovie {
  const char* name;
  const char* covers;
};
const GoldenMovie goldenMovies[] = {
    {"EFFSMALL", "every effect order in the small window"},
    {"EFFBIG", "every effect order in the big window"},
    {"PALSMALL", "every palette order over running effects, small window"},
    {"PALBIG", "every palette order, big window"},
    {"VIEWSMALL", "every view with voxel drift toggles, small window"},
    {"VIEWBIG", "every view, big window"},
    {"DRIFT", "voxel and steep voxel camera drifting until it turns, mouse influence toggled"},
    {"ZOOMLEAD", "zoom, R-zoom, both lead-backs, no-ops and codes without an action"},
    {"LONGJUMP", "a count of 255 with its continuation pair and a forward restart"},
    {"MIX", "windows, views and palettes changing between effects"},
};

void PrintTo(const GoldenMovie& movie, std::ostream* os) {
  *os << movie.name;
}

class GoldenReplay : public ::testing::TestWithParam<std::tuple<GoldenMovie, FormVariant>> {};

// Plays args in dir in the given form and compares every 4th frame and the last with hashFile
// (or writes it, from the portable form).
void expectCommittedHashes(const std::string& name, FormVariant form, const TempDirectory& dir,
                           const std::vector<std::string>& args, const fs::path& hashFile) {
  const FormScope scope(form);
  int exitCode = -1;
  // The movie plays to its end code; the frame item only keeps the input open meanwhile.
  const std::vector<FrameHash> all =
      runHashingFrames(dir.path(), args, "frames 20000\n", &exitCode);
  EXPECT_EQ(exitCode, 0);
  ASSERT_FALSE(all.empty()) << name << " showed no frame";
  const std::vector<FrameHash> kept = everyNthAndLast(all, hashEvery);

  if (std::getenv("VX_GOLDEN_UPDATE")) {
    // One writer per movie: the portable form, which every build has; the others then compare.
    if (form.form != Form::portable) GTEST_SKIP() << "the portable form writes the hashes";
    fs::create_directories(hashFile.parent_path());
    std::ofstream(hashFile, std::ios::binary) << formatHashes(kept);
    GTEST_SKIP() << "wrote " << hashFile;
  }
  std::vector<FrameHash> expected;
  ASSERT_TRUE(parseHashes(readFile(hashFile), expected)) << hashFile;
  ASSERT_FALSE(expected.empty()) << "no hashes in " << hashFile;
  for (size_t i = 0; i < std::min(expected.size(), kept.size()); ++i) {
    ASSERT_EQ(kept[i].frame, expected[i].frame) << name << ": frames shown differ";
    ASSERT_EQ(kept[i].hash, expected[i].hash)
        << name << ": first difference at frame " << kept[i].frame;
  }
  EXPECT_EQ(kept.back().frame, expected.back().frame) << name << ": length differs";
}

TEST_P(GoldenReplay, FramesMatchTheCommittedHashes) {
  const std::string name = std::get<0>(GetParam()).name;
  TempDirectory dir(runDirectoryPrefix);
  ASSERT_FALSE(dir.path().empty());
  fs::copy_file(goldenDir / "movies" / (name + ".MOV"), fs::path(dir.path()) / (name + ".MOV"));
  expectCommittedHashes(name, std::get<1>(GetParam()), dir, {"VORTANEX", name + ".MOV"},
                        goldenDir / "hashes" / (name + ".hashes"));
}

INSTANTIATE_TEST_SUITE_P(Movies, GoldenReplay,
                         ::testing::Combine(::testing::ValuesIn(goldenMovies),
                                            ::testing::ValuesIn(runnableForms())),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + "_" +
                                  formName(std::get<1>(p.param));
                         });

// The gallery installed with the program: each movie from the palette and image it names.
const fs::path galleryDir = fs::path(VX_SOURCE_DIR) / "data" / "gallery";

std::vector<GalleryEntry> galleryEntries() {
  return parseGalleryIndex(readFile(galleryDir / galleryIndexName)).entries;
}

class GalleryReplay : public ::testing::TestWithParam<std::tuple<GalleryEntry, FormVariant>> {};

TEST_P(GalleryReplay, FramesMatchTheCommittedHashes) {
  const GalleryEntry& entry = std::get<0>(GetParam());
  TempDirectory dir(runDirectoryPrefix);
  ASSERT_FALSE(dir.path().empty());
  for (const std::string& file : {entry.movie, entry.palette, entry.image}) {
    if (file != "-") fs::copy_file(galleryDir / file, fs::path(dir.path()) / file);
  }
  expectCommittedHashes(entry.name, std::get<1>(GetParam()), dir,
                        galleryProgramArgs("VORTANEX", dir.path(), entry),
                        goldenDir / "hashes" / "gallery" / (entry.name + ".hashes"));
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryReplay,
                         ::testing::Combine(::testing::ValuesIn(galleryEntries()),
                                            ::testing::ValuesIn(runnableForms())),
                         [](const auto& p) {
                           std::string name = std::get<0>(p.param).name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name + "_" + formName(std::get<1>(p.param));
                         });

// The order keys of the create loop (recorded ones only: no F2/F3, no text screens).
const char* const orderKeys[] = {
    "Right", "Left", "Up",   "Down", "+",  "-",  "q",  "w",  "p",        "k", "r", "f",
    "a",     "m",    "v",    "d",    "x",  "y",  "X",  "Y",  "j",        "J", "g", "i",
    "h",     "e",    "t",    ":",    "c",  "s",  "l",  "n",  "'",        "#", "A", "Q",
    "W",     "E",    "R",    "Z",    "L",  "U",  "G",  "F",  "S",        "B", "D", "0",
    "1",     "2",    "3",    "4",    "5",  "6",  "?",  "*",  ">",        "<", "=", ".",
    "z",     "PgUp", "PgDn", "F4",   "F5", "F7", "F8", "F9", "Backspace"};

TEST(RecordAndReplay, RandomKeyStreamPlaysBackToTheSameFrames) {
  std::mt19937 generator(20261222);
  std::uniform_int_distribution<size_t> pickKey(0, std::size(orderKeys) - 1);
  std::uniform_int_distribution<int> pickFrames(1, 12);
  std::string script;
  for (int i = 0; i < 150; ++i) {
    script += "frames " + std::to_string(pickFrames(generator)) + "\n";
    script += std::string("key ") + orderKeys[pickKey(generator)] + "\n";
  }
  script += "frames 300\nkey Esc\n";  // one pair past 255 frames

  TempDirectory dir(runDirectoryPrefix);
  ASSERT_FALSE(dir.path().empty());
  int recordExit = -1;
  const std::vector<FrameHash> recorded =
      runHashingFrames(dir.path(), {"VORTANEX", "REC.MOV"}, script, &recordExit);
  EXPECT_EQ(recordExit, 0);
  ASSERT_TRUE(fs::exists(fs::path(dir.path()) / "REC.MOV"));
  int playExit = -1;
  const std::vector<FrameHash> played =
      runHashingFrames(dir.path(), {"VORTANEX", "REC.MOV"}, "frames 20000\n", &playExit);
  EXPECT_EQ(playExit, 0);
  ASSERT_GT(recorded.size(), 300u);
  ASSERT_EQ(played.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
    ASSERT_EQ(played[i].hash, recorded[i].hash) << "first difference at frame " << i + 1;
  }
}

}  // namespace
}  // namespace vx::golden
