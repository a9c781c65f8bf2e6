// movie_file_test.cpp -- the .MOV file: the name prompt, loading, saving, the save dialog, and
// saves that fail on a read-only, missing or full place without harming what was there.
#include "files/movie_file.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "control/startup.h"
#include "file_dir_fixture.h"
#include "pc/console.h"
#include "pc/machine.h"
#include "screens/file_dialogs.h"
#include "state/state.h"

namespace vx::testing {
namespace {

using ::testing::StartsWith;

// Drives the movie loader, saver, name prompt and save dialog with files in a test directory and
// scripted keys. The movie lives in a global buffer used from index 1, and moviePos is the
// position of its last used byte, so it doubles as the length to save. Tests fill the buffer and
// set moviePos and frameCount themselves, or let loadMovie do it from a file, then compare the
// written file, the buffer and the text rows. The failure tests also check that an existing file
// survives.
class MovieFileTest : public FileDirTest {
 protected:
  // Writes from index 1 and does not set moviePos, which each test must do itself; the bytes must
  // fit the buffer.
  void setMovie(const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), state.movie.begin() + 1);
  }
  Bytes movieFront(size_t count) const {
    return Bytes(state.movie.begin() + 1, state.movie.begin() + 1 + count);
  }
};

struct NameCase {
  const char* typed;  // script lines that type the name
  std::string expected;
};

class PromptFileNameTest : public MovieFileTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PromptFileNameTest, AppendsTheExtensionOnlyWithoutADotAndUpperCasesAToZ) {
  useScript(std::string(GetParam().typed) + "key Enter\n");
  gotoXY(1, 4);
  writeText(" Enter a filename (*.mov): ");
  const Text name = promptFileName("MOV");
  EXPECT_EQ(name, GetParam().expected);
  // The final name is written over what was typed, and the line is ended.
  const std::string prompted = " Enter a filename (*.mov): " + GetParam().expected;
  // Comparing all 80 columns also proves that nothing of the typed text is left behind the final
  // name.
  EXPECT_EQ(rowText(4), prompted + std::string(80 - prompted.size(), ' '));
  EXPECT_EQ(whereY(), 5);
  EXPECT_EQ(whereX(), 1);
}

// A dot anywhere stops the extension, even one in the directory part, as in ..\demo. An empty
// answer gives just .MOV. The ä arrives as the code page byte 0x84 and is not raised to upper
// case; its literal is split because a hex escape would otherwise swallow the digit 1 after it.
INSTANTIATE_TEST_SUITE_P(Names, PromptFileNameTest,
                         ::testing::Values(NameCase{"type demo\n", "DEMO.MOV"},
                                           NameCase{"type demo.x\n", "DEMO.X"},
                                           NameCase{"type ..\\demo\n", "..\\DEMO"},
                                           NameCase{"type demo.\n", "DEMO."}, NameCase{"", ".MOV"},
                                           NameCase{"type bilder\\ä1\n",
                                                    "BILDER\\\x84"
                                                    "1.MOV"}));

TEST_F(MovieFileTest, PromptTakesAtMost255Characters) {
  useScript("type " + std::string(300, 'a') + "\nkey Enter\n");
  const Text name = promptFileName("MOV");
  // 300 letters are typed and 255 kept, which leaves no room for the extension: the name is
  // nothing but A's.
  EXPECT_EQ(name.size(), 255u);
  EXPECT_EQ(name.find_first_not_of('A'), Text::npos);
}

TEST_F(MovieFileTest, LoadsTheThreeByteMovie) {
  writeHostFile("M.MOV", {12, 7, 0});
  loadMovie("M.MOV");
  EXPECT_EQ(movieFront(3), (Bytes{12, 7, 0}));
  EXPECT_EQ(state.moviePos, 3);
}

TEST_F(MovieFileTest, LoadKeepsBytesBehindTheEndCodeAndLeavesTheRestOfTheBuffer) {
  // The filler marks every byte the load does not overwrite; the sixth one must still be 0xAA
  // afterwards.
  setMovie(Bytes(20, 0xAA));
  writeHostFile("m.mov", {7, 3, 0, 9, 9});
  loadMovie("M.MOV");  // names match whatever the case
  EXPECT_EQ(movieFront(6), (Bytes{7, 3, 0, 9, 9, 0xAA}));
  // The position follows the file's length of 5, not the end code at byte 3.
  EXPECT_EQ(state.moviePos, 5);
}

struct LoadFailure {
  bool fileThere;  // an empty file, or none at all
  const char* errorLine;
};

class MovieLoadFailureTest : public MovieFileTest,
                             public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(MovieLoadFailureTest, IsReportedAndLoadsAMovieThatEndsAtOnce) {
  // Old content that must not play on after a failed load.
  setMovie({5, 5});
  if (GetParam().fileThere) writeHostFile("E.MOV", {});
  useScript("key F1\n");
  loadMovie("E.MOV");
  // The end code in the first slot makes the movie empty, whichever way the load failed.
  EXPECT_EQ(state.movie[1], 0);
  EXPECT_EQ(state.moviePos, 1);
  EXPECT_THAT(rowText(1), StartsWith(GetParam().errorLine));
  EXPECT_THAT(rowText(2), StartsWith(" Press F1 to continue or ESC to quit the program."));
}

