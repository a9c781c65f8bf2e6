// movie_kept_test.cpp -- the end-of-run line about the movie, and the next free movie name.
#include "host/movie_kept.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "temp_directory.h"

namespace vx {
namespace {

TEST(MovieKeptTest, TellsWhereTheRecordingWentOrThatNothingWasSaved) {
  auto status = [](bool created, bool saves, const char* saved) {
    ProgramStatus s;
    s.created = created;
    s.savesRecording = saves;
    s.movieSaved = saved;
    return s;
  };
  const struct {
    ProgramStatus status;
    const char* folder;
    const char* line;
  } cases[] = {
      {status(true, true, "VTX0001.MOV"), "/home/ann/VORTANEX",
       "Movie saved as /home/ann/VORTANEX/VTX0001.MOV"},
      {status(true, true, "SUB\\NEW.MOV"), "/work/", "Movie saved as /work/SUB/NEW.MOV"},
      // A fallback in the system's temporary folder is named as it is.
      {status(true, true, "/tmp/VXSAVE01.MOV"), "/ro", "Movie saved as /tmp/VXSAVE01.MOV"},
      {status(true, true, ""), "/ro", "The movie could not be saved"},
      {status(true, false, ""), "/home/ann", "Nothing was saved (F10 saves while creating)"},
      {status(false, false, ""), "/home/ann", ""},  // a playback makes no movie
  };
  for (const auto& c : cases) EXPECT_EQ(movieKeptLine(c.status, c.folder), c.line) << c.line;
}

// Names are taken in any case of their letters, as the program would play a file it matches;
// a directory or a dangling link under a name takes it too.
TEST(MovieKeptTest, TheNextFreeNameIsOneThatMatchesNoFile) {
  const std::string dir = testing::makeTempDirectory("/tmp/VX-KEPT-");
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(nextFreeMovieName(dir), "VTX0001.MOV");
  std::ofstream(dir + "/vtx0001.mov") << "x";
  ASSERT_EQ(::mkdir((dir + "/VTX0002.MOV").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("nowhere", (dir + "/Vtx0003.Mov").c_str()), 0);
  std::ofstream(dir + "/VTX0005.MOV") << "x";
  EXPECT_EQ(nextFreeMovieName(dir), "VTX0004.MOV");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vx
