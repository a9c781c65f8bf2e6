// export_timeline.h -- what the screen showed over time during an export run, and the backend
// that records it. Time is the PC's clock running free: the frames are paced as in the window
// (--fps), the vertical retrace ticks at 70 Hz, and a DAC load shows from the retrace that began
// it.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/program_status.h"
#include "export_anim/export_picture.h"
#include "pc/clock.h"
#include "pc/machine.h"

namespace vx {

// Receives the screen's history as consecutive stretches: picture shown from start to end, in
// units of 1 / unitsPerSecond s counted from the first frame shown.
class PictureSink {
 public:
  virtual ~PictureSink() = default;
  // false: the output failed; the export ends.
  virtual bool add(const Picture& picture, int64_t start, int64_t end) = 0;
  // After the last stretch: completes the output under its name. false: it failed.
  virtual bool finish() = 0;
  // The export ends without a result: nothing is left under the output's name.
  virtual void abort() = 0;
  // Seconds spent in the encoder so far.
  virtual double encodingSeconds() const { return 0.0; }
  // Pictures written so far (GIF frames, video frames, PNG files).
  virtual uint64_t picturesWritten() const { return 0; }
  // After a failure: what went wrong, for the error line ("" when not known).
  virtual std::string failure() const { return {}; }
};

// Turns stretches into samples on a grid: sample j is the picture shown at time
// j * stepNum / stepDen units. The callback gets each sample with its index.
class GridSampler {
 public:
  using Sample = std::function<bool(const Picture& picture, int64_t index)>;
  GridSampler(int64_t stepNum, int64_t stepDen, int64_t unitsPerSecond, Sample sample)
      : stepNum_(stepNum),
        stepDen_(stepDen),
        unitsPerSecond_(unitsPerSecond),
        sample_(std::move(sample)) {}
  bool add(const Picture& picture, int64_t start, int64_t end);
  // The number of grid points before time `end` (units).
  int64_t pointsBefore(int64_t end) const;
  // The time of grid point j in centiseconds, rounded half up.
  int64_t pointCentiseconds(int64_t j) const;

 private:
  int64_t stepNum_;
  int64_t stepDen_;
  int64_t unitsPerSecond_;
  Sample sample_;
  int64_t next_ = 0;
};

// Time t (units of 1 / unitsPerSecond s) in centiseconds, rounded half up.
int64_t centiseconds(int64_t t, int64_t unitsPerSecond);
// How many frames of a run at fps frames a second one GIF picture spans: the smallest count that
// keeps every delay at 2 cs or more (browsers slow shorter delays down to 10 cs).
int gifFramesPerPicture(int fps);

struct ExportLimits {
  // The excerpt: the record begins when the run's frame fromFrame (counted from 0) is shown, and
  // ends after maxFrames frames from there (0: no limit).
  uint32_t fromFrame = 0;
  uint32_t maxFrames = 0;
  // The record ends at this length, in units (0: no limit).
  int64_t maxUnits = 0;
  // The program's status: the first pass of the movie over ends the export (passesOver), and
  // so does the first substitute create, wherever the movie stands (handOvers: a create loop at
  // the movie's first pair runs without waiting for a key).
  const ProgramStatus* status = nullptr;
  // Set (to the signal's number) when the user interrupts the export: the run ends at the next
  // key test, and nothing is written.
  const volatile std::sig_atomic_t* interrupt = nullptr;
  // Key waits before the first frame that are answered with F1, the key that continues after a
  // file error prompt (a movie cut at the buffer's size); any other wait ends the export.
  uint32_t promptsToContinue = 0;
  std::function<void(uint32_t framesShown)> progress;
};

class ExportBackend final : public Backend {
 public:
  // fps: the frame pace (1..10000). The sink gets units of 1 / (70 * fps) s.
  ExportBackend(int fps, PictureSink& sink, ExportLimits limits);
  static int64_t unitsPerSecond(int fps) { return PcClock::unitsPerSecond(fps); }

  void keyboardLook(bool wait) override;
  void frameShown() override;
  bool inRetrace() override;
  void programEnded() override { stop(); }
  // Another run of the program follows on the same time line (a show's next movie): what the PC
  // shows until its first frame (the reset DAC, the start-up's loads) is not recorded, and its
  // passes are counted anew.
  void nextRun();

  // Ends the recording: the last picture gets one frame's time. Idempotent.
  void stop();
  bool failed() const { return failed_; }
  // The export ended at a wait for a key (nobody types during an export).
  bool endedAtKeyWait() const { return endedAtKeyWait_; }
  // Frames in the record (those of the excerpt).
  uint32_t framesShown() const { return framesShown_; }
  // The length of what was recorded, in units.
  int64_t duration() const { return duration_; }

 private:
  void snapshot(int64_t time, bool withFrame);
  void flushPending(int64_t end);
  void endRun();

  FreeTime time_;  // units of 1 / (70 * fps) s
  PcClock clock_;
  PictureSink& sink_;
  ExportLimits limits_;
  uint32_t restartsSeen_ = 0;
  uint32_t framesAtRestart_ = 0;

  int64_t lastLoadTime_ = 0;  // when the latest retrace began: a DAC load shows from then

  bool started_ = false;     // the first frame has been shown: time 0 of the export
  bool runStarted_ = false;  // this run has shown its first frame
  bool ended_ = false;
  bool failed_ = false;
  bool endedAtKeyWait_ = false;
  bool restoringAfterPrompt_ = false;  // a prompt was answered; its picture comes back next
  int64_t origin_ = 0;
  std::array<uint8_t, 64000> lastFrame_{};
  bool havePending_ = false;
  int64_t pendingTime_ = 0;
  std::array<uint8_t, 64000> pendingFrame_{};
  std::array<uint8_t, 768> pendingDac_{};
  uint64_t seenDacVersion_ = 0;
  uint32_t framesRun_ = 0;  // frames the run has shown, the excerpt's and those before it
  uint32_t framesShown_ = 0;
  int64_t duration_ = 0;
};

}  // namespace vx
