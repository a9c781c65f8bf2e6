// dropped_file_test.cpp -- the run a dropped file starts.
#include "host/dropped_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vx {
namespace {

using Args = std::vector<std::string>;

TEST(DroppedFileTest, EachKindInItsPlace) {
  const std::pair<const char*, std::optional<Args>> cases[] = {
      {"/home/u/PLASMA.MOV", Args{"/home/u/PLASMA.MOV"}},
      {"/home/u/fade.mov", Args{"/home/u/fade.mov"}},
      {"/home/u/NEON.Pal", Args{"-", "/home/u/NEON.Pal"}},
      {"/tmp/a b/start.raw", Args{"-", "-", "/tmp/a b/start.raw"}},
      {"/home/u/shot.png", std::nullopt},
      {"/home/u/MOV", std::nullopt},
      {"/home/u/.mov", std::nullopt},  // a hidden file named "mov", no extension
      {"/home/u.mov/NOTES", std::nullopt},
      {"/home/u/A.MOV.TXT", std::nullopt},
  };
  for (const auto& [path, args] : cases) EXPECT_EQ(droppedFileArguments(path), args) << path;
}

// A file is opened only while it is there as a regular file: one that went (or is a folder, a
// pipe) is refused, with its name's control characters escaped.
TEST(DroppedFileTest, OnlyARegularFileThatIsThereIsOpened) {
  const std::string dir = ::testing::TempDir() + "vx-dropped";
  std::filesystem::create_directories(dir + "/FOLDER.MOV");
  std::ofstream(dir + "/HERE.MOV") << '\0';
  std::ofstream(dir + "/SHOT.PNG") << '\0';
  const std::pair<std::string, std::string> cases[] = {
      {dir + "/HERE.MOV", ""},
      {dir + "/GONE.MOV", dir + "/GONE.MOV is not there; it is not opened"},
      {dir + "/FOLDER.MOV", dir + "/FOLDER.MOV is not a regular file; it is not opened"},
      {dir + "/SHOT.PNG", dir + "/SHOT.PNG is no .MOV, .PAL or .RAW file; it is not opened"},
      {dir + "/A\x1b[2J.RAW", dir + "/A\\x1b[2J.RAW is not there; it is not opened"},
  };
  for (const auto& [path, refusal] : cases) EXPECT_EQ(droppedFileRefusal(path), refusal) << path;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vx
