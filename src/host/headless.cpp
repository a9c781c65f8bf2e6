// headless.cpp -- the headless backend: the script gives the input, nothing is shown, nothing
// sleeps. The retrace signal runs on a virtual clock that moves to its next edge at every read.
#include "host/headless.h"

#include "host/script_runner.h"

namespace vx {

namespace {

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(std::vector<ScriptItem> items) : runner_(std::move(items)) {}

  void keyboardLook(bool wait) override {
    if (runner_.look(wait) == ScriptRunner::Look::finished) machine().closed = true;
  }
  void keyConsumed() override { runner_.keyConsumed(); }

  // The state at the current virtual time; then the clock jumps to the next edge, so a wait
  // for the start of a retrace takes a couple of reads and one 70 Hz period.
  bool inRetrace() override {
    const bool retrace = inRetrace_;
    inRetrace_ = !inRetrace_;
    if (inRetrace_) ++retraces_;
    return retrace;
  }

  void programEnded() override { runner_.runPendingOutputs(); }

 private:
  ScriptRunner runner_;
  bool inRetrace_ = false;
  uint64_t retraces_ = 0;  // virtual time in 70 Hz periods
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(std::vector<ScriptItem> items) {
  return std::make_unique<HeadlessBackend>(std::move(items));
}

}  // namespace vx
