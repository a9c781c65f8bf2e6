// export_timeline_test.cpp -- the export backend's record of what the screen showed: frames at
// the chosen pace, DAC loads one per 70 Hz retrace, and the ends of an export.
#include "export_anim/export_timeline.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/dac_recorder.h"
#include "display/palette.h"
#include "display/presets.h"
#include "pc/keyboard.h"
#include "pc/vga.h"
#include "state/state.h"
#include "test_support.h"

namespace vx {
namespace {

struct Recorded {
  Picture picture;
  int64_t start;
  int64_t end;
};

class RecordingSink final : public PictureSink {
 public:
  bool add(const Picture& picture, int64_t start, int64_t end) override {
    stretches.push_back({picture, start, end});
    return true;
  }
  bool finish() override { return true; }
  void abort() override {}
  std::vector<Recorded> stretches;
};

class ExportTimelineTest : public testing::ProgramTest {
 protected:
  void start(int fps, ExportLimits limits = {}) {
    fps_ = fps;
    backend_ = std::make_unique<ExportBackend>(fps, sink_, std::move(limits));
    setBackend(backend_.get());
    setMode13h();
  }
  // Shows a picture whose every pixel is value.
  void showFrame(uint8_t value) {
    std::vector<uint8_t> plane(64000, value);
    writeFrameBuffer(plane.data());
  }
  double seconds(int64_t units) const {
    return static_cast<double>(units) / static_cast<double>(ExportBackend::unitsPerSecond(fps_));
  }
  int64_t ticks(int64_t units) const { return units / fps_; }  // at 70 Hz