INSTANTIATE_TEST_SUITE_P(
    Files, MovieLoadFailureTest,
    ::testing::Values(LoadFailure{true, " Error 100 reading movie-file E.MOV!"},
                      LoadFailure{false, " Error 103 reading movie-file E.MOV!"}));

TEST_F(MovieFileTest, FileLongerThanTheBufferIsCutAtItsEnd) {
  // 500 bytes too many: 15500 in the file against a buffer of 15000.
  const Bytes big = pattern(movieSize + 500, 3);
  writeHostFile("BIG.MOV", big);
  // The cut is reported with a wait for a key, though the load goes through.
  useScript("key F1\n");
  loadMovie("BIG.MOV");
  EXPECT_EQ(state.moviePos, movieSize);
  EXPECT_EQ(movieFront(movieSize), Bytes(big.begin(), big.begin() + movieSize));
  EXPECT_THAT(rowText(1), StartsWith(" Movie-file BIG.MOV is cut at 15000 bytes! "));
}

TEST_F(MovieFileTest, LoadErrorWhileThePictureIsUpShowsTheTextScreenAndBringsThePictureBack) {
  // This fixture allocates no planes by itself, unlike the one for images; here a picture is up,
  // so they are set up first.
  allocatePlanes();
  machine().mode = VideoMode::graphics;
  writeHostFile("E.MOV", {});
  useScript("dump-text prompt.txt\nkey F1\n");
  loadMovie("E.MOV");
  EXPECT_EQ(machine().mode, VideoMode::graphics);
  const Bytes shown = hostFile("prompt.txt");
  const std::string text(shown.begin(), shown.end());
  EXPECT_NE(text.find(" Error 100 reading movie-file E.MOV!"), std::string::npos);
  EXPECT_NE(text.find(" Press F1 to continue or ESC to quit the program."), std::string::npos);
}

TEST_F(MovieFileTest, SaveWritesTheUsedFrontOfTheBuffer) {
  setMovie({12, 40, 7, 255, 255, 10, 0, 99});
  // Eight bytes are in the buffer but only seven count as used, so the trailing 99 must not reach
  // the file.
  state.moviePos = 7;
  EXPECT_EQ(saveMovie("NEW.MOV"), 0);
  EXPECT_EQ(hostFile("NEW.MOV"), (Bytes{12, 40, 7, 255, 255, 10, 0}));
  // The single entry also shows that saving leaves no helper file behind.
  EXPECT_EQ(entries(dir_), std::vector<std::string>{"NEW.MOV"});
}

TEST_F(MovieFileTest, SaveReplacesAnExistingFileOfAnyCase) {
  // The old file is much longer than the new movie, so leftover bytes at its end would show.
  writeHostFile("old.mov", pattern(300, 1));
  setMovie({12, 3, 0});
  state.moviePos = 3;
  EXPECT_EQ(saveMovie("OLD.MOV"), 0);
  EXPECT_EQ(hostFile("old.mov"), (Bytes{12, 3, 0}));
  // One entry means the upper-case name replaced old.mov and did not create a second file.
  EXPECT_EQ(entries(dir_).size(), 1u);
}

TEST_F(MovieFileTest, SavedAndLoadedMovieRoundTrips) {
  const Bytes movie = pattern(1001, 5);
  setMovie(movie);
  state.moviePos = 1001;
  ASSERT_EQ(saveMovie("R.MOV"), 0);
  // Clears the buffer, so the bytes compared below can only come from the file.
  resetState();
  loadMovie("R.MOV");
  EXPECT_EQ(state.moviePos, 1001);
  EXPECT_EQ(movieFront(1001), movie);
}

// Saving from the dialog closes the open pair and adds the end code.
TEST_F(MovieFileTest, DialogAfterSevenFramesWritesThreeBytes) {
  setMovie({12});
  // Position 2 is the count slot of the open pair. The dialog puts the 7 frames there and the end
  // code 0 behind it, which gives 12, 7, 0.
  state.moviePos = 2;
  state.frameCount = 7;
  useScript("type demo\nkey Enter\n");
  saveMovieDialog();
  EXPECT_EQ(hostFile("DEMO.MOV"), (Bytes{12, 7, 0}));
  // The position stays on the open pair, so recording can go on and overwrite the end code.
  EXPECT_EQ(state.moviePos, 2);
  EXPECT_EQ(rowText(1).substr(35, 9), "VORTANEX ");
  EXPECT_THAT(rowText(3), StartsWith(" Save movie: "));
  EXPECT_THAT(rowText(4), StartsWith(" Enter a filename (*.mov): DEMO.MOV "));
  EXPECT_THAT(rowText(5), StartsWith(" Saving... OK "));
  // The low four bits of an attribute are the text colour: 12 is light red for the heading, 7
  // light grey for the question.
  EXPECT_EQ(attrAt(2, 3) & 0x0F, 12);
  EXPECT_EQ(attrAt(2, 4) & 0x0F, 7);
}

