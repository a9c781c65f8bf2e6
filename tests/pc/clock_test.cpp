// clock_test.cpp -- the PC's clock: retraces and the frame pace on free time and on a host's time.
#include "pc/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace vx {
namespace {

using Read = PcClock::Read;

// A host's time that the test sets; a wait jumps to its end, as a sleep would.
class SetTime final : public TimeSource {
 public:
  int64_t now() const override { return t; }
  void waitUntil(int64_t until) override {
    waits.push_back(until);
    if (until > t) t = until;
  }
  int64_t t = 0;
  std::vector<int64_t> waits;
};

// The program's wait for the start of a retrace: read until clear, then until set.
void waitForRetrace(PcClock& clock) {
  while (clock.inRetrace()) {
  }
  while (!clock.inRetrace()) {
  }
}

TEST(FreeClock, ReadsFindARetraceAtEveryTickAndRunTheTimeToTheNext) {
  FreeTime time;
  PcClock clock(time, PcClock::Feed::free, 0);
  std::vector<Read> reads;
  std::vector<int64_t> times;
  for (int i = 0; i < 7; ++i) {
    reads.push_back(clock.readRetrace());
    times.push_back(time.now());
  }
  EXPECT_EQ(reads, (std::vector<Read>{Read::begins, Read::over, Read::waited, Read::begins,
                                      Read::over, Read::waited, Read::begins}));
  EXPECT_EQ(times, (std::vector<int64_t>{0, 0, 1, 1, 1, 2, 2}));
}

// The retrace of tick 0 is in progress at the start, so the first wait ends at tick 1.
TEST(FreeClock, WaitsForARetraceEndAtSuccessiveTicks) {
  FreeTime time;
  PcClock clock(time, PcClock::Feed::free, 35);  // a tick is 35 units
  std::vector<int64_t> ends;
  for (int i = 0; i < 3; ++i) {
    waitForRetrace(clock);
    ends.push_back(clock.now());
  }
  EXPECT_EQ(ends, (std::vector<int64_t>{35, 70, 105}));
  EXPECT_EQ(clock.tick(), 3);
}

struct PacedWait {
  int fps;
  int64_t waitEnds;  // where a wait right after the first paced frame ends
};

class FreePace : public ::testing::TestWithParam<PacedWait> {};

// The first frame is due at 70 units. Paced onto a tick (fps 70, 35), that tick's retrace begins
// and ends at once, and the wait goes on to the next tick; paced between ticks (fps 30: ticks at
// 60 and 90), the wait ends at the next one.
TEST_P(FreePace, AWaitAfterAFrameEndsAtTheTickAfterIt) {
  FreeTime time;
  PcClock clock(time, PcClock::Feed::free, GetParam().fps);
  waitForRetrace(clock);
  clock.paceFrame();
  EXPECT_EQ(clock.now(), 70);
  waitForRetrace(clock);
  EXPECT_EQ(clock.now(), GetParam().waitEnds);
}

INSTANTIATE_TEST_SUITE_P(Rates, FreePace,
                         ::testing::Values(PacedWait{70, 140}, PacedWait{35, 105},
                                           PacedWait{30, 90}),
                         [](const ::testing::TestParamInfo<PacedWait>& rate) {
                           return "fps" + std::to_string(rate.param.fps);
                         });

TEST(FreeClock, APaceFarBehindStartsAnewInsteadOfBursting) {
  FreeTime time;
  PcClock clock(time, PcClock::Feed::free, 10);
  clock.paceFrame();
  clock.paceFrame();
  EXPECT_EQ(clock.now(), 140);
  // Slightly late: the pace holds, the next frame waits for its place.
  time.waitUntil(220);
  clock.paceFrame();
  EXPECT_EQ(clock.now(), 220);
  clock.paceFrame();
  EXPECT_EQ(clock.now(), 280);
  // Far behind (more than four frames): no wait now, and the pace counts from here.
  time.waitUntil(1000);
  clock.paceFrame();
  EXPECT_EQ(clock.now(), 1000);
  clock.paceFrame();
  EXPECT_EQ(clock.now(), 1070);
}

TEST(FreeClock, WithoutAPaceFramesTakeNoTime) {
  FreeTime time;
  PcClock clock(time, PcClock::Feed::free, 0);
  for (int i = 0; i < 5; ++i) clock.paceFrame();
  EXPECT_EQ(clock.now(), 0);
}

TEST(FreeClock, RestartedPaceCountsFromNow) {
  FreeTime time;
  PcClock clock(time, PcClock::Feed::free, 70);
  time.waitUntil(100);
  clock.restartPace();
  clock.paceFrame();
  EXPECT_EQ(clock.now(), 170);
}

TEST(HostClock, AReadLateInATickStillSeesItsRetraceAndTheNextReadFindsItOver) {
  SetTime time;
  PcClock clock(time, PcClock::Feed::host, 10);  // a tick is 10 units
  time.t = 7;
  EXPECT_EQ(clock.readRetrace(), Read::begins);
  EXPECT_EQ(clock.readRetrace(), Read::over);
  EXPECT_EQ(clock.readRetrace(), Read::waited);
  EXPECT_EQ(time.waits, std::vector<int64_t>{10});
  EXPECT_EQ(clock.readRetrace(), Read::begins);
  // The read right after a seen retrace finds it over even when the time has moved on.
  time.t = 25;
  EXPECT_EQ(clock.readRetrace(), Read::over);
  EXPECT_EQ(clock.readRetrace(), Read::begins);
}

TEST(HostClock, AFewMissedTicksAreMadeUpOneByOneAndALongPauseIsTakenAsItIs) {
  SetTime time;
  PcClock clock(time, PcClock::Feed::host, 1);
  ASSERT_EQ(clock.readRetrace(), Read::begins);  // tick 0
  time.t = 3;                                    // ticks 1, 2 and 3 missed so far
  std::vector<Read> reads;
  for (Read r = Read::over; r != Read::waited;) reads.push_back(r = clock.readRetrace());
  // Tick 0's retrace is over; then retraces 1, 2 and 3, each seen once, before a read waits.
  EXPECT_EQ(reads, (std::vector<Read>{Read::over, Read::begins, Read::over, Read::begins,
                                      Read::over, Read::begins, Read::over, Read::waited}));
  EXPECT_EQ(time.waits, std::vector<int64_t>{4});
  time.t = 20;  // far behind: one retrace for tick 20, then the wait for tick 21
  EXPECT_EQ(clock.readRetrace(), Read::begins);
  EXPECT_EQ(clock.readRetrace(), Read::over);
  EXPECT_EQ(clock.readRetrace(), Read::waited);
  EXPECT_EQ(time.waits.back(), 21);
}

TEST(Clock, IdleReadsAlternateWithoutTime) {
  FreeTime time;
  PcClock clock(time, PcClock::Feed::free, 0);
  EXPECT_TRUE(clock.idleRead());
  EXPECT_FALSE(clock.idleRead());
  EXPECT_TRUE(clock.idleRead());
  EXPECT_EQ(time.now(), 0);
}

}  // namespace
}  // namespace vx
