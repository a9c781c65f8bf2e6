// clock.h -- the PC's one clock: the VGA's vertical retrace at 70 Hz and the pace of the frames,
// on one time line. Its time comes from the host (real time: a wait sleeps) or runs free (virtual
// time: a wait moves the time on at once). Every backend reads the retrace and paces its frames
// here; the backend only chooses the time.
#pragma once

#include <cstdint>

namespace vx {

inline constexpr int retraceHz = 70;

// Time in units of 1 / (70 * fps) s, counted from the clock's start: a retrace tick is fps
// units, a frame of the pace 70 units. fps 0 (frames not paced) counts in 1/70 s.
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual int64_t now() const = 0;
  // Returns at time t or later.
  virtual void waitUntil(int64_t t) = 0;
};

// Virtual time: it moves only when something waits.
class FreeTime final : public TimeSource {
 public:
  int64_t now() const override { return now_; }
  void waitUntil(int64_t t) override {
    if (t > now_) now_ = t;
  }

 private:
  int64_t now_ = 0;
};

class PcClock {
 public:
  enum class Feed {
    // Host time: a read during a tick whose retrace the program has not seen yet still sees it
    // (reads are never exactly on time), a few ticks missed while the host was busy are made up
    // for one by one, so a palette fade keeps its length, and the read after a seen retrace
    // always finds it over.
    host,
    // Free time: a retrace begins exactly at its tick; a read between ticks lets the time run to
    // the next one, and a retrace seen once is over unless the time has moved on since.
    free,
  };
  enum class Read {
    begins,  // a retrace began: the status bit is set
    over,    // the retrace just seen is over
    waited,  // none was due: the read waited for the next tick
  };

  // fps: the frame pace (0: frames are not paced).
  PcClock(TimeSource& time, Feed feed, int fps);

  static int64_t unitsPerSecond(int fps) { return int64_t{retraceHz} * (fps > 0 ? fps : 1); }
  int64_t unitsPerTick() const { return tickUnits_; }

  // Input status register, bit 3: a retrace begins at every 70 Hz tick and lasts until the
  // program has seen it once, so a wait for its start (read until clear, then until set) ends at
  // the next tick.
  Read readRetrace();
  bool inRetrace() { return readRetrace() == Read::begins; }
  // The status bit when nobody watches any more (the run is ending): it alternates at once, so
  // every wait ends.
  bool idleRead() { return idle_ = !idle_; }

  // The program has shown a frame: waits for its place in the pace. A pace far behind (a long
  // computation, a text screen) starts anew instead of bursting to catch up.
  void paceFrame();
  // The pace counts anew from now.
  void restartPace();

  int64_t now() const { return time_.now(); }
  // The 70 Hz tick the time is in.
  int64_t tick() const { return time_.now() / tickUnits_; }

 private:
  TimeSource& time_;
  Feed feed_;
  int fps_;
  int64_t tickUnits_;
  int64_t lastTick_ = -1;  // the tick of the last retrace the program has seen
  bool active_ = false;    // that retrace has been seen by the read before
  bool idle_ = false;
  int64_t paceStart_ = 0;  // the frame pace counts from here
  int64_t paced_ = 0;      // frames paced since paceStart_
};

}  // namespace vx
