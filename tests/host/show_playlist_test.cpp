// show_playlist_test.cpp -- the show's order (the gallery shuffled by the seed, then composed
// movies), the files a movie plays from, and a movie kept under the next free name.
#include "host/show_playlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "file_size_limit.h"
#include "host/show_run.h"
#include "temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Follows the show from choosing a movie to having its files on disk. ShowPlaylist hands out
// ShowMovie values, showProgramArgs and keepShowMovie turn one into files and arguments or names,
// and ShowRun joins these steps behind nextArgs and keep. The tests that touch the disk use the
// ShowFolder fixture, which points TMPDIR into a directory removed afterwards. These three entries
// are the shared gallery: a "-" stands for a file the movie does not have, and tests pick entries
// by index, so their order matters.
std::vector<GalleryEntry> threeEntries() {
  return {{"a", "A.MOV", "-", "-", "first"},
          {"b", "B.MOV", "B.PAL", "-", "second"},
          {"c", "C.MOV", "-", "C.RAW", "third"}};
}

// A file that cannot be opened reads as an empty string without an error, so compare the result
// with known bytes where the file's absence must show. The {} is the end-of-stream iterator.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the caller's next line.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Directory iteration has no set order, so the names are sorted and expected lists must be sorted
// too. Names in subfolders are not included.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A folder of the test's own, and a TMPDIR of its own for the show's folders in it.
class ShowFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::makeTempDirectory("/tmp/VX-SHOW-");
    ASSERT_FALSE(dir_.empty());
    // The folder has to exist before TMPDIR names it, as ShowRun makes its own folder there.
    fs::create_directory(dir_ + "/tmp");
    // The value is copied because the setenv that follows may invalidate the pointer getenv
    // returned.
    if (const char* before = std::getenv("TMPDIR")) tmpdirBefore_ = before;
    ::setenv("TMPDIR", (dir_ + "/tmp").c_str(), 1);
  }
  void TearDown() override {
    if (tmpdirBefore_) {
      ::setenv("TMPDIR", tmpdirBefore_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    // The error_code overload does not throw, so a failed cleanup does not fail the test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string dir_;
  // Empty when TMPDIR was not set at all, which TearDown must restore with unsetenv rather than
  // with an empty value.
  std::optional<std::string> tmpdirBefore_;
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
    // Three draws that cover three different names mean that no entry was repeated or left out.
    EXPECT_EQ(std::set<char>(order.begin(), order.end()), (std::set<char>{'a', 'b', 'c'}));
    orders.insert(order);
    for (uint32_t n = 1; n <= 2; ++n) {
      const ShowMovie m = show.next();
      EXPECT_FALSE(m.gallery.has_value());
      EXPECT_EQ(m.composedNumber, n);
      // A composed movie depends on the seed and its number alone: composing number n directly
      // gives the same bytes as reaching it through the playlist.
      EXPECT_EQ(m.composed.movie, composeShowMovie(seed, n).movie);
      // rfind with position 0 tests for a prefix, here "composed 1 (" or "composed 2 (".
      EXPECT_EQ(m.title().rfind("composed " + std::to_string(n) + " (", 0), 0u) << m.title();
    }
    // The same seed has to open with the same movie, or a show could not be repeated.
    ShowPlaylist again(seed, threeEntries());
    EXPECT_EQ(again.next().gallery->name, std::string(1, order[0]));
  }
  // Three entries have six possible orders; twenty seeds must reach at least four of them.
  EXPECT_GE(orders.size(), 4u);  // the seed shuffles
  // With no gallery entries the composed movies start at once, at number 1.
  ShowPlaylist empty(5, {});
  EXPECT_EQ(empty.next().composedNumber, 1u);
}

TEST_F(ShowFolder, ProgramArgumentsPlayAGalleryMovieOrTheComposedFiles) {
  std::string error;
  // A gallery movie plays from copies in the show's folder: the program opens a movie to read
  // and write, which an installed gallery does not allow a user.
  const fs::path galleryDir = fs::path(dir_) / "gallery";
  const fs::path showDir = fs::path(dir_) / "show";
  fs::create_directories(galleryDir);
  fs::create_directories(showDir);
  // The length is given because the bytes contain a zero, at which a plain C string would end.
  writeFile(galleryDir / "C.MOV", std::string("\x0c\x03\x00", 3));
  writeFile(galleryDir / "C.RAW", std::string(64000, '\x07'));
  // The source can be read but not written, so making the copy must not need write access to the
  // gallery.
  fs::permissions(galleryDir / "C.MOV", fs::perms::owner_read);
  ShowMovie gallery;
  gallery.gallery = threeEntries()[2];
  // This movie has a RAW file but no palette, so a "-" keeps the palette's place and the RAW file
  // stays the fourth argument.
  EXPECT_EQ(showProgramArgs("vx", gallery, galleryDir.string(), showDir.string(), error),
            (std::vector<std::string>{"vx", (showDir / "C.MOV").string(), "-",
                                      (showDir / "C.RAW").string()}));
  EXPECT_EQ(error, "");
  EXPECT_EQ(readFile(showDir / "C.MOV"), readFile(galleryDir / "C.MOV"));
  EXPECT_EQ(readFile(showDir / "C.RAW"), readFile(galleryDir / "C.RAW"));
  // Failure is an empty argument list, with the missing source file named in the error.
  EXPECT_TRUE(showProgramArgs("vx", gallery, "/no/gallery", showDir.string(), error).empty());
  EXPECT_NE(error.find("/no/gallery/C.MOV"), std::string::npos) << error;
  // The error still holds the failure's text, and the check after the next call expects an empty
  // string.
  error.clear();
  ShowPlaylist show(3, {});
  const ShowMovie composed = show.next();
  // A composed movie carries its own bytes, so the gallery path is not needed; its files get the
  // fixed names SHOW.MOV, SHOW.PAL and SHOW.RAW.
  EXPECT_EQ(
      showProgramArgs("vx", composed, "/g", dir_, error),
      (std::vector<std::string>{"vx", dir_ + "/SHOW.MOV", dir_ + "/SHOW.PAL", dir_ + "/SHOW.RAW"}));
  EXPECT_EQ(error, "");
  const std::string movie = readFile(dir_ + "/SHOW.MOV");
  EXPECT_EQ(movie, std::string(composed.composed.movie.begin(), composed.composed.movie.end()));
  EXPECT_EQ(fs::file_size(dir_ + "/SHOW.PAL"), 768u);
  EXPECT_EQ(fs::file_size(dir_ + "/SHOW.RAW"), 64000u);
  // The show's folder is not created on demand: the first file written, the movie, fails and is
  // the one named.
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
  // The number moves on to 2 although this movie has no palette to clash with SHOW0001.PAL. The
  // list holds bare names, and just those of files the movie has.
  EXPECT_EQ(first.files, (std::vector<std::string>{"SHOW0002.MOV", "SHOW0002.RAW"}));
  EXPECT_EQ(readFile(here / "SHOW0002.MOV"), std::string("\x07\x10\x00", 3));
  EXPECT_EQ(readFile(here / "SHOW0002.RAW"), std::string(64000, 'r'));
  EXPECT_EQ(keptMovieCommand(fromGallery, first), "vortanex SHOW0002.MOV - SHOW0002.RAW");

  ShowPlaylist show(9, {});
  const ShowMovie composed = show.next();
  const KeptMovie second = keepShowMovie(composed, gallery, here);
  // The keep before took number 2, so this one gets 3 for its three files.
  EXPECT_EQ(second.files,
            (std::vector<std::string>{"SHOW0003.MOV", "SHOW0003.PAL", "SHOW0003.RAW"}));
  EXPECT_EQ(fs::file_size(here / "SHOW0003.PAL"), 768u);
  EXPECT_EQ(keptMovieCommand(composed, second), "vortanex SHOW0003.MOV SHOW0003.PAL SHOW0003.RAW");
  EXPECT_EQ(readFile(here / "SHOW0001.PAL"), "taken");

  ShowMovie paletteOnly;
  // Neither B.MOV nor B.PAL was written to the gallery, so the keep fails at the movie.
  paletteOnly.gallery = threeEntries()[1];
  const KeptMovie missing = keepShowMovie(paletteOnly, gallery, here);
  EXPECT_TRUE(missing.files.empty());
  EXPECT_NE(missing.error.find("B.MOV"), std::string::npos) << missing.error;
  EXPECT_FALSE(fs::exists(here / "SHOW0004.MOV"));
  // In a folder that does not exist no number is taken, so the search stops at 0001 and the write
  // fails there.
  const KeptMovie nowhere = keepShowMovie(composed, gallery, dir_ + "/none");
  EXPECT_TRUE(nowhere.files.empty());
  EXPECT_NE(nowhere.error.find("SHOW0001.MOV"), std::string::npos) << nowhere.error;
}

// The files a movie of the show plays from are written together: a movie one of whose files
// cannot be written leaves none of them in the show's folder.
TEST_F(ShowFolder, AMovieThatCannotBeWrittenLeavesNoneOfItsFiles) {
  const fs::path galleryDir = fs::path(dir_) / "gallery";
  fs::create_directories(galleryDir);
  writeFile(galleryDir / "C.MOV", std::string("\x0c\x03\x00", 3));
  writeFile(galleryDir / "C.RAW", std::string(64000, '\x07'));
  ShowMovie gallery;
  gallery.gallery = threeEntries()[2];
  ShowPlaylist show(3, {});
  const ShowMovie composed = show.next();
  const struct {
    const ShowMovie* movie;
    std::string error;  // its start; FOLDER stands for the show's folder
  } cases[] = {
      {&gallery, "cannot copy " + galleryDir.string() + "/C.RAW to FOLDER: "},
      {&composed, "FOLDER/SHOW.RAW: "},
  };
  for (const auto& c : cases) {
    const fs::path folder = fs::path(dir_) / ("show-" + c.movie->title());
    SCOPED_TRACE(folder);
    fs::create_directories(folder);
    std::string error;
    std::vector<std::string> args;
    {
      // The limit lives in its own block so that it covers the call under test and not the checks
      // after it.
      const testing::FileSizeLimit limit(32000);
      ASSERT_TRUE(limit.set());
      args = showProgramArgs("vx", *c.movie, galleryDir, folder, error);
    }
    EXPECT_TRUE(args.empty());
    std::string expected = c.error;
    // The folder's name depends on the movie's title, so it is put into a copy of the expected
    // text here, in place of the six letters of FOLDER.
    expected.replace(expected.find("FOLDER"), 6, folder.string());
    EXPECT_EQ(error, expected + std::strerror(EFBIG));
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{});
  }
}