TEST_F(MovieFileTest, SavingTwiceDiffersOnlyInTheLastCount) {
  setMovie({12, 40, 7});
  state.moviePos = 4;
  state.frameCount = 5;
  useScript("type one\nkey Enter\n");
  saveMovieDialog();
  // The first save left the position at 4, so the new count 9 replaces the 5 in the same slot and
  // no extra pair appears.
  state.frameCount = 9;
  useScript("type two\nkey Enter\n");
  saveMovieDialog();
  EXPECT_EQ(hostFile("ONE.MOV"), (Bytes{12, 40, 7, 5, 0}));
  EXPECT_EQ(hostFile("TWO.MOV"), (Bytes{12, 40, 7, 9, 0}));
}

TEST_F(MovieFileTest, DialogWhilePlayingALoadedMovieWritesItWithOneMoreEndCode) {
  writeHostFile("PLAY.MOV", {7, 3, 33, 0, 0});
  loadMovie("PLAY.MOV");
  useScript("type copy\nkey Enter\n");
  saveMovieDialog();
  // The loaded movie ends at position 5, so the dialog's end code goes to position 6 and the copy
  // is one byte longer.
  EXPECT_EQ(hostFile("COPY.MOV"), (Bytes{7, 3, 33, 0, 0, 0}));
}

TEST_F(MovieFileTest, DialogOnAFullBufferWritesNothingBeyondIt) {
  const Bytes big = pattern(movieSize, 11);
  setMovie(big);
  state.moviePos = movieSize;
  state.frameCount = 4;
  useScript("type full\nkey Enter\n");
  saveMovieDialog();
  Bytes expected = big;
  // The count goes into the last slot, 15000. The end code would need slot 15001, so it is left
  // out and the file keeps the buffer's size.
  expected.back() = 4;
  EXPECT_EQ(hostFile("FULL.MOV"), expected);
}

// The places where a save fails for real; what was there before must survive.
class MovieSaveFaultTest : public MovieFileTest {};

TEST_F(MovieSaveFaultTest, MissingDirectoryReports103) {
  setMovie({12, 1, 0});
  state.moviePos = 3;
  EXPECT_EQ(saveMovie("NODIR\\NEW.MOV"), 103);
  // The missing directory is not created, and nothing is written elsewhere in its place.
  EXPECT_TRUE(entries(dir_).empty());
}

TEST_F(MovieSaveFaultTest, ReadOnlyPlaceReports150AndKeepsTheOldFile) {
  if (!mountSmallDisk("ro", 256 * 1024)) GTEST_SKIP() << "mounting is not allowed here";
  const Bytes old = pattern(500, 2);
  // Must be in place before the remount makes the disk read-only.
  writeHostFile(dir_ / "ro" / "KEEP.MOV", old);
  ASSERT_TRUE(remountReadOnly("ro"));
  setMovie({12, 1, 0});
  state.moviePos = 3;
  EXPECT_EQ(saveMovie("RO\\KEEP.MOV"), 150);  // write-protected
  EXPECT_EQ(hostFile(dir_ / "ro" / "KEEP.MOV"), old);
}

TEST_F(MovieSaveFaultTest, FullDiskReports101AndKeepsTheOldFileWithoutLeftovers) {
  if (!mountSmallDisk("disk", 64 * 1024)) GTEST_SKIP() << "mounting is not allowed here";
  const Bytes old = pattern(4000, 9);
  writeHostFile(dir_ / "disk" / "KEEP.MOV", old);
  // Old file and filler take 4000 + 57344 = 61344 of 65536 bytes. The 4192 left at most cannot
  // hold the new movie of 15000.
  writeHostFile(dir_ / "disk" / "filler", Bytes(56 * 1024, 1));
  setMovie(pattern(movieSize, 4));
  state.moviePos = movieSize;
  EXPECT_EQ(saveMovie("DISK\\KEEP.MOV"), 101);
  EXPECT_EQ(hostFile(dir_ / "disk" / "KEEP.MOV"), old);
  auto names = entries(dir_ / "disk");
  // Directory order is not fixed, so the names are sorted; capitals come before small letters,
  // which puts KEEP.MOV first.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"KEEP.MOV", "filler"}));
}

TEST_F(MovieSaveFaultTest, DialogReportsTheFailureAndWaitsForF1) {
  setMovie({12});
  state.moviePos = 2;
  // The letter a is no answer to this prompt; lastKey ends as 59 because only F1 lets the dialog
  // return.
  useScript("type nodir\\x\nkey Enter\nkey a\nkey F1\n");
  saveMovieDialog();
  EXPECT_THAT(rowText(5), StartsWith(" Saving...  Error 103 saving movie-file NODIR\\X.MOV!"));
  EXPECT_THAT(rowText(6), StartsWith(" Press F1 to continue or ESC to quit the program."));
  EXPECT_EQ(state.lastKey, 59);
}

}  // namespace
}  // namespace vx::testing
