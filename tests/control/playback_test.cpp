// playback_test.cpp -- movie playback: pairs and their frames, the restart and substitute-create
// codes, ESC before a pair, the Enter pause, and the bound of the buffer.
#include "control/playback.h"

#include <gmock/gmock.h>

#include <deque>
#include <vector>

#include "orders/effects.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "state/state.h"
#include "test_support.h"

namespace vx::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Input that is over reads as ESC; this script keeps every poll without a key instead.
constexpr const char* noKeys = "frames 1000000\n";

class PlaybackTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    allocatePlanes();
    state.programModeText = "PLAY MOVIE";
  }
  static void setMovie(const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), state.movie.begin() + 1);
  }
};

struct PlayCase {
  const char* label;
  Bytes movie;
  const char* script;
  uint32_t frames;
  EffectProc effect;  // the current effect when playback has returned
};

class PlayMovieTest : public PlaybackTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayMovieTest, RunsEachPairsFramesAndEndsWhereItShould) {
  const PlayCase& c = GetParam();
  setMovie(c.movie);
  useScript(c.script);
  playMovie();
  EXPECT_EQ(state.computedImages, c.frames);
  EXPECT_EQ(state.currentEffect, c.effect);
}

INSTANTIATE_TEST_SUITE_P(
    Movies, PlayMovieTest,
    ::testing::Values(
        PlayCase{"firstCodeZero", {0, 9, 7, 5}, noKeys, 0, noOperation},
        PlayCase{"countZero", {7, 0, 0}, noKeys, 0, plasma1},
        PlayCase{"pairsOf255GoOnWithTheEffect", {7, 2, 255, 3, 255, 0, 0}, noKeys, 5, plasma1},
        PlayCase{"bytesBehindTheEndCodeAreNotPlayed", {8, 1, 0, 7, 9, 0}, noKeys, 1, plasma2},
        // (33, 3) goes on at pair 4, position 7.
        PlayCase{
            "restartTargetsPairKPlusOne", {7, 1, 33, 3, 8, 5, 9, 2, 0}, noKeys, 3, circuitBoard},
        PlayCase{"restartLoopEndedByEsc", {7, 3, 33, 0}, "frames 7\nkey Esc\n", 7, plasma1},
        PlayCase{"restartOnlyLoopsWithoutFramesUntilEsc",
                 {33, 0},
                 "key a x40\nkey Esc\n",
                 0,
                 noOperation},
        // ESC read before a pair: the pair's order is still executed, and one frame runs.
        PlayCase{"escBeforeAPairWithFrames", {7, 5, 8, 5, 0}, "key Esc\n", 1, plasma1},
        PlayCase{"escBeforeAPairWithoutFrames", {7, 0, 8, 5, 0}, "key Esc\n", 0, plasma1},
        PlayCase{"escWhileAPairRuns", {7, 9, 8, 5, 0}, "frames 4\nkey Esc\n", 4, plasma1},
        PlayCase{"otherKeysAreIgnored", {7, 3, 0}, "key q\nkey x\nkey Space\n", 3, plasma1}),
    [](const auto& tc) { return std::string(tc.param.label); });

TEST_F(PlaybackTest, StartsWithTheWorkPlaneCopiedAndNoOperationCurrent) {
  for (int i = 0; i < planeSize; ++i) state.workPlane[i] = static_cast<uint8_t>(i * 3);
  state.currentEffect = plasma1;
  state.stopPlayback = true;
  setMovie({0});
  useScript(noKeys);
  playMovie();
  EXPECT_TRUE(std::equal(state.workPlane, state.workPlane + planeSize, state.scratchPlane));
  EXPECT_EQ(state.currentEffect, noOperation);
  EXPECT_FALSE(state.stopPlayback);
}

TEST_F(PlaybackTest, MovieWithoutEndCodeEndsAtTheBuffersEnd) {
  for (uint16_t pos = 1; pos < movieSize; pos += 2) {
    state.movie[pos] = 255;
    state.movie[pos + 1] = 0;
  }
  state.movie[movieSize] = 2;  // the last pair runs two frames, then the buffer ends
  useScript(noKeys);
  playMovie();
  EXPECT_EQ(state.computedImages, 2u);
}

