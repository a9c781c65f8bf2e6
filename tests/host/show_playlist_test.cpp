// show_playlist_test.cpp -- the show's order (the gallery shuffled by the seed, then composed
// movies), the files a movie plays from, and a movie kept under the next free name.
#include "host/show_playlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

std::vector<GalleryEntry> threeEntries() {
  return {{"a", "A.MOV", "-", "-", "first"},
          {"b", "B.MOV", "B.PAL", "-", "second"},
          {"c", "C.MOV", "-", "C.RAW", "third"}};
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class ShowFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::makeTempDirectory("/tmp/VX-SHOW-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string dir_;
};

TEST(ShowPlaylistTest, TheGalleryShuffledFirstThenComposedMoviesInTurn) {
  std::set<std::string> orders;
  for (uint64_t seed = 0; seed < 20; ++seed) {
    ShowPlaylist show(seed, threeEntries());
    std::string order;
    for (uint32_t i = 1; i <= 3; ++i) {
      const ShowMovie m = show.next();
      EXPECT_EQ(m.position, i);
      ASSERT_TRUE(m.gallery.has_value());
      order += m.gallery->name;
    }
    EXPECT_EQ(std::set<char>(order.begin(), order.end()), (std::set<char>{'a', 'b', 'c'}));
    orders.insert(order);
    for (uint32_t n = 1; n <= 2; ++n) {
      const ShowMovie m = show.next();
      EXPECT_FALSE(m.gallery.has_value());
      EXPECT_EQ(m.composedNumber, n);
      EXPECT_EQ(m.composed.movie, composeShowMovie(seed, n).movie);
      EXPECT_EQ(m.title().rfind("composed " + std::to_string(n) + " (", 0), 0u) << m.title();
    }
    ShowPlaylist again(seed, threeEntries());
    EXPECT_EQ(again.next().gallery->name, std::string(1, order[0]));
  }
  EXPECT_GE(orders.size(), 4u);  // the seed shuffles
  ShowPlaylist empty(5, {});
  EXPECT_EQ(empty.next().composedNumber, 1u);
}

TEST_F(ShowFolder, ProgramArgumentsPlayAGalleryMovieOrTheComposedFiles) {
  std::string error;
  ShowMovie gallery;
  gallery.gallery = threeEntries()[2];
  EXPECT_EQ(showProgramArgs("vx", gallery, "/g", dir_, error),
            (std::vector<std::string>{"vx", "/g/C.MOV", "-", "/g/C.RAW"}));
  ShowPlaylist show(3, {});
  const ShowMovie composed = show.next();
  EXPECT_EQ(
      showProgramArgs("vx", composed, "/g", dir_, error),
      (std::vector<std::string>{"vx", dir_ + "/SHOW.MOV", dir_ + "/SHOW.PAL", dir_ + "/SHOW.RAW"}));
  EXPECT_EQ(error, "");
  const std::string movie = readFile(dir_ + "/SHOW.MOV");
  EXPECT_EQ(movie, std::string(composed.composed.movie.begin(), composed.composed.movie.end()));
  EXPECT_EQ(fs::file_size(dir_ + "/SHOW.PAL"), 768u);
  EXPECT_EQ(fs::file_size(dir_ + "/SHOW.RAW"), 64000u);
  EXPECT_TRUE(showProgramArgs("vx", composed, "/g", dir_ + "/missing", error).empty());
  EXPECT_NE(error.find("missing/SHOW.MOV"), std::string::npos) << error;
}

TEST_F(ShowFolder, AKeptMovieTakesTheNextFreeNumberWithItsFiles) {
  const fs::path gallery = fs::path(dir_) / "gallery";
  const fs::path here = fs::path(dir_) / "here";
  fs::create_directories(gallery);
  fs::create_directories(here);
  writeFile(gallery / "C.MOV", std::string("\x07\x10\x00", 3));
  writeFile(gallery / "C.RAW", std::string(64000, 'r'));
  writeFile(here / "SHOW0001.PAL", "taken");  // any one of the three takes the number

  ShowMovie fromGallery;
  fromGallery.gallery = threeEntries()[2];
  const KeptMovie first = keepShowMovie(fromGallery, gallery, here);
  EXPECT_EQ(first.error, "");
  EXPECT_EQ(first.files, (std::vector<std::string>{"SHOW0002.MOV", "SHOW0002.RAW"}));
  EXPECT_EQ(readFile(here / "SHOW0002.MOV"), std::string("\x07\x10\x00", 3));
  EXPECT_EQ(readFile(here / "SHOW0002.RAW"), std::string(64000, 'r'));
  EXPECT_EQ(keptMovieCommand(fromGallery, first), "vortanex SHOW0002.MOV - SHOW0002.RAW");

  ShowPlaylist show(9, {});
  const ShowMovie composed = show.next();
  const KeptMovie second = keepShowMovie(composed, gallery, here);
  EXPECT_EQ(second.files,
            (std::vector<std::string>{"SHOW0003.MOV", "SHOW0003.PAL", "SHOW0003.RAW"}));
  EXPECT_EQ(fs::file_size(here / "SHOW0003.PAL"), 768u);
  EXPECT_EQ(keptMovieCommand(composed, second), "vortanex SHOW0003.MOV SHOW0003.PAL SHOW0003.RAW");
  EXPECT_EQ(readFile(here / "SHOW0001.PAL"), "taken");

  ShowMovie paletteOnly;
  paletteOnly.gallery = threeEntries()[1];
  const KeptMovie missing = keepShowMovie(paletteOnly, gallery, here);
  EXPECT_TRUE(missing.files.empty());
  EXPECT_NE(missing.error.find("B.MOV"), std::string::npos) << missing.error;
  EXPECT_FALSE(fs::exists(here / "SHOW0004.MOV"));
  const KeptMovie nowhere = keepShowMovie(composed, gallery, dir_ + "/none");
  EXPECT_TRUE(nowhere.files.empty());
  EXPECT_NE(nowhere.error.find("SHOW0001.MOV"), std::string::npos) << nowhere.error;
}

}  // namespace
}  // namespace vx
