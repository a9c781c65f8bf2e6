// show_support.cpp -- a backend around the headless one that hashes and measures shown frames.
#include "golden/show_support.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "control/startup.h"
#include "display/renderers.h"
#include "golden/golden_support.h"
#include "host/headless.h"
#include "host/script.h"
#include "pc/heap.h"
#include "pc/machine.h"
#include "state/state.h"

namespace vx::golden {

namespace {

// Built once, on the first call, and shared after that. Dividing by 3 gives the colour a byte
// belongs to, and by 4 brings it into the DAC's range of 0 to 63: byte 767 is colour 255, level
// 63.
const Palette& greyLevels() {
  static const Palette grey = [] {
    Palette p{};
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i / 3 / 4);
    return p;
  }();
  return grey;
}

// Passes each call on to the backend it owns and keeps its own record in play, which the caller
// reads after the run.
class MeasuringBackend final : public Backend {
 public:
  MeasuringBackend(std::unique_ptr<Backend> inner, uint32_t pictureEvery)
      : inner_(std::move(inner)), pictureEvery_(pictureEvery) {}
  void keyboardLook(bool wait) override { inner_->keyboardLook(wait); }
  void keyConsumed() override { inner_->keyConsumed(); }
  bool inRetrace() override { return inner_->inRetrace(); }
  void programEnded() override { inner_->programEnded(); }
  void frameShown() override {
    // The picture is recorded before the inner backend hears of the frame. The hash goes in first,
    // so the list's new size is the frame's 1-based number and the first sample falls on frame 35.
    const Machine& m = machine();
    play.frameHashes.push_back(frameHash(m));
    const auto frame = static_cast<uint32_t>(play.frameHashes.size());
    if (frame % sampleEvery == 0) {
      Palette dac{};
      std::copy(m.dac.begin(), m.dac.end(), dac.begin());
      // The views of dots are measured on the plane they are made from, its values as grey
      // levels: where the dots stand (and how deep in the stereogram) follows the values.
      const bool dots = state.currentRenderer == renderMagicPicture ||
                        state.currentRenderer == renderStarView ||
                        state.currentRenderer == renderLineView;
      play.samples.push_back({frame, dots ? pictureVarietyOf(state.workPlane, greyLevels())
                                          : pictureVarietyOf(m.frameBuffer.data(), dac)});
    }
    if (pictureEvery_ != 0 && frame % pictureEvery_ == 0) {
      std::vector<uint8_t> rgb;
      for (const uint8_t p : m.frameBuffer) {
        // Multiplying before dividing keeps the integer scaling exact at the top: 63 becomes 255,
        // and 32 becomes 129.
        for (int c = 0; c < 3; ++c)
          rgb.push_back(static_cast<uint8_t>(m.dac[3 * p + c] * 255 / 63));
      }
      play.pictures.push_back(std::move(rgb));
    }
    inner_->frameShown();
  }
  ShowPlay play;

 private:
  std::unique_ptr<Backend> inner_;
  uint32_t pictureEvery_;
};

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

// Changes the working directory and the installed backend of the whole process, so two plays must
// not overlap. A failed change of directory returns an empty ShowPlay, whose exitCode is still -1.
ShowPlay playComposed(const std::string& dir, const ComposedMovie& movie, uint32_t pictureEvery) {
  writeFile(dir + "/SHOW.MOV", movie.movie.data(), movie.movie.size());
  writeFile(dir + "/SHOW.PAL", movie.palette.data(), movie.palette.size());
  writeFile(dir + "/SHOW.RAW", movie.image.data(), movie.image.size());
  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(dir.c_str()) != 0) return {};
  // State and machine outlast a play, so without these resets one movie's leftovers could change
  // the next one's hashes.
  resetState();
  resetMachine();
  heapSetSize(defaultHeapBytes);
  // More frames than any composed movie runs: the movie's end ends the run.
  MeasuringBackend backend(makeHeadlessBackend(parseScript("frames 100000\n")), pictureEvery);
  setBackend(&backend);
  const int code = programMain({"vortanex", "SHOW.MOV", "SHOW.PAL", "SHOW.RAW"});
  backend.programEnded();
  // The backend lives on this stack frame, so its pointer is taken back before the function
  // returns.
  setBackend(nullptr);
  if (chdir(previous) != 0) return {};
  backend.play.exitCode = code;
  return backend.play;
}

// A sample that is neither flat nor noisy sets the run back to 0. Flat and noisy samples next to
// each other count as one run. Eight in a row give 8 * 35 / 70 = 4.0 seconds; no samples give 0.
double longestDullSeconds(const std::vector<ShowSample>& samples) {
  size_t run = 0, longest = 0;
  for (const ShowSample& s : samples) {
    run = looksFlat(s.variety) || looksNoisy(s.variety) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return static_cast<double>(longest * sampleEvery) / 70.0;
}

}  // namespace vx::golden
