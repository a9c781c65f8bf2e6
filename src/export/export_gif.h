// export_gif.h -- animated GIFs (through cgif): each picture with the colours it was shown
// with, a local colour table only where they differ from the first picture's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "export/export_files.h"
#include "export/export_timeline.h"

namespace vx {

// Writes frames into a temporary file beside path; close() gives it the name.
class GifWriter {
 public:
  explicit GifWriter(std::string path) : path_(std::move(path)) {}
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // The first picture fixes the size and the global colour table. delay in centiseconds: a GIF
  // frame holds at most 65535 (655.35 s), so a longer delay is split evenly over repeats of the
  // picture, each repeat a frame of one unchanged pixel (a piece is then over 327 s, never under
  // the 2 cs browsers keep).
  bool add(const Picture& picture, int64_t delay);
  bool close();
  void abort();
  uint64_t pictures() const { return pictures_; }
  // Why the file could not be written ("" while nothing failed).
  const std::string& failure() const { return failure_; }

 private:
  struct Gif;
  std::string path_;
  TemporaryFile temp_;
  Gif* gif_ = nullptr;
  ColourTable global_{};
  ColourTable previous_{};
  uint64_t pictures_ = 0;
  uint64_t frames_ = 0;  // in the file: pictures and their repeats
  bool failed_ = false;
  std::string failure_;

  void fail();
  bool addFrame(const Picture& picture, uint16_t delay);
};

struct GifLayout {
  int64_t stepNum = 140;  // grid step in units: one picture every stepNum / stepDen units
  int64_t stepDen = 1;
  int64_t unitsPerSecond = 4900;
  int blockWidth = 1;  // each screen pixel as a block of blockWidth x blockHeight
  int blockHeight = 1;
};

// A sink that samples the screen on the layout's grid, merges equal neighbours into one frame
// with their delays added, and writes delays from the exact times, so they add up to the whole
// length within half a centisecond. A last frame shorter than 2 cs goes to the one before.
class GifExport final : public PictureSink {
 public:
  GifExport(const std::string& path, const GifLayout& layout);
  bool add(const Picture& picture, int64_t start, int64_t end) override;
  bool finish() override;
  void abort() override { writer_.abort(); }
  double encodingSeconds() const override { return encoding_; }
  uint64_t picturesWritten() const override { return writer_.pictures(); }
  std::string failure() const override { return writer_.failure(); }

 private:
  bool sample(const Picture& picture, int64_t index);
  bool closePending(int64_t endCs);
  bool write(const Picture& picture, int64_t delay);

  GifLayout layout_;
  GifWriter writer_;
  GridSampler sampler_;
  std::optional<Picture> pending_;
  int64_t pendingStartCs_ = 0;
  std::optional<Picture> held_;
  int64_t heldDelay_ = 0;
  int64_t end_ = 0;
  double encoding_ = 0.0;
};

}  // namespace vx
