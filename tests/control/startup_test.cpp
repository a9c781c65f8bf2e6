// startup_test.cpp -- the main sequence, the command-line dispatch and plane memory, run
// in-process with headless scripts in a temporary directory.
#include "control/startup.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/program_status.h"
#include "display/presets.h"
#include "pc/heap.h"
#include "pc/machine.h"
#include "state/state.h"
#include "state/text_helpers.h"
#include "temp_directory.h"
#include "test_support.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Every test runs the whole program in-process, inside its own temporary folder. The current
// directory belongs to the process, so the fixture switches to that folder and back around each
// test, and relative movie names land in dir_.
class StartupTest : public testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    dir_ = testing::makeTempDirectory("/tmp/vx-startup-");
    ASSERT_FALSE(dir_.empty());
    previous_ = fs::current_path();
    // The old directory has to be read before this switch, since TearDown returns to it.
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leave the folder before deleting it, so that the process does not stand in a directory that
    // is gone.
    fs::current_path(previous_);
    fs::remove_all(dir_);
    // Some tests shrink the heap; the default size goes back so that their limit does not reach
    // the next test.
    heapSetSize(defaultHeapBytes);
    ProgramTest::TearDown();
  }
  int run(std::vector<std::string> args, const char* script = "key Esc\n") {
    useScript(script);
    // The program's name takes place 0, as in argv, so the tests list only the arguments after it.
    args.insert(args.begin(), "vortanex");
    return programMain(args);
  }
  // A file that cannot be opened reads as an empty string, so a recording that was not written
  // fails the comparison with its expected bytes.
  std::string fileBytes(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Rows count from 1 to 25 and are searched one by one, so a text that runs over a row's end is
  // not found.
  bool screenShows(const std::string& text) {
    for (int y = 1; y <= 25; ++y) {
      if (rowText(y).find(text) != std::string::npos) return true;
    }
    return false;
  }
  fs::path dir_;
  fs::path previous_;
};

TEST_F(StartupTest, DispatchByTheFirstArgument) {
  struct Case {
    std::vector<std::string> args;
    const char* mode;
    const char* xStatus;
  };
  const Case cases[] = {
      {{}, "CREATE", "Not installed"},
      {{"-"}, "CREATE", "Not installed"},
      {{"new.mov"}, "RECORD MOVIE", "Not installed"},
      {{"xm"}, "RECORD MOVIE", "Not installed"},  // XM alone is a movie name
      {{"X"}, "RECORD MOVIE", "Not installed"},
      {{"xd"}, "CREATE (XD)", "Virtual  (0 planes)"},
  };
  for (const Case& c : cases) {
    // The first TearDown pairs with the framework's own SetUp, and the framework's last TearDown
    // with the loop's final SetUp.
    TearDown();  // each case starts from a fresh program
    SetUp();
    EXPECT_EQ(run(c.args), 0);
    EXPECT_EQ(state.programModeText, c.mode);
    EXPECT_EQ(state.xPlaneStatusText, c.xStatus);
    EXPECT_EQ(heapBlocksInUse(), 0u) << "planes freed at the end";
  }
}

TEST_F(StartupTest, RecordingIsSavedUnderTheUpperCasedName) {
  EXPECT_EQ(run({"new.mov"}, "frames 6\nkey Esc\n"), 0);
  // Order 12, its 6 frames, then the end code 0. The length 3 is given because the string would
  // otherwise stop before the zero byte.
  EXPECT_EQ(fileBytes("NEW.MOV"), std::string("\x0C\x06\x00", 3));
  EXPECT_TRUE(screenShows(" Computed images: 6"));
}

// The hosts tell where the recording went (the window's closing line, the page's download) from
// the name the run saved it under: the path written, with each folder as it is named on disk,
// not as the upper-cased argument spells it.
TEST_F(StartupTest, TheSavedNameIsThePathTheRecordingWasWrittenTo) {
  const struct {
    const char* argument;
    const char* written;
  } cases[] = {
      {"new.mov", "NEW.MOV"},
      {"movies/new.mov", "movies/NEW.MOV"},
      {"Movies\\Deep\\new.mov", "movies/Deep/NEW.MOV"},
  };
  for (const auto& c : cases) {
    TearDown();  // each case starts from a fresh program
    SetUp();
    // Made after SetUp, which has just moved to a new, empty folder.
    fs::create_directories(dir_ / "movies" / "Deep");
    EXPECT_EQ(run({c.argument}, "frames 6\nkey Esc\n"), 0);
    EXPECT_EQ(fileBytes(c.written), std::string("\x0C\x06\x00", 3)) << c.argument;
    EXPECT_EQ(programStatus().movieSaved, c.written) << c.argument;
  }
}

