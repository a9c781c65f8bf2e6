// palette_test.cpp -- the palette engine: retrace waits, DAC loads, fades, inversions,
// smoothing, the random palette and the shift.
#include "display/palette.h"

#include <cmath>
#include <deque>

#include "dac_recorder.h"
#include "display/presets.h"
#include "state/random.h"
#include "state/state.h"
#include "test_support.h"

namespace vx {
namespace {

using testing::DacRecorder;

Palette filled(uint8_t v) {
  Palette p;
  p.fill(v);
  return p;
}

// Base fixture for the palette tests: the recorder is the status port, so a retrace wait ends on
// its second look and leaves one DAC snapshot behind.
class PaletteTest : public testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    setBackend(&recorder_);
  }
  // Counts retrace starts, not DAC writes. It equals the number of loads only while each load
  // waits for exactly one retrace.
  size_t loads() const { return recorder_.dacAtRetrace.size(); }
  // The DAC after load k (1-based); the last load is what the DAC holds now.
  std::array<uint8_t, 768> dacAfterLoad(size_t k) const {
    // Snapshots are taken before the load that waited for them, so index k, the start of retrace k
    // + 1, shows what load k left. After 51 loads, k = 50 reads the last snapshot, while k = 51
    // has none and reads the live DAC.
    return k < loads() ? recorder_.dacAtRetrace[k] : machine().dac;
  }
  DacRecorder recorder_;
};

// A status port that reports the given retrace bits in turn, then stays in retrace.
class ScriptedRetrace : public Backend {
 public:
  explicit ScriptedRetrace(std::deque<bool> bits) : bits_(std::move(bits)) {}
  void keyboardLook(bool) override { machine().closed = true; }
  bool inRetrace() override {
    ++looks;
    // Answering true once the bits run out lets a wait for a retrace start finish, and the look is
    // still counted above, so a wait that looks too often fails on the count.
    if (bits_.empty()) return true;
    const bool b = bits_.front();
    bits_.pop_front();
    return b;
  }
  int looks = 0;

 private:
  std::deque<bool> bits_;
};

TEST_F(PaletteTest, WaitRetraceReturnsAtTheStartOfARetrace) {
  struct Case {
    std::deque<bool> bits;
    int looks;
  };
  // In each case the count equals the number of bits: the wait must return on the first true that
  // follows a false. For true, true, false, true that is look 4, not look 1.
  const Case cases[] = {
      {{false, true}, 2},
      {{false, false, false, true}, 4},
      {{true, true, false, true}, 4},  // a retrace in progress is let pass first
      {{true, false, false, true}, 4},
  };
  for (const Case& c : cases) {
    ScriptedRetrace port(c.bits);
    setBackend(&port);
    waitRetrace();
    EXPECT_EQ(port.looks, c.looks);
    // The port is destroyed at the end of this iteration, so the recorder must be put back before
    // the backend pointer dangles.
    setBackend(&recorder_);
  }
}

TEST_F(PaletteTest, LoadPaletteWaitsOnceAndSetsEveryEntry) {
  Palette p;
  // Neighbouring bytes differ by 7 or 8 modulo 64 (0, 7, 14, 22, ...), so swapped channels or a
  // load displaced by one byte would show, and all values stay within 0..63.
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * 7 + i / 3) % 64);
  loadPalette(p);
  EXPECT_EQ(loads(), 1u);
  EXPECT_EQ(machine().dac, p);
}

TEST_F(PaletteTest, SetDacEntryWritesOneEntry) {
  // Entry 200 occupies bytes 600 to 602; byte 603 is checked to show that the next entry is left
  // alone.
  setDacEntry(200, 1, 2, 3);
  EXPECT_EQ(machine().dac[600], 1);
  EXPECT_EQ(machine().dac[601], 2);
  EXPECT_EQ(machine().dac[602], 3);
  EXPECT_EQ(machine().dac[603], 0);
}

