// faults_memory_test.cpp -- whole runs on a heap made small with --heap-bytes: the three ways
// memory runs out at start (no room for the standard planes, an X-plane that does not fit, an
// XM start left without any X-plane), each with its message and exit code, and no file harmed.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "e2e/run_support.h"

namespace vx::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int plane = 64000;

struct MemoryCase {
  const char* label;
  int heapBytes;
  std::vector<std::string> args;
  const char* script;
  const char* message;  // on the final text screen
  int exitCode;
  bool picture;  // the run reached the graphics screen and its closing screen
};

class MemoryFaultTest : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryFaultTest, ReportsEndsWithItsCodeAndLeavesTheFilesAlone) {
  const MemoryCase& c = GetParam();
  TempDir dir;
  const std::string movie = std::string("\x07\x03\x0c\x02", 4) + std::string(1, '\0');
  const std::string image(plane, '\x21');
  dir.write("OLD.MOV", movie);
  dir.write("A.RAW", image);
  dir.write("B.RAW", image);
  std::vector<std::string> args = {"--headless", "--script", "script.txt", "--heap-bytes",
                                   std::to_string(c.heapBytes)};
  args.insert(args.end(), c.args.begin(), c.args.end());
  // The text screen at the first key wait (or at the end, when there is none) and at the end.
  const RunResult r = runProgram(dir, args, "dump-text start.txt\n" + std::string(c.script));
  EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
  EXPECT_THAT(dir.read("start.txt") + r.out, HasSubstr(c.message));
  if (c.picture) {
    EXPECT_THAT(r.out, HasSubstr(" Computed images: 3"));
  } else {
    EXPECT_THAT(r.out, Not(HasSubstr("Computed images")));
  }
  EXPECT_EQ(dir.read("OLD.MOV"), movie);
  EXPECT_EQ(dir.read("A.RAW"), image);
  EXPECT_EQ(dir.read("B.RAW"), image);
}

INSTANTIATE_TEST_SUITE_P(
    Heaps, MemoryFaultTest,
    ::testing::Values(MemoryCase{"NoRoomForTheStandardPlanes",
                                 3 * plane - 1,
                                 {"OLD.MOV"},
                                 "",
                                 " Not enough memory for the standart planes!",
                                 0,
                                 false},
                      MemoryCase{"NoRoomForTheStandardPlanesInAnXmStart",
                                 3 * plane - 1,
                                 {"XM", "A.RAW", "B.RAW"},
                                 "",
                                 " Not enough memory for the standart planes!",
                                 0,
                                 false},
                      MemoryCase{"StandardStartWithoutRoomForXPlane1",
                                 3 * plane,
                                 {"OLD.MOV"},
                                 "key Enter\nframes 3\nkey Esc\n",
                                 " Not enough memory for X-Plane 1!",
                                 0,
                                 true},
                      MemoryCase{"XmStartWithRoomForOneXPlane",
                                 4 * plane,
                                 {"XM", "A.RAW", "B.RAW"},
                                 "key Enter\nframes 3\nkey Esc\n",
                                 " Not enough memory for X-Plane 2!",
                                 0,
                                 true},
                      MemoryCase{"XmStartWithoutAnyXPlane",
                                 3 * plane,
                                 {"XM", "A.RAW", "B.RAW"},
                                 "key Enter\n",
                                 " Not enough memory for any additional X-Planes!",
                                 1,
                                 false}),
    [](const ::testing::TestParamInfo<MemoryCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace vx::e2e
