// create_loop_test.cpp -- the recording rules of the create loop, driven by headless scripts.
#include "control/create_loop.h"

#include <vector>

#include "core/program_status.h"
#include "display/renderers.h"
#include "host/window_title.h"
#include "orders/effects.h"
#include "pc/machine.h"
#include "state/state.h"
#include "test_support.h"

namespace vx {
namespace {

class CreateLoopTest : public testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    allocatePlanes();
  }
  // Runs a new recording with the script and returns the movie up to and including moviePos.
  std::vector<int> record(const char* script) {
    useScript(script);
    createLoop(1);
    return std::vector<int>(state.movie.begin() + 1, state.movie.begin() + state.moviePos + 1);
  }
};

TEST_F(CreateLoopTest, WorkedExample) {
  // q after 40 frames; 255 frames of q close the pair; 10 more frames, then ESC.
  EXPECT_EQ(record("frames 40\nkey q\nframes 265\nkey Esc\n"),
            (std::vector<int>{12, 40, 7, 255, 255, 10, 0}));
  EXPECT_EQ(state.moviePos, 7);
  EXPECT_EQ(state.computedImages, 305u);
  EXPECT_EQ(state.currentEffect, plasma1);
}

TEST_F(CreateLoopTest, CountsAroundTheStartAnd255) {
  struct Case {
    const char* script;
    std::vector<int> movie;
  };
  const Case cases[] = {
      {"key Esc\n", {12, 1, 0}},  // one frame always runs before the first look
      {"key q\nkey Esc\n", {12, 1, 7, 1, 0}},
      {"frames 255\nkey Esc\n", {12, 255, 255, 0, 0}},
      {"frames 256\nkey Esc\n", {12, 255, 255, 1, 0}},
      {"frames 5\nkey F3\nframes 5\nkey F2\nframes 5\nkey Esc\n", {12, 15, 0}},
      {"frames 3\nkey Space\nframes 2\nkey Esc\n", {12, 5, 0}},  // space does nothing running
      {"key x\nkey Backspace\nkey Right\nkey PgUp\nkey Esc\n",
       {12, 1, 15, 1, 32, 1, 1, 1, 63, 1, 0}},
  };
  for (const Case& c : cases) {
    TearDown();  // each case starts from a fresh program
    SetUp();
    EXPECT_EQ(record(c.script), c.movie) << c.script;
  }
}

TEST_F(CreateLoopTest, EnterStepsFramesAndClosesAt255) {
  // Enter after frame 1 pauses; 300 Enters step 300 frames, closed at 255 as when running.
  EXPECT_EQ(record("key Enter\nkey Enter x300\nkey Esc\n"),
            (std::vector<int>{12, 255, 255, 46, 0}));
  EXPECT_EQ(state.computedImages, 301u);
}

TEST_F(CreateLoopTest, SpaceWhilePausedStepsOneFrameAndResumes) {
  // Pause after frame 1; space steps frame 2 and resumes; frame 3 runs, and ESC follows two frames
  // after space was read.
  EXPECT_EQ(record("key Enter\nkey Space\nframes 2\nkey Esc\n"), (std::vector<int>{12, 3, 0}));
}

TEST_F(CreateLoopTest, SubstituteCreateStartsPausedAndWritesNoTerminator) {
  state.movie[5] = 34;
  state.movie[6] = 77;
  state.movie[7] = 99;
  useScript("key Esc\n");
  createLoop(5);
  EXPECT_EQ(state.computedImages, 0u);  // paused: no frame ran
  EXPECT_EQ(state.movie[5], 34);
  EXPECT_EQ(state.movie[6], 0);   // the frames before the first new order
  EXPECT_EQ(state.movie[7], 99);  // untouched
  EXPECT_EQ(state.moviePos, 7);
}

TEST_F(CreateLoopTest, FullBufferRefusesOrdersButKeepsTheTerminator) {
  // 7498 orders fill pairs 2..7499; the two after them are refused and not executed.
  record("key q x7498\nkey w x2\nframes 1\nkey Esc\n");
  EXPECT_EQ(state.moviePos, 14999);
  EXPECT_EQ(state.movie[14997], 7);
  EXPECT_EQ(state.movie[14998], 3);  // the last q ran 1 frame, then 2 refused keys, then 1 more
  EXPECT_EQ(state.movie[14999], 0);
  EXPECT_EQ(state.movie[15000], 0);
  EXPECT_EQ(state.currentEffect, plasma1);
}

TEST_F(CreateLoopTest, FullBufferShowsASignAndHoldsTheCountAt255) {
  useScript("key q x7498\nframes 300\nkey Esc\n");
  state.movie.fill(0xAA);
  createLoop(1);
  EXPECT_EQ(state.movie[14998], 255);  // held at 255 instead of wrapping
  EXPECT_EQ(state.movie[14999], 0);
  EXPECT_EQ(state.movie[15000], 0xAA);
}

TEST_F(CreateLoopTest, RecordOrderAtTheEndOfTheBufferIsRefusedWithASign) {
  state.currentEffect = plasma1;
  state.moviePos = 14996;
  recordOrder(8);  // the last pair that fits
  EXPECT_EQ(state.moviePos, 14998);
  EXPECT_EQ(state.currentEffect, plasma2);
  EXPECT_TRUE(programStatus().bufferFull);
  EXPECT_EQ(windowTitle(programStatus(), {}),
            "VORTANEX - movie buffer full - orders are not recorded");
  recordOrder(9);  // refused: neither executed nor recorded
  EXPECT_EQ(state.moviePos, 14998);
  EXPECT_EQ(state.currentEffect, plasma2);
  recordOrder(129);  // not recorded, so it still works
  EXPECT_EQ(state.currentRenderer, renderVoxel);
}

}  // namespace
}  // namespace vx