  int fps_ = 70;
  RecordingSink sink_;
  std::unique_ptr<ExportBackend> backend_;
};

TEST_F(ExportTimelineTest, FramesLastOneFrameOfThePace) {
  for (const int fps : {70, 35, 20, 140}) {
    sink_.stretches.clear();
    resetMachine();
    start(fps);
    for (uint8_t k = 1; k <= 3; ++k) showFrame(k);
    backend_->stop();
    ASSERT_EQ(sink_.stretches.size(), 3u) << "fps " << fps;
    for (size_t k = 0; k < 3; ++k) {
      const Recorded& r = sink_.stretches[k];
      EXPECT_DOUBLE_EQ(seconds(r.start), static_cast<double>(k) / fps) << "fps " << fps;
      EXPECT_DOUBLE_EQ(seconds(r.end), static_cast<double>(k + 1) / fps) << "fps " << fps;
      EXPECT_EQ(r.picture.pixels, std::vector<uint8_t>(64000, static_cast<uint8_t>(k + 1)));
    }
    EXPECT_DOUBLE_EQ(seconds(backend_->duration()), 3.0 / fps);
  }
}

TEST_F(ExportTimelineTest, FadeShowsEachLoadForOneRetrace) {
  // The loads of the fade, as a plain recorder of the retraces sees them.
  testing::DacRecorder recorder;
  setBackend(&recorder);
  state.currentPalette = vulcanoPalette();
  loadPalette(state.currentPalette);
  fadeToPalette(neonPalette(), 50);
  const std::vector<std::array<uint8_t, 768>> loads(recorder.dacAtRetrace.begin() + 2,
                                                    recorder.dacAtRetrace.end());
  ASSERT_EQ(loads.size(), 50u);  // loads 1..50; the 51st is the target

  resetMachine();
  start(70);
  state.currentPalette = vulcanoPalette();
  loadPalette(state.currentPalette);
  showFrame(1);
  fadeToPalette(neonPalette(), 50);
  showFrame(2);
  backend_->stop();

  // The frame keeps its colours until the next retrace; each load shows for one retrace; the
  // next frame comes with the target colours in the retrace of the last load.
  ASSERT_EQ(sink_.stretches.size(), 52u);
  EXPECT_EQ(ticks(sink_.stretches[0].end), 1);
  EXPECT_EQ(sink_.stretches[0].picture.colours, coloursOfDac(vulcanoPalette().data()));
  for (size_t i = 1; i <= 50; ++i) {
    const Recorded& r = sink_.stretches[i];
    EXPECT_EQ(ticks(r.start), static_cast<int64_t>(i)) << "load " << i;
    EXPECT_EQ(ticks(r.end), static_cast<int64_t>(i + 1)) << "load " << i;
    EXPECT_EQ(r.picture.pixels[0], 1);
    EXPECT_EQ(r.picture.colours, coloursOfDac(loads[i - 1].data())) << "load " << i;
  }
  const Recorded& after = sink_.stretches[51];
  EXPECT_EQ(ticks(after.start), 51);
  EXPECT_EQ(after.picture.pixels[0], 2);
  EXPECT_EQ(after.picture.colours, coloursOfDac(neonPalette().data()));
}

TEST_F(ExportTimelineTest, PaletteLoadInEveryFrameKeepsThePace) {
  start(70);
  const std::array<const Palette*, 3> palettes = {&vulcanoPalette(), &neonPalette(),
                                                  &chromPalette()};
  for (uint8_t k = 0; k < 3; ++k) {
    loadPalette(*palettes[k]);
    showFrame(k);
  }
  backend_->stop();
  ASSERT_EQ(sink_.stretches.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(ticks(sink_.stretches[k].start), static_cast<int64_t>(k));
    EXPECT_EQ(sink_.stretches[k].picture.colours, coloursOfDac(palettes[k]->data()));
  }
}

struct RestartCase {
  uint32_t maxFrames;
  std::vector<int> framesBeforeEachRestart;  // frames shown, then a restart, in turn
  bool ends;
};

TEST_F(ExportTimelineTest, RestartEndsOnePassUnlessAFrameLimitRunsOn) {
  const std::vector<RestartCase> cases = {
      {0, {3}, true},        // one pass of a loop movie
      {100, {3}, false},     // the limit plays on through the restart
      {100, {3, 2}, false},  // and through the next
      {100, {3, 0}, true},   // a pass without frames would never reach the limit
      {100, {0}, true},      // nor a loop that never shows one
  };
  for (const RestartCase& c : cases) {
    resetMachine();
    sink_.stretches.clear();
    ProgramStatus status;
    ExportLimits limits;
    limits.maxFrames = c.maxFrames;
    limits.status = &status;
    start(70, limits);
    int shown = 0;
    for (const int frames : c.framesBeforeEachRestart) {
      for (int k = 0; k < frames; ++k) showFrame(static_cast<uint8_t>(++shown));
      ++status.passesOver;
      keyPressed();
    }
    EXPECT_EQ(machine().closed, c.ends) << "limit " << c.maxFrames;
    if (c.ends) {
      EXPECT_TRUE(keyPressed());
      EXPECT_EQ(readKey(), keyEsc);
      showFrame(99);  // nothing after the end is recorded
      backend_->stop();
      EXPECT_EQ(sink_.stretches.size(), static_cast<size_t>(shown));
    }
  }
}

TEST_F(ExportTimelineTest, FrameLimitEndsAfterItsFrames) {
  ExportLimits limits;
  limits.maxFrames = 3;
  start(70, limits);
  for (uint8_t k = 1; k <= 5; ++k) showFrame(k);
  backend_->stop();
  EXPECT_TRUE(machine().closed);
  ASSERT_EQ(sink_.stretches.size(), 3u);
  EXPECT_EQ(sink_.stretches.back().picture.pixels[0], 3);
  EXPECT_EQ(backend_->framesShown(), 3u);
}

TEST_F(ExportTimelineTest, AKeyWaitEndsTheExport) {
  start(70);
  showFrame(1);
  EXPECT_THROW(readKey(), WindowClosed);
  showFrame(2);
  backend_->stop();
  ASSERT_EQ(sink_.stretches.size(), 1u);
  EXPECT_EQ(sink_.stretches[0].picture.pixels[0], 1);
}

}  // namespace
}  // namespace vx
