// headless.cpp -- the headless backend: the script gives the input, nothing is shown, nothing
// sleeps. The PC's clock runs free and the frames are not paced.
#include "host/headless.h"

#include "host/script_runner.h"
#include "pc/clock.h"

namespace vx {

namespace {

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(Script script) : runner_(std::move(script)) {}

  void keyboardLook(bool wait) override {
    if (runner_.look(wait) == ScriptRunner::Look::finished) machine().closed = true;
  }
  void keyConsumed() override { runner_.keyConsumed(); }

  bool inRetrace() override { return clock_.inRetrace(); }

  void programEnded() override { runner_.runPendingOutputs(); }

 private:
  ScriptRunner runner_;
  FreeTime time_;
  PcClock clock_{time_, PcClock::Feed::free, 0};
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(Script script) {
  return std::make_unique<HeadlessBackend>(std::move(script));
}

}  // namespace vx