TEST_F(PaletteTest, FadeMovesByAFractionOfTheRemainingDistance) {
  // Step s of 50 closes s/50 of what remains, rounded to nearest. From 0 to 63, step 1 adds 1.26,
  // giving 1; step 2 adds 62 * 2 / 50 = 2.48, giving 3; step 3 adds 60 * 3 / 50 = 3.6, giving 7.
  // At 62 the last unit waits until step 25, where 25/50 reaches one half.
  const std::vector<int> up = {1,  3,  7,  11, 16, 22, 28, 34, 39, 44, 48, 52,
                               55, 57, 59, 60, 61, 62, 62, 62, 62, 62, 62, 62};  // then 63
  struct Case {
    uint8_t from, to;
    std::vector<int> steps;  // the value after step 1, 2, ...; the target for the rest
  };
  std::vector<int> down;
  // The falling fade is the exact mirror of the rising one because halves round away from zero in
  // both directions.
  for (int v : up) down.push_back(63 - v);
  const Case cases[] = {
      {0, 63, up},
      {63, 0, down},
      {10, 11, std::vector<int>(24, 10)},  // one unit is closed at step 25 (0.5 rounds up)
      {11, 10, std::vector<int>(24, 11)},  // and -0.5 away from zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.from} << " to " << int{c.to});
    // Snapshots of the previous case must go, since loads() and dacAfterLoad() count from the
    // first one kept.
    recorder_.dacAtRetrace.clear();
    state.currentPalette = filled(c.from);
    fadeToPalette(filled(c.to), 50);
    // A fade makes one load per step and a closing one. This is an ASSERT because the step checks
    // below index the snapshots by load number.
    ASSERT_EQ(loads(), 51u);
    for (size_t step = 1; step <= 50; ++step) {
      const int want = step <= c.steps.size() ? c.steps[step - 1] : c.to;
      EXPECT_EQ(dacAfterLoad(step), filled(static_cast<uint8_t>(want))) << "step " << step;
    }
    EXPECT_EQ(dacAfterLoad(51), filled(c.to));
    EXPECT_EQ(state.currentPalette, filled(c.to));
  }
}

// Equal palettes must not cut the fade short: it still takes its full 51 retraces, and no
// intermediate load may disturb the colours.
TEST_F(PaletteTest, FadeToTheSamePaletteStillLoads51Times) {
  state.currentPalette = vulcanoPalette();
  fadeToPalette(state.currentPalette, 50);
  ASSERT_EQ(loads(), 51u);
  for (size_t k = 1; k <= 51; ++k) EXPECT_EQ(dacAfterLoad(k), vulcanoPalette());
}

// With no steps only the closing load remains, so the target appears at once.
TEST_F(PaletteTest, ZeroStepFadeSwitchesWithOneLoad) {
  state.currentPalette = filled(5);
  fadeToPalette(neonPalette(), 0);
  EXPECT_EQ(loads(), 1u);
  EXPECT_EQ(state.currentPalette, neonPalette());
  EXPECT_EQ(machine().dac, neonPalette());
}

TEST_F(PaletteTest, InvertPaletteBits) {
  state.currentPalette = vulcanoPalette();
  // The mask is applied by exclusive or: black becomes 63, and a second pass with the same mask
  // restores every byte. Mask 1 flips only the lowest bit, so 0 becomes 1 and 63 becomes 62.
  invertPaletteBits(63);
  EXPECT_EQ(state.currentPalette[0], 63);
  invertPaletteBits(63);
  EXPECT_EQ(state.currentPalette, vulcanoPalette());

  state.currentPalette = filled(0);
  state.currentPalette[1] = 63;
  invertPaletteBits(1);
  EXPECT_EQ(state.currentPalette[0], 1);
  EXPECT_EQ(state.currentPalette[1], 62);
  EXPECT_EQ(loads(), 3u);
  EXPECT_EQ(machine().dac, state.currentPalette);
}