TEST_F(StartupTest, DashSavesNothingAndStartsWithVulcano) {
  EXPECT_EQ(run({"-"}), 0);
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_EQ(state.startPalette, vulcanoPalette());
}

TEST_F(StartupTest, HelpScreenNeverSwitchesToGraphics) {
  for (const char* arg : {"?", "/?"}) {
    TearDown();  // each case starts from a fresh program
    SetUp();
    EXPECT_EQ(run({arg}), 0);
    EXPECT_EQ(machine().mode, VideoMode::text);
    EXPECT_EQ(machine().frameVersion, 0u);
    EXPECT_EQ(heapBlocksInUse(), 0u);
    EXPECT_TRUE(screenShows(" Example:  VORTANEX - NEON.PAL PLASMA1.RAW"));
    EXPECT_FALSE(screenShows("Computed images"));
  }
}

TEST_F(StartupTest, MoreThanTenArgumentsAreIgnored) {
  // Three dashes and arg4 to arg12 make twelve arguments, each number matching its position, so
  // ARG10 is the last one kept.
  std::vector<std::string> args{"-", "-", "-"};
  for (int i = 4; i <= 12; ++i) args.push_back("arg" + std::to_string(i));
  EXPECT_EQ(run(args), 0);
  EXPECT_EQ(state.paramCount, 10);
  EXPECT_EQ(state.params[10], "ARG10");
  EXPECT_EQ(state.params[3], "-");
}

TEST_F(StartupTest, TooLittleMemoryForTheStandardPlanes) {
  // 191999 bytes, one short of three planes of 64000.
  heapSetSize(3 * 64000 - 1);
  EXPECT_EQ(run({}), 0);
  EXPECT_TRUE(screenShows(" Not enough memory for the standart planes!"));
  EXPECT_EQ(machine().mode, VideoMode::text);
  EXPECT_EQ(state.computedImages, 0u);
}

TEST_F(StartupTest, NoRoomForTheXPlaneWaitsForEnterAndGoesOn) {
  // Exactly three planes fit, which leaves nothing for an X plane.
  heapSetSize(3 * 64000);
  EXPECT_EQ(run({}, "key Enter\nkey Esc\n"), 0);
  EXPECT_EQ(state.xPlaneCount, 0);
  EXPECT_EQ(state.computedImages, 1u);
}

TEST_F(StartupTest, XmWithoutRoomForAnyXPlaneEndsWithCode1) {
  heapSetSize(3 * 64000);
  EXPECT_EQ(run({"xm", "a.raw"}, "key Enter\n"), 1);
  EXPECT_TRUE(screenShows(" Not enough memory for any additional X-Planes!"));
  EXPECT_EQ(heapBlocksInUse(), 0u);
}

TEST_F(StartupTest, FillWindowRandomFillsOnlyTheWindowWithTheFirstDraws) {
  allocatePlanes();
  state.workWindow = {1, 1, 2, 2};
  fillWindowRandom(state.workPlane);
  // The expected draws start from state 0, as in a fresh program, and go row by row: the first
  // state is 1, giving 0; the second is 134775814, giving 4. The product needs 64 bits before the
  // shift.
  uint32_t s = 0;
  for (int y = 1; y <= 2; ++y) {
    for (int x = 1; x <= 2; ++x) {
      s = s * 134775813u + 1u;
      EXPECT_EQ(state.workPlane[y * 320 + x], (uint64_t{s} * 156) >> 32);
    }
  }
  EXPECT_EQ(state.workPlane[0], 0);
  // Column 1 of row 3, just below the window, whose corners are inclusive.
  EXPECT_EQ(state.workPlane[3 * 320 + 1], 0);
  state.workWindow = {5, 5, 4, 4};  // empty window
  const uint32_t before = state.randomState;
  fillWindowRandom(state.workPlane);
  // An empty window must use up no draw, or all later random values would shift.
  EXPECT_EQ(state.randomState, before);
}

TEST_F(StartupTest, TextHelpers) {
  EXPECT_EQ(upperCase("neon.pal"), "NEON.PAL");
  // The literal is split because b and e are hex digits and would be read as part of the \x81
  // escape.
  EXPECT_EQ(upperCase("\x81"
                      "ber"),
            "\x81"
            "BER");  // ü stays
  EXPECT_EQ(numberText(-42), "-42");
  EXPECT_EQ(numberText(0), "0");
  EXPECT_EQ(ruleLine('\xCD'), std::string(80, '\xCD'));
}

}  // namespace
}  // namespace vx