// A keep that cannot write one of its files leaves none of them (nor a temporary), and the next
// keep takes the number it would have had.
TEST_F(ShowFolder, AKeepThatFailsLeavesNoFileOfIt) {
  ShowPlaylist show(9, {});
  const ShowMovie composed = show.next();
  const size_t movieBytes = composed.composed.movie.size();
  struct Case {
    std::string failing;  // the file the limit stops
    rlim_t limit;
  };
  // One byte less than the movie stops the first file; 32000 stops the 64000-byte RAW file after
  // the movie has been written.
  std::vector<Case> cases = {{"MOV", movieBytes - 1}, {"RAW", 32000}};
  if (movieBytes < 768) cases.push_back({"PAL", 700});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    const fs::path here = fs::path(dir_) / ("here-" + c.failing);
    fs::create_directories(here);
    // A RAW file of another name neither takes number 1 nor may be removed with the failed keep.
    writeFile(here / "OTHER.RAW", "theirs");
    KeptMovie failed;
    {
      const testing::FileSizeLimit limit(c.limit);
      ASSERT_TRUE(limit.set());
      failed = keepShowMovie(composed, "", here);
    }
    EXPECT_TRUE(failed.files.empty());
    EXPECT_EQ(failed.error,
              (here / ("SHOW0001." + c.failing)).string() + ": " + std::strerror(EFBIG));
    // The whole folder is compared, so a leftover under a temporary name would show as well.
    EXPECT_EQ(namesIn(here), (std::vector<std::string>{"OTHER.RAW"}));
    const KeptMovie next = keepShowMovie(composed, "", here);
    EXPECT_EQ(next.error, "");
    EXPECT_EQ(next.files,
              (std::vector<std::string>{"SHOW0001.MOV", "SHOW0001.PAL", "SHOW0001.RAW"}));
    // With the error_code a missing file gives a failed comparison and its reason instead of an
    // exception.
    std::error_code missing;
    EXPECT_EQ(fs::file_size(here / "SHOW0001.RAW", missing), 64000u) << missing.message();
  }
}

