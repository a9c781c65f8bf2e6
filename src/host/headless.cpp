// headless.cpp -- the headless backend: the script gives the input, nothing is shown, nothing
// sleeps. The PC's clock runs free and the frames are not paced.
#include "host/headless.h"

#include <csignal>

#include "host/file_notes.h"
#include "pc/clock.h"
#include "script/script_runner.h"

namespace vx {

namespace {

// Set by SIGTERM, SIGINT or SIGHUP: the run ends in order at the program's next look.
volatile std::sig_atomic_t stopAsked = 0;
void onStopSignal(int) {
  stopAsked = 1;
}

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(Script script) : runner_(std::move(script)) {}

  void keyboardLook(bool wait) override {
    notes_.report();
    Machine& m = machine();
    if (stopAsked != 0) m.closed = true;  // as a closed window: no more keys from the script
    if (m.closed) return;
    if (runner_.look(wait) == ScriptRunner::Look::finished) m.closed = true;
  }
  void keyConsumed() override { runner_.keyConsumed(); }

  bool inRetrace() override { return clock_.inRetrace(); }

  void programEnded() override {
    notes_.report();
    runner_.runPendingOutputs();
  }

 private:
  FileNoteReporter notes_;
  ScriptRunner runner_;
  FreeTime time_;
  PcClock clock_{time_, PcClock::Feed::free, 0};
};

}  // namespace

void endHeadlessRunsOnSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  action.sa_flags = SA_RESETHAND;  // a second signal ends the program at once
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

std::unique_ptr<Backend> makeHeadlessBackend(Script script) {
  return std::make_unique<HeadlessBackend>(std::move(script));
}

}  // namespace vx
