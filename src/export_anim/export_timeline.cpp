// export_timeline.cpp -- the export backend on the PC's clock running free, and the record of
// what the screen showed. Frames are paced at --fps as in the window. A retrace begins at every
// 70 Hz tick and lasts until the program has seen it; a status read between ticks lets the clock
// run to the next one. So a wait right after a frame paced to a tick sees that tick's retrace
// end and loads the DAC at the next, as on a real VGA: a fade's 51 loads follow the frame before
// it at one retrace each.
#include "export_anim/export_timeline.h"

#include <algorithm>

#include "pc/keyboard.h"

namespace vx {

namespace {

constexpr int64_t unitsPerFrame = retraceHz;  // one frame at fps is 70 units of 1 / (70 * fps) s

}  // namespace

bool GridSampler::add(const Picture& picture, int64_t start, int64_t end) {
  (void)start;  // stretches are consecutive: the next grid point never lies before start
  while (next_ * stepNum_ < end * stepDen_) {
    if (!sample_(picture, next_)) return false;
    ++next_;
  }
  return true;
}

int64_t GridSampler::pointsBefore(int64_t end) const {
  return (end * stepDen_ + stepNum_ - 1) / stepNum_;
}

int64_t GridSampler::pointCentiseconds(int64_t j) const {
  const int64_t den = stepDen_ * unitsPerSecond_;
  return (j * stepNum_ * 200 + den) / (2 * den);
}

int64_t centiseconds(int64_t t, int64_t unitsPerSecond) {
  return (t * 200 + unitsPerSecond) / (2 * unitsPerSecond);
}

int gifFramesPerPicture(int fps) {
  return std::max(1, (fps + 49) / 50);
}

ExportBackend::ExportBackend(int fps, PictureSink& sink, ExportLimits limits)
    : clock_(time_, PcClock::Feed::free, std::max(1, fps)),
      sink_(sink),
      limits_(std::move(limits)) {}

void ExportBackend::keyboardLook(bool wait) {
  if (ended_) {
    machine().closed = true;
    return;
  }
  restoringAfterPrompt_ = false;
  const bool interrupted = limits_.interrupt && *limits_.interrupt != 0;
  if (wait && !interrupted && framesRun_ == 0 && limits_.promptsToContinue > 0) {
    --limits_.promptsToContinue;
    pushExtendedKey(scan::f1);
    restoringAfterPrompt_ = true;
    return;
  }
  // Nobody types during an export: a wait for a key (a substitute create) ends it.
  if (wait || interrupted || (limits_.status && limits_.status->handOvers != 0)) {
    endedAtKeyWait_ = wait;
    endRun();
    return;
  }
  const uint32_t restarts = limits_.status ? limits_.status->passesOver : 0;
  if (restarts != restartsSeen_) {
    // One pass of a loop movie: it ends an excerpt under way that has no frame limit; with a
    // limit, or before the excerpt, it plays on, unless a whole pass showed nothing (a loop
    // without frames would never reach the excerpt or the limit).
    const bool emptyPass = framesRun_ == framesAtRestart_;
    restartsSeen_ = restarts;
    framesAtRestart_ = framesRun_;
    if ((limits_.maxFrames == 0 && started_) || emptyPass) endRun();
  }
}

void ExportBackend::frameShown() {
  if (ended_ || machine().mode != VideoMode::graphics) return;
  if (restoringAfterPrompt_) {
    // The picture an answered prompt puts back before the program looks at the keyboard again:
    // the prompt's own, not one of the movie's frames. The pace starts anew from here, as if the
    // run had begun now.
    restoringAfterPrompt_ = false;
    clock_.restartPace();
    return;
  }
  clock_.paceFrame();
  const bool inExcerpt = framesRun_ >= limits_.fromFrame;
  ++framesRun_;
  if (!inExcerpt) {
    snapshot(clock_.now(), false);  // not recorded: only the DAC's state is taken
    return;
  }
  snapshot(clock_.now(), true);
  ++framesShown_;
  if (limits_.progress) limits_.progress(framesShown_);
  if (limits_.maxFrames != 0 && framesShown_ >= limits_.maxFrames) endRun();
  if (limits_.maxUnits != 0 && clock_.now() - origin_ >= limits_.maxUnits) endRun();
}

void ExportBackend::nextRun() {
  runStarted_ = false;
  restartsSeen_ = 0;
  framesAtRestart_ = framesRun_;
}

bool ExportBackend::inRetrace() {
  if (ended_ || machine().closed) return clock_.idleRead();  // nothing to wait for
  if (!clock_.inRetrace()) return false;
  snapshot(clock_.now(), false);  // the load that followed the previous retrace is complete
  lastLoadTime_ = clock_.now();
  return true;
}

// Records the screen at `time`: a DAC load since the last record first (it shows from the
// retrace that began it), then with withFrame the frame buffer just written.
void ExportBackend::snapshot(int64_t time, bool withFrame) {
  const Machine& m = machine();
  if ((!started_ || !runStarted_) && !withFrame) {
    seenDacVersion_ = m.dacVersion;
    return;
  }
  // A run's first frame follows the last one of the run before, whatever its start loaded.
  const bool firstOfRun = withFrame && !runStarted_;
  if (firstOfRun) runStarted_ = true;
  auto record = [&](const uint8_t* frame, int64_t at) {
    if (havePending_ && at > pendingTime_) flushPending(at);
    std::copy_n(frame, pendingFrame_.size(), pendingFrame_.begin());
    pendingDac_ = m.dac;
    pendingTime_ = at;
    havePending_ = true;
  };
  if (started_ && !firstOfRun && m.dacVersion != seenDacVersion_) {
    record(lastFrame_.data(), std::max(lastLoadTime_, pendingTime_));
  }
  if (withFrame) {
    if (!started_) {
      started_ = true;
      origin_ = time;
    }
    lastFrame_ = m.frameBuffer;
    record(lastFrame_.data(), std::max(time, pendingTime_));
  }
  seenDacVersion_ = m.dacVersion;
}

void ExportBackend::flushPending(int64_t end) {
  if (failed_ || !havePending_) return;
  const Picture picture = pictureOfGraphics(pendingFrame_.data(), pendingDac_.data());
  if (!sink_.add(picture, pendingTime_ - origin_, end - origin_)) {
    failed_ = true;
    endRun();
  }
}

void ExportBackend::stop() {
  if (ended_) return;
  ended_ = true;
  if (!started_) return;
  if (machine().mode == VideoMode::graphics) snapshot(pendingTime_, false);
  // The last picture stays for one frame.
  const int64_t end = pendingTime_ + unitsPerFrame;
  flushPending(end);
  havePending_ = false;
  duration_ = end - origin_;
}

void ExportBackend::endRun() {
  stop();
  machine().closed = true;
}

}  // namespace vx