TEST_F(PlaybackTest, SubstituteCreateRecordsInPlaceAndPlayingGoesOnBehindIt) {
  // Positions: 1:7 2:2 3:34 4:9 5:8 6:3 7:9 8:4 9:0.
  setMovie({7, 2, 34, 9, 8, 3, 9, 4, 0});
  // Two frames, keys for the polls after frame 2 and before code 34; in the paused create loop
  // "q" records order 7 and runs, ESC after one frame ends it; the rest plays without keys.
  useScript("frames 2\nkey x x2\nkey q\nkey Esc\nkey a x20\n");
  playMovie();
  EXPECT_EQ(Bytes(state.movie.begin() + 1, state.movie.begin() + 10),
            (Bytes{7, 2, 34, 0, 7, 1, 9, 4, 0}));
  EXPECT_EQ(state.moviePos, 7);
  EXPECT_EQ(state.computedImages, 2u + 1u + 4u);
  EXPECT_EQ(state.currentEffect, circuitBoard);
  EXPECT_EQ(state.programModeText, "PLAY MOVIE");
}

TEST_F(PlaybackTest, EscInsideSubstituteCreateReturnsToPlaybackAndASecondEscStopsIt) {
  setMovie({7, 2, 34, 9, 8, 6, 0});
  useScript("frames 2\nkey x x2\nkey Esc\nframes 3\nkey Esc\n");
  playMovie();
  EXPECT_EQ(state.movie[3], 34);  // the code stays in the buffer
  EXPECT_EQ(state.movie[4], 0);   // no frame ran in the create loop
  EXPECT_EQ(state.computedImages, 2u + 3u);
  EXPECT_EQ(state.currentEffect, plasma2);
}

TEST_F(PlaybackTest, EscBeforeASubstituteCreateStillRunsItsCreateLoopFirst) {
  setMovie({7, 2, 34, 9, 8, 6, 0});
  useScript("frames 2\nkey x\nkey Esc\nkey Esc\n");
  playMovie();
  EXPECT_EQ(state.movie[4], 0);  // the create loop closed the pair behind the 34
  EXPECT_EQ(state.moviePos, 5);
  EXPECT_EQ(state.computedImages, 2u);
  EXPECT_EQ(state.currentEffect, plasma1);
}

// A backend that hands out keys one look at a time and notes whether each look was a wait.
class LookRecorder final : public Backend {
 public:
  explicit LookRecorder(std::deque<uint8_t> keys) : keys_(std::move(keys)) {}
  void keyboardLook(bool wait) override {
    looks.push_back(wait);
    if (keys_.empty()) {
      machine().closed = true;
      return;
    }
    pushKey(keys_.front());
    keys_.pop_front();
  }
  bool inRetrace() override { return retrace_ = !retrace_; }
  std::vector<bool> looks;

 private:
  std::deque<uint8_t> keys_;
  bool retrace_ = false;
};

struct PauseCase {
  const char* label;
  std::deque<uint8_t> keys;
  std::vector<bool> looks;  // true: the program waited for a key
  uint32_t frames;
};

class EnterPauseTest : public PlaybackTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(EnterPauseTest, WaitsForTheNextKeyAndLeavesItForTheNextPoll) {
  LookRecorder recorder(GetParam().keys);
  setBackend(&recorder);
  setMovie({7, 10, 0});
  playMovie();
  setBackend(nullptr);
  EXPECT_EQ(recorder.looks, GetParam().looks);
  EXPECT_EQ(state.computedImages, GetParam().frames);
  EXPECT_EQ(state.lastKey, keyEsc);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EnterPauseTest,
    ::testing::Values(
        // The key that ends the pause is read by the poll after the next frame.
        PauseCase{"otherKeyResumes", {keyEnter, 'x'}, {false, true, false}, 2},
        PauseCase{"escEndsThePauseAndPlayback", {keyEnter, keyEsc}, {false, true}, 1},
        // Each further Enter lets one frame run and pauses again.
        PauseCase{"enterStepsFrameByFrame",
                  {keyEnter, keyEnter, keyEnter},
                  {false, true, true, true, false},
                  3}),
    [](const auto& tc) { return std::string(tc.param.label); });

TEST_F(PlaybackTest, PollReadsOneCharacterAtATime) {
  pushExtendedKey(scan::f2);
  pushKey(keyEsc);
  pollPlaybackKeys();
  EXPECT_EQ(state.lastKey, 0);
  pollPlaybackKeys();
  EXPECT_EQ(state.lastKey, scan::f2);
  EXPECT_FALSE(state.stopPlayback);
  pollPlaybackKeys();
  EXPECT_TRUE(state.stopPlayback);
}

TEST_F(PlaybackTest, InputThatIsOverStopsPlayback) {
  useScript("");
  setMovie({7, 200, 0});
  playMovie();
  EXPECT_EQ(state.computedImages, 1u);
  EXPECT_TRUE(state.stopPlayback);
}

}  // namespace
}  // namespace vx::testing
