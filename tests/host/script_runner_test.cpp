// script_runner_test.cpp -- the delivery rules of a script at the program's keyboard looks.
#include "host/script_runner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/program_end.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "state/state.h"
#include "temp_directory.h"
#include "test_support.h"

namespace vx {
namespace {

using ScriptRunnerTest = testing::ProgramTest;

// A stand-in for a main loop: frames run until a key arrives (or the input is closed).
uint8_t runFramesUntilKey() {
  while (!keyPressed()) ++state.computedImages;
  return readKey();
}

// The loop after a paused step: the stepped frame is computed without a look, then frames run
// with a look after each until a key arrives.
uint8_t stepThenRunUntilKey() {
  ++state.computedImages;
  do {
    ++state.computedImages;
  } while (!keyPressed());
  return readKey();
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(ScriptRunnerTest, FramesThenKeyDeliversTheKeyAfterThoseFrames) {
  useScript("frames 40\nkey q\nframes 5\nkey w\n");
  EXPECT_EQ(runFramesUntilKey(), 'q');
  EXPECT_EQ(state.computedImages, 40u);
  EXPECT_EQ(runFramesUntilKey(), 'w');
  EXPECT_EQ(state.computedImages, 45u);
}

TEST_F(ScriptRunnerTest, FramesAfterAKeyCountFromTheMomentItWasRead) {
  useScript("key a\nframes 3\nkey b\n");
  ASSERT_TRUE(keyPressed());
  state.computedImages = 10;  // the key waits in the buffer meanwhile
  EXPECT_EQ(readKey(), 'a');
  EXPECT_EQ(runFramesUntilKey(), 'b');
  EXPECT_EQ(state.computedImages, 13u);
}

TEST_F(ScriptRunnerTest, FramesAreDoneAtTheFrameThatReachedTheirCount) {
  struct Case {
    const char* script;
    uint32_t framesAtB;  // computedImages when b is delivered; a is read at 0
  };
  const Case cases[] = {
      // The first item is done at frame 1, the stepped one, although its look comes at 2.
      {"key a\nframes 1\nframes 1\nkey b\n", 2},
      {"key a\nframes 1\nframes 3\nkey b\n", 4},
      // `frames 0` is done at once: the next item counts from where it started.
      {"key a\nframes 0\nframes 1\nkey b\n", 2},
      {"key a\nframes 0\nframes 2\nkey b\n", 2},
      // An item run at a look is done at that look.
      {"key a\nframes 1\nmouse 0 0\nframes 1\nkey b\n", 3},
  };
  for (const Case& c : cases) {
    state.computedImages = 0;
    useScript(c.script);
    EXPECT_EQ(readKey(), 'a') << c.script;
    EXPECT_EQ(stepThenRunUntilKey(), 'b') << c.script;
    EXPECT_EQ(state.computedImages, c.framesAtB) << c.script;
  }
}

TEST_F(ScriptRunnerTest, FramesZeroFirstDeliversTheNextKeyAtTheFirstLook) {
  useScript("frames 0\nkey q\n");
  EXPECT_EQ(runFramesUntilKey(), 'q');
  EXPECT_EQ(state.computedImages, 0u);
}

TEST_F(ScriptRunnerTest, ExtendedKeysAndRepeatsComeOneKeyPerLook) {
  useScript("key F1 x2\n");
  ASSERT_TRUE(keyPressed());
  EXPECT_EQ(machine().keyBuffer.size(), 2u);
  EXPECT_EQ(readKey(), 0);
  EXPECT_EQ(readKey(), scan::f1);
  ASSERT_TRUE(keyPressed());
  EXPECT_EQ(machine().keyBuffer.size(), 2u);
}

TEST_F(ScriptRunnerTest, OutputItemsRunAtTheLookWithTheScreenAsTheProgramLeftIt) {
  const testing::TempDirectory dir("/tmp/vx_runner_output_");
  ASSERT_FALSE(dir.path().empty());
  const std::filesystem::path first = dir.file("first.txt");
  const std::filesystem::path second = dir.file("second.txt");
  useScript("dump-text " + first.string() + "\nkey a\ndump-text " + second.string() + "\n");
  textMode80x25();
  writeText("before");
  EXPECT_EQ(readKey(), 'a');
  writeText(" after");
  EXPECT_FALSE(std::filesystem::exists(second)) << "runs at the next look, not at the read";
  EXPECT_TRUE(keyPressed());  // the look runs the dump, then finds the script done
  EXPECT_EQ(readFile(first).substr(0, 7), "before ");
  EXPECT_EQ(readFile(second).substr(0, 13), "before after ");
}

TEST_F(ScriptRunnerTest, PendingOutputsRunAtTheProgramsEnd) {
  const testing::TempDirectory dir("/tmp/vx_runner_end_");
  ASSERT_FALSE(dir.path().empty());
  const std::filesystem::path cells = dir.file("cells.bin");
  useScript("key Esc\nframes 50\ndump-cells " + cells.string() + "\n");
  textMode80x25();
  EXPECT_EQ(readKey(), keyEsc);
  writeText("bye");
  machine().backend->programEnded();
  const std::string bytes = readFile(cells);
  ASSERT_EQ(bytes.size(), 4000u);
  EXPECT_EQ(bytes.substr(0, 6), std::string("b\x07y\x07"
                                            "e\x07"));
}

TEST_F(ScriptRunnerTest, MouseAndButtonItemsActWhenReached) {
  useScript("mouse 5 -3\nbuttons LM\nkey a\nmouse 1 1\nbuttons none\nkey b\n");
  EXPECT_EQ(readKey(), 'a');
  EXPECT_EQ(machine().mickeysX, 5);
  EXPECT_EQ(machine().mickeysY, -3);
  EXPECT_EQ(machine().buttons, 5);
  EXPECT_EQ(readKey(), 'b');
  EXPECT_EQ(machine().mickeysX, 6);
  EXPECT_EQ(machine().buttons, 0);
}

TEST_F(ScriptRunnerTest, AKeyWaitWhileFramesArePendingIsAScriptError) {
  useScript("key a\nframes 10\nkey b\n");
  EXPECT_EQ(readKey(), 'a');
  EXPECT_FALSE(keyPressed()) << "a test only ends the look";
  ::testing::internal::CaptureStderr();
  try {
    readKey();
    ADD_FAILURE() << "the wait should end the run";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 2);
  }
  const std::string message = ::testing::internal::GetCapturedStderr();
#if !defined(__EMSCRIPTEN__)  // there, standard error goes to the console and cannot be captured
  EXPECT_NE(message.find("vortanex: script line 2: "), std::string::npos) << message;
#endif
}

TEST_F(ScriptRunnerTest, InputIsClosedAfterTheLastItemOrAtQuit) {
  struct Case {
    const char* script;
    const char* delivered;
  };
  const Case cases[] = {
      {"type xy\n", "xy"},
      {"key x\nquit\nkey y\n", "x"},
      {"frames 2\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    useScript(c.script);
    machine().closed = false;
    std::string got;
    for (;;) {
      const uint8_t key = runFramesUntilKey();
      if (machine().closed) {
        EXPECT_EQ(key, keyEsc) << c.script;
        break;
      }
      got.push_back(static_cast<char>(key));
    }
    EXPECT_EQ(got, c.delivered) << c.script;
    EXPECT_THROW(readKey(), WindowClosed) << c.script;
  }
}

}  // namespace
}  // namespace vx
