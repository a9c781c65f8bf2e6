// dropped_file_test.cpp -- the run a dropped file starts.
#include "host/dropped_file.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vx
