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

// The closing screen names every file saved: the recording first, then each other save once;
// "Nothing was saved" only where nothing was.
TEST(MovieKeptTest, NamesEveryFileTheRunSaved) {
  testing::TempDirectory dir("/tmp/VX-KEPT-");
  ASSERT_FALSE(dir.path().empty());
  const std::string here = std::filesystem::current_path().string();
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  std::ofstream(dir.path() + "/VTX0001.MOV") << "movie";
  auto status = [](bool created, bool saves, const char* saved) {
    ProgramStatus s;
    s.created = created;
    s.savesRecording = saves;
    s.movieSaved = saved;
    return s;
  };
  const std::string d = dir.path();
  using Lines = std::vector<std::string>;
  const struct {
    ProgramStatus status;
    Lines saved;
    const char* folder;
    Lines lines;
  } cases[] = {
      // A run without a movie name whose orders F10 saved, with a palette.
      {status(true, false, ""),
       {d + "/MINE.MOV", d + "/NEON.PAL"},
       "/x",
       {"Saved " + d + "/MINE.MOV", "Saved " + d + "/NEON.PAL"}},
      // The recording, named by the program in any case, and a picture saved before it.
      {status(true, true, "vtx0001.mov"),
       {d + "/PIC.RAW", d + "/VTX0001.MOV"},
       d.c_str(),
       {"Movie saved as " + d + "/vtx0001.mov", "Saved " + d + "/PIC.RAW"}},
      {status(true, true, ""),
       {d + "/PIC.RAW"},
       d.c_str(),
       {"The movie could not be saved", "Saved " + d + "/PIC.RAW"}},
      {status(true, false, ""), {}, d.c_str(), {"Nothing was saved (F10 saves while creating)"}},
      // A playback that saved a palette; one that saved nothing.
      {status(false, false, ""), {d + "/NEON.PAL"}, d.c_str(), {"Saved " + d + "/NEON.PAL"}},
      {status(false, false, ""), {}, d.c_str(), {}},
      // The page names the files of its folder from it, others as they are.
      {status(true, true, "VTX0001.MOV"),
       {d + "/VTX0001.MOV", d + "/SUB/A.PAL", "/tmp/B.RAW"},
       "",
       {"Movie saved as VTX0001.MOV", "Saved SUB/A.PAL", "Saved /tmp/B.RAW"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(savedFilesLines(c.status, c.saved, c.folder), c.lines)
        << (c.lines.empty() ? "" : c.lines[0]);
  }
  ASSERT_EQ(::chdir(here.c_str()), 0);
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
