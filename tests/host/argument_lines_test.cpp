// argument_lines_test.cpp -- the page's command lines, an argument a line, as its program and its
// export read them.
#include "host/argument_lines.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(ArgumentLinesTest, EachLineIsOneArgumentAfterTheProgramsName) {
  using Args = std::vector<std::string>;
  const struct {
    const char* lines;
    Args args;
  } cases[] = {
      {"", {"VX"}},
      {"-", {"VX", "-"}},
      {"NEW.MOV", {"VX", "NEW.MOV"}},
      {"A.MOV\nNEON.PAL\nB.RAW", {"VX", "A.MOV", "NEON.PAL", "B.RAW"}},
      // A line break at the end ends the last argument; one more makes an empty argument.
      {"A.MOV\n", {"VX", "A.MOV"}},
      {"A.MOV\n\n", {"VX", "A.MOV", ""}},
      {"\nA.MOV", {"VX", "", "A.MOV"}},
      {"--export\n/out/MY MOVIE.gif\n./MY MOVIE.MOV",
       {"VX", "--export", "/out/MY MOVIE.gif", "./MY MOVIE.MOV"}},
      {" spaced \ttabs ", {"VX", " spaced \ttabs "}},
  };
  for (const auto& c : cases) EXPECT_EQ(argumentsFromLines("VX", c.lines), c.args) << c.lines;
}

}  // namespace
}  // namespace vx