TEST_F(ShowFolder, TheShowRunsTheGalleryThenComposedMoviesFromItsOwnFolder) {
  const fs::path gallery = fs::path(dir_) / "gallery";
  fs::create_directories(gallery);
  writeFile(gallery / galleryIndexName, "one ONE.MOV - - the only one\n");
  writeFile(gallery / "ONE.MOV", std::string("\x07\x10\x00", 3));
  std::string error;
  std::string folder;
  {
    const std::unique_ptr<ShowRun> show = ShowRun::start(4, "vx", gallery, error);
    ASSERT_TRUE(show) << error;
    // Before the first nextArgs there is no current movie, and keep answers with a message instead
    // of writing files.
    EXPECT_EQ(show->keep(dir_), "no movie to keep yet");
    const auto first = show->nextArgs(error);
    ASSERT_TRUE(first) << error;
    // Trailing "-" arguments are dropped: without palette and RAW file, the program's name and the
    // movie remain.
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ(fs::path((*first)[1]).filename(), "ONE.MOV");  // a copy in the show's folder
    EXPECT_EQ(readFile((*first)[1]), readFile(gallery / "ONE.MOV"));
    EXPECT_EQ(show->current()->gallery->name, "one");
    const auto composed = show->nextArgs(error);
    ASSERT_TRUE(composed) << error;
    ASSERT_EQ(composed->size(), 4u);
    // The path is copied out of the block to check, once the ShowRun is destroyed, that its folder
    // went with it.
    folder = fs::path((*composed)[1]).parent_path();
    EXPECT_TRUE(fs::exists((*composed)[3]));
    EXPECT_EQ(show->current()->composedNumber, 1u);
    EXPECT_EQ(show->keep(dir_), "kept: vortanex SHOW0001.MOV SHOW0001.PAL SHOW0001.RAW");
    EXPECT_EQ(fs::file_size(fs::path(dir_) / "SHOW0001.RAW"), 64000u);
    EXPECT_EQ(show->keep(dir_ + "/none").rfind("not kept: " + dir_ + "/none/SHOW0001.MOV", 0), 0u);
  }
  EXPECT_FALSE(fs::exists(folder)) << "the show's folder outlives it";

  // This replaces the index with a line that lacks fields; start then returns null and the error
  // names the line.
  writeFile(gallery / galleryIndexName, "one ONE.MOV\n");
  EXPECT_FALSE(ShowRun::start(4, "vx", gallery, error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  const std::unique_ptr<ShowRun> composedOnly = ShowRun::start(4, "vx", "", error);
  ASSERT_TRUE(composedOnly);
  EXPECT_EQ(composedOnly->nextArgs(error)->size(), 4u);
}

// Each movie's files go when it has played: the show's folder holds those of the movie playing.
TEST_F(ShowFolder, TheShowsFolderHoldsTheFilesOfTheMoviePlayingOnly) {
  const fs::path gallery = fs::path(dir_) / "gallery";
  fs::create_directories(gallery);
  // One movie has a RAW file and the other a palette, so their sets of files differ and a leftover
  // of either is noticed.
  writeFile(gallery / galleryIndexName,
            "one ONE.MOV - DEPTH.RAW a stereogram\ntwo TWO.MOV TWO.PAL - a palette\n");
  writeFile(gallery / "ONE.MOV", std::string("\x07\x10\x00", 3));
  writeFile(gallery / "DEPTH.RAW", std::string(64000, 'd'));
  writeFile(gallery / "TWO.MOV", std::string("\x0c\x10\x00", 3));
  writeFile(gallery / "TWO.PAL", std::string(768, 'p'));
  std::string error;
  const std::unique_ptr<ShowRun> show = ShowRun::start(4, "vx", gallery, error);
  ASSERT_TRUE(show) << error;
  // The seed decides which gallery movie comes first, so the file lists are collected without
  // regard to order.
  std::set<std::vector<std::string>> seen;
  // Four turns are two gallery movies and two composed ones; the last must replace files of the
  // same names.
  for (int movie = 1; movie <= 4; ++movie) {
    SCOPED_TRACE(movie);
    const auto args = show->nextArgs(error);
    ASSERT_TRUE(args) << error;
    const fs::path folder = fs::path((*args)[1]).parent_path();
    std::vector<std::string> expected;
    // Index 0 is the program's name, not a file of the movie.
    for (size_t i = 1; i < args->size(); ++i) {
      if ((*args)[i] == "-") continue;
      EXPECT_EQ(fs::path((*args)[i]).parent_path(), folder);
      expected.push_back(fs::path((*args)[i]).filename());
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
    seen.insert(expected);
  }
  // Both composed movies use the same three names, so four turns leave three different lists.
  EXPECT_EQ(seen, (std::set<std::vector<std::string>>{{"DEPTH.RAW", "ONE.MOV"},
                                                      {"TWO.MOV", "TWO.PAL"},
                                                      {"SHOW.MOV", "SHOW.PAL", "SHOW.RAW"}}));
}

}  // namespace
}  // namespace vx
