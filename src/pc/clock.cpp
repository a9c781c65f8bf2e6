// clock.cpp -- the retrace and the frame pace on a host's time or on free time.
#include "pc/clock.h"

#include <algorithm>

namespace vx {

namespace {

constexpr int64_t unitsPerFrame = retraceHz;  // a frame at fps is 70 units of 1 / (70 * fps) s
constexpr int64_t paceRestartFrames = 4;
constexpr int64_t maxHostCatchUp = 3;  // ticks a host may have missed that are still shown

}  // namespace

PcClock::PcClock(TimeSource& time, Feed feed, int fps)
    : time_(time), feed_(feed), fps_(fps), tickUnits_(fps > 0 ? fps : 1) {}

PcClock::Read PcClock::readRetrace() {
  const int64_t now = time_.now();
  if (active_) {
    active_ = false;
    if (feed_ == Feed::host || now == lastTick_ * tickUnits_) return Read::over;
  }
  const int64_t tick = now / tickUnits_;
  if (feed_ == Feed::host) {
    if (tick > lastTick_) {
      lastTick_ = tick - lastTick_ <= maxHostCatchUp ? lastTick_ + 1 : tick;
      active_ = true;
      return Read::begins;
    }
  } else if (now % tickUnits_ == 0 && tick > lastTick_) {
    lastTick_ = tick;
    active_ = true;
    return Read::begins;
  }
  // None in progress: the time runs to the next tick (after the host's catch-up, that is the
  // tick after the last one seen).
  time_.waitUntil((std::max(tick, lastTick_) + 1) * tickUnits_);
  return Read::waited;
}

void PcClock::paceFrame() {
  if (fps_ <= 0) return;
  ++paced_;
  const int64_t due = paceStart_ + paced_ * unitsPerFrame;
  const int64_t now = time_.now();
  if (now < due) {
    time_.waitUntil(due);
  } else if ((now - paceStart_) / unitsPerFrame > paced_ + paceRestartFrames) {
    restartPace();
  }
}

void PcClock::restartPace() {
  paceStart_ = time_.now();
  paced_ = 0;
}

}  // namespace vx
