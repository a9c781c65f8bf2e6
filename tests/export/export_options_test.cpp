// export_options_test.cpp -- the export's host options and the length of one pass of a movie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_run.h"
#include "host/host_options.h"

namespace vx {
namespace {

// Takes its arguments by value, so the program's name can go in front without changing the
// caller's list. The parser expects that name first, as in argv, and hands it back as the first of
// programArgs.
HostOptionsResult parse(std::vector<std::string> args) {
  args.insert(args.begin(), "vortanex");
  return parseHostOptions(args);
}

TEST(ExportOptions, GoodForms) {
  const HostOptionsResult r = parse({"--export", "out.gif", "--export-scale=3", "--export-frames",
                                     "500", "--fps", "35", "--aspect", "4:3", "M.MOV", "NEON.PAL"});
  ASSERT_EQ(r.error, "");
  // Stops the test here when there is no path, because the next line dereferences the optional.
  ASSERT_TRUE(r.options.exportPath);
  EXPECT_EQ(*r.options.exportPath, "out.gif");
  EXPECT_EQ(r.options.exportScale, 3);
  EXPECT_EQ(r.options.exportFrames, 500u);
  EXPECT_EQ(r.options.fps, 35);
  EXPECT_TRUE(r.options.aspectGiven);
  // Host options are taken out together with their values, so neither "500" nor "35" is left as a
  // movie name. What remains keeps its order behind the program's name.
  EXPECT_EQ(r.options.programArgs, (std::vector<std::string>{"vortanex", "M.MOV", "NEON.PAL"}));
  // Without --aspect the export keeps square pixels; --headless is allowed and changes nothing.
  const HostOptionsResult plain = parse({"--headless", "--export", "a.mp4", "M.MOV"});
  ASSERT_EQ(plain.error, "");
  EXPECT_FALSE(plain.options.aspectGiven);
}

TEST(ExportOptions, BadFormsNameTheOption) {
  struct Case {
    std::vector<std::string> args;
    // Part of the expected message, so the rest of its wording can change without breaking the
    // case.
    std::string mentions;
  };
  // The refusals are of four kinds: a missing or empty value, a value out of range or malformed,
  // an option that does not go with --export, and an export option given without --export. The
  // size words are case-sensitive: "Chat" is refused here, "chat" is accepted below.
  const std::vector<Case> cases = {
      {{"--export"}, "--export needs a file name"},
      {{"--export="}, "--export needs a file name"},
      {{"--export", "a.gif", "--export-scale", "0"}, "--export-scale"},
      {{"--export", "a.gif", "--export-scale", "17"}, "--export-scale"},
      {{"--export", "a.gif", "--export-frames", "0"}, "--export-frames"},
      {{"--export", "a.gif", "--export-frames", "x"}, "--export-frames"},
      {{"--export", "a.gif", "--fps", "0"}, "--fps"},
      {{"--export", "a.gif", "--script", "s.txt"}, "--script"},
      {{"--export-scale", "2"}, "--export-scale needs --export"},
      {{"--export-frames", "9"}, "--export-frames needs --export"},
      {{"--export", "a.gif", "--export-from", "-1"}, "--export-from"},
      {{"--export", "a.gif", "--export-step", "0"}, "--export-step"},
      {{"--export", "a.gif", "--export-max-bytes", "999"}, "--export-max-bytes"},
      {{"--export", "a.gif", "--export-max-bytes", "8 MB"}, "--export-max-bytes"},
      {{"--export", "a.gif", "--export-max-bytes", "Chat"}, "--export-max-bytes"},
      {{"--export", "a.gif", "--export-max-bytes", "18446744074G"},
       "bad value for --export-max-bytes: '18446744074G' (1000..1000G bytes"},
      {{"--export-from", "9"}, "--export-from needs --export"},
      {{"--export-step", "9"}, "--export-step needs --export"},
      {{"--export-max-bytes", "web"}, "--export-max-bytes needs --export"},
  };
  for (const Case& c : cases) {
    const HostOptionsResult r = parse(c.args);
    // The failure text reads args[0], so a case needs at least one argument.
    EXPECT_NE(r.error.find(c.mentions), std::string::npos)
        << "args " << c.args[0] << "...: " << r.error;
    // The error has to stay on one line, whatever value it quotes.
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

TEST(ExportOptions, SizesTakeUnitsAndWords) {
  struct Case {
    std::string text;
    // 0 stands for a refused text; it cannot be mistaken for a size, as the smallest accepted one
    // is 1000.
    uint64_t bytes;
  };
  // Units are decimal and their case counts: 800k is 800 * 1000, while 8m is refused. The limit
  // must be checked before multiplying: 18446744074 * 10^9 wraps around 2^64 to 290448384, which
  // would pass as a size within the range.
  const std::vector<Case> cases = {
      {"1000", 1000},
      {"999", 0},
      {"800k", 800'000},
      {"800kB", 800'000},
      {"8M", 8'000'000},
      {"8MB", 8'000'000},
      {"2G", 2'000'000'000},
      {"1000G", 1'000'000'000'000},
      {"1001G", 0},
      // Past the maximum by a count whose product with its unit wraps around 64 bits.
      {"18446744074G", 0},
      {"18446744074GB", 0},
      {"36893488148G", 0},
      {"999999999999G", 0},
      {"1000000000000k", 0},
      {"1000000000000", 1'000'000'000'000},
      {"1000000000001", 0},
      {"web", 1'000'000},
      {"chat", 8'000'000},
      {"mail", 20'000'000},
      {"8m", 0},
      {"8 M", 0},
      {"M", 0},
      {"", 0},
      {"1.5M", 0},
      {"-8M", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(exportSizeOf(c.text), c.bytes) << "'" << c.text << "'";
  const HostOptionsResult r = parse({"--export", "a.webp", "--export-from", "70", "--export-step",
                                     "3", "--export-max-bytes=chat", "M.MOV"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.exportFrom, 70u);
  EXPECT_EQ(r.options.exportStep, 3);
  EXPECT_EQ(r.options.exportMaxBytes, 8'000'000u);
}

TEST(ExportOptions, HelpNamesTheExportAndTheCaptureKeys) {
  const std::string help = hostHelpText(true);
  // "--export OUT" is sought with its placeholder, since a bare "--export" would also be found
  // inside "--export-scale".
  for (const char* word :
       {"--export OUT", "--export-scale", "--export-frames", "Ctrl+F5", "Ctrl+F7"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
}

TEST(MoviePass, CountsFramesUpToTheEndARestartOrASubstituteCreate) {
  struct Case {
    std::vector<uint8_t> movie;
    uint32_t frames;
    // True only when the pass ended at a restart, code 33 in these movies.
    bool loops;
  };
  // A movie is read as pairs of a code and a frame count, up to code 0. So 12, 10, 7, 20, 0 gives
  // 10 + 20 = 30 frames. Code 33 ends the pass too, and the 9, 9 after it adds nothing; code 34
  // ends it at 10 without a loop. Two counts of 255 give 510, more than a byte holds.
  const std::vector<Case> cases = {
      {{}, 0, false},
      {{0}, 0, false},
      {{12, 10, 7, 20, 0}, 30, false},
      {{12, 10, 7, 20, 33, 0, 9, 9, 0}, 30, true},
      {{12, 10, 34, 0, 7, 20, 0}, 10, false},
      {{12, 255, 255, 255, 0}, 510, false},
      {{12, 10, 7}, 10, false},  // cut short: the last code has no count
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that leaves loops unset fails the
    // case.
    bool loops = !c.loops;
    EXPECT_EQ(framesInOnePass(c.movie, loops), c.frames) << "movie of " << c.movie.size();
    EXPECT_EQ(loops, c.loops) << "movie of " << c.movie.size();
  }
}

}  // namespace
}  // namespace vx