TEST_F(PaletteTest, SmoothingRoundsUpDownOrToNearestFromTheOldValues) {
  struct Case {
    uint8_t middle;
    void (*pass)();
    int want;
  };
  // The new value is a third of the sum of an entry and its two neighbours: 32 / 3 = 10.67 and 31
  // / 3 = 10.33. The two middles together tell rounding to nearest from rounding down or up.
  const Case cases[] = {
      {32, [] { interpolatePaletteDown(nullptr); }, 10},
      {32, [] { interpolatePaletteOnce(); }, 11},
      {32, [] { interpolatePaletteUp(nullptr); }, 11},
      {31, [] { interpolatePaletteDown(nullptr); }, 10},
      {31, [] { interpolatePaletteOnce(); }, 10},
      {31, [] { interpolatePaletteUp(nullptr); }, 11},
  };
  for (const Case& c : cases) {
    recorder_.dacAtRetrace.clear();
    Palette p = filled(0);
    // Black neighbours expose a pass that reads its own output: entry 99 would already have become
    // about 10, and entry 100 would come out near 14 instead of 10 or 11.
    for (int ch = 0; ch < 3; ++ch) p[3 * 100 + ch] = c.middle;  // entries 99, 100, 101: 0, m, 0
    p[0] = 9;                                                   // the end entries stay as they are
    p[3] = 63;
    p[3 * 255 + 2] = 40;
    p[3 * 254 + 2] = 63;
    state.currentPalette = p;
    c.pass();
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(state.currentPalette[3 * 100 + ch], c.want);
    EXPECT_EQ(state.currentPalette[0], 9);
    EXPECT_EQ(state.currentPalette[3 * 255 + 2], 40);
    EXPECT_EQ(loads(), 1u);
    EXPECT_EQ(machine().dac, state.currentPalette);
  }
}

TEST_F(PaletteTest, RandomPaletteIsACyclicGradientThroughSixteenDrawnKeys) {
  // The expected keys are drawn first from a fixed seed, which is then set again so that
  // randomPalette() sees the same sequence. The draw order matters: key by key, red, green, blue.
  state.randomState = 12345;
  int keys[16][3];
  for (auto& k : keys)
    for (int& c : k) c = random(64);
  const uint32_t after = state.randomState;
  state.randomState = 12345;

  randomPalette();
  EXPECT_EQ(state.randomState, after);  // exactly the 48 draws
  for (int e = 0; e < 256; ++e) {
    const int s = e / 16, j = e % 16;
    for (int c = 0; c < 3; ++c) {
      // The modulo closes the cycle: entries 240 to 255 run from key 15 back towards key 0.
      const int from = keys[s][c], to = keys[(s + 1) % 16][c];
      // The offset from the key is rounded, halves away from zero: at j = 8, 10 to 15 gives 10 + 3
      // = 13, and 15 to 10 gives 15 - 3 = 12.
      const long want = from + std::lround(j * (to - from) / 16.0);
      EXPECT_EQ(state.currentPalette[3 * e + c], want) << "entry " << e << " channel " << c;
    }
  }
  EXPECT_EQ(loads(), 1u);
  EXPECT_EQ(machine().dac, state.currentPalette);
}

TEST_F(PaletteTest, ShiftMovesTheBlackWhiteRampSixteenEntriesDown) {
  state.currentPalette = blackWhitePalette();
  // The shift counts bytes, so 48 moves 16 whole entries and the first 16 wrap round to the end.
  shiftPalette(48);
  const Palette& before = blackWhitePalette();
  for (int e = 0; e < 256; ++e)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(state.currentPalette[3 * e + c], before[3 * ((e + 16) % 256) + c]);
  EXPECT_EQ(state.currentPalette[3 * 32], 0);
  EXPECT_EQ(state.currentPalette[3 * 33], 1);  // the ramp now starts at 33
  EXPECT_EQ(loads(), 1u);
}

TEST_F(PaletteTest, ShiftByOneByteMisalignsTheChannels) {
  Palette p = filled(0);
  p[0] = 7;
  p[4] = 9;
  state.currentPalette = p;
  // Byte 0 wraps to 767 and byte 4, a green, lands on byte 3, a red. A further 767 completes the
  // turn of 768 bytes and restores the palette.
  shiftPalette(1);
  EXPECT_EQ(state.currentPalette[767], 7);
  EXPECT_EQ(state.currentPalette[3], 9);
  shiftPalette(767);
  EXPECT_EQ(state.currentPalette, p);
}

TEST_F(PaletteTest, RadarFadeLeavesOnlyEntry254Lit) {
  Palette& radar = state.radarPalette;
  radar[3 * 254] = 0;  // as the start-up sets it
  radar[3 * 254 + 1] = 54;
  radar[3 * 254 + 2] = 12;
  state.currentPalette = vulcanoPalette();
  // Order 54 must yield the palette just written through state, not a stored black one, or entry
  // 254 would fade out as well.
  fadeToPalette(presetForOrder(54), 50);
  Palette want = filled(0);
  want[3 * 254 + 1] = 54;
  want[3 * 254 + 2] = 12;
  EXPECT_EQ(machine().dac, want);
  EXPECT_EQ(loads(), 51u);
}

}  // namespace
}  // namespace vx
