// presenting_host.h -- the one host every front end that shows the program builds on (the window,
// the web page): it feeds the PC's clock, gives a script its turn at the keyboard looks, decides
// what the screen shows and when to show it again, keeps the file note and the status for the
// title, and runs the program, run after run, or the show, movie after movie. A front end supplies
// only its platform (FrontEnd): its time, a sleep to a time, a yield, a picture shown, a status
// shown, and input pushed in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/host_key_ids.h"
#include "core/program_status.h"
#include "core/types.h"
#include "host/picture_layout.h"
#include "host/program_entry.h"
#include "host/screen_shown.h"
#include "host/script.h"
#include "host/script_runner.h"
#include "host/show_run.h"
#include "host/window_title.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/pc_key_map.h"

namespace vx {

// What the host shows of the program's status: the title, and the parts a front end may show on
// their own. Given to the front end when it changes.
struct StatusShown {
  Text title;  // windowTitle: "VORTANEX - NEW.MOV - recording", "VORTANEX - show 1234: flight"
  Text line;   // statusLine: the title's parts after the program's name, "NEW.MOV - recording"
  Text movieName;
  bool recording = false;
  bool playing = false;
  bool paused = false;
  bool bufferFull = false;
  Text fileNote;  // the host's note while it is shown: the latest file failure ("" otherwise)
};

// The platform under a presenting host. Every call comes from the host, inside the program's
// turn; the front end calls the host's input operations from its own events.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // The platform's time in seconds, steady (its own origin).
  virtual double seconds() = 0;
  // Returns at `seconds()` >= t or later: the PC waits for a retrace or the frame pace.
  virtual void sleepUntil(double t) = 0;
  // Nothing for the program to do until input comes: sleeps at most `limit` seconds, less when
  // input comes first.
  virtual void sleepForInput(double limit) = 0;
  // How long the program may compute without letting the platform run (seconds); 0: the
  // platform needs no turns of its own (it is looked at in pollEvents).
  virtual double longestTurn() const { return 0.0; }
  // Lets the platform run (its events, its drawing) and comes back.
  virtual void yieldTurn() {}
  // While the clock runs free: the least time between two pictures shown at the platform's
  // turns (seconds; 0: one at every turn), for a platform whose drawing costs the run's time.
  virtual double freeRunPictureInterval() const { return 0.0; }
  // Handles the platform's pending events without waiting (a platform whose input is pushed in
  // from outside has nothing to do here).
  virtual void pollEvents() {}

  // Shows the screen of machine() as `screen` says. force: now; otherwise the front end may
  // leave it for later (its display cannot take another picture yet) and returns false.
  virtual bool show(const ScreenShown& screen, bool force) = 0;
  // The status changed (the title, the status line).
  virtual void showStatus(const StatusShown& status) = 0;
  // The program noted a file failure (once per failure).
  virtual void fileNoted(const Text&) {}
  // The run has ended and its last screen is shown.
  virtual void runEnded() {}
  // After a run: the program arguments (argv[0] first) of the next run, when the platform asks
  // for one; nothing when it is done. Not asked during a show, whose movies follow on their own.
  virtual std::optional<std::vector<std::string>> nextRun() { return std::nullopt; }
  // A movie of the show starts (show.current(), its files written), the first one too.
  virtual void showMovieStarts(const ShowRun& /*show*/) {}
};

// How one run goes.
struct RunSettings {
  // The frame pace (0: frames follow as fast as computed).
  int fps = 70;
  // The PC's clock runs free of the platform's time: waits take no time, the host presents at
  // the platform's turns (yieldTurn, presentNow) instead of in the program's.
  bool freeClock = false;
  // The heap's size for the program (0: the PC's default).
  size_t heapBytes = 0;
  // Input from a script instead of the platform (for the first run only in runAll).
  std::optional<Script> script;
  // The platform's input reaches the program (false: a run that only shows, such as a show).
  bool takesInput = true;
  // The run's text screens are shown and its closing screen printed (false: a movie of the
  // show, whose last picture stays until the next movie's first).
  bool textScreensShown = true;
};

// What every run of the program resets, in every host: the PC is powered on again, the heap
// gets its size (0: the PC's default) and the status the hosts read starts empty; the program
// gives its own state its start values.
void resetForRun(size_t heapBytes);
// One run of the program on a backend after resetForRun, and its end: the backend's
// programEnded, then the final text screen on standard output. Returns the exit code. Used by
// every host, also the headless one. printsClosingScreen false: nothing on standard output.
int runProgram(Backend& backend, const ProgramEntry& program, const std::vector<std::string>& args,
               bool printsClosingScreen = true);

// The program's end on a signal (SIGHUP, SIGTERM, ...): the run ends in order at the host's next
// look, and no other run follows.
void endRunsOnSignal(int signal);
bool endSignalled();

class PresentingHost final : public Backend {
 public:
  explicit PresentingHost(FrontEnd& frontEnd) : frontEnd_(frontEnd) {}

  // One run with these settings; returns its exit code.
  int run(const ProgramEntry& program, const std::vector<std::string>& args, RunSettings settings);
  // Runs, and then as long as the front end names a next run (and no signal ended them), the
  // next ones with the same settings and no script; returns the last exit code.
  int runAll(const ProgramEntry& program, std::vector<std::string> args, RunSettings settings);
  bool running() const { return clock_.has_value(); }

  // -- The show (ShowRun::startPlaying): the window's and the screensaver's --attract, the page's
  // show

  // Plays the show from its movie now (show.args()), then one movie after another with the same
  // settings, each run taking no input from the platform and showing no text screen (a movie's
  // last picture stays until the next one's first); the title is the show's. It goes on until
  // endShow, a signal, or a movie whose files cannot be written: then the show ends with
  // "vortanex: the show ends: WHY" on standard error, and exit code 1 where the last movie's was
  // 0. Returns the last movie's exit code.
  int runShow(const ProgramEntry& program, ShowRun& show, RunSettings settings);
  // The run ends in order, and in a show no other movie follows (Esc, a closed window, the page's
  // stop).
  void endShow();
  bool showing() const { return show_ != nullptr; }
  // Why the last show stopped on an error: its next movie could not be written ("": it did not).
  const std::string& showFailure() const { return showFailure_; }
  // Ctrl+F8: the show's movie now playing kept as files of its own in directory; the line that
  // says what was written and how to play it (or why not) goes to standard error and into the
  // title for a while (note). False, with nothing done, when no show plays.
  bool keepShowMovie(const std::string& directory);

  // -- Input, pushed in by the front end from its events (outside or inside the program's turn)

  // A key press: what it gives the PC, now in the keyboard buffer (Kind::none when it gives
  // nothing, or the program takes no input from the platform now).
  PcKey pressKey(HostKey key, HostModifiers mods);
  // A typed character (a Unicode code point) with left Alt / Ctrl held or not; true when it
  // reached the program.
  bool typeText(uint32_t codePoint, bool leftAlt, bool ctrl);
  // The mouse is the program's from now on (no button held, no motion counted), or no more.
  void mouseTaken();
  void mouseFreed();
  // Motion over a picture of pictureW x pictureH in the same units: 640 mickeys across, 400 down.
  void mouseMoved(double dx, double dy, double pictureW, double pictureH);
  void mouseButton(MouseButton button, bool down);
  // The run ends in order (a recording is saved), as after closing the window.
  void endRun();
  // While a script runs, it alone gives the program its input.
  bool takesInput() const { return running() && settings_.takesInput && !runner_; }

  // -- Presenting, also outside the program's turn

  // What the screen shows now.
  ScreenShown wanted() const;
  // Shows the latest screen now (the platform's own frame while the clock runs free).
  void presentNow() { present(true); }
  // Shows the screen when it changed (or a redraw was asked), as the program's turn would.
  void presentChanges() { present(false); }
  // The next look shows the screen again, changed or not (the front end drew over it, lost it).
  void redraw() { redraw_ = true; }
  // What the front end adds to the title.
  void setTitleNotes(bool capturing, bool mouseCaptured);
  // The host's note in the title and the status for as long as a file failure's (ten seconds of
  // the platform's time, or until the run ends), in its place: the last note made is shown.
  void note(const Text& text);
  // The script's screenshot, when the front end writes it its own way (the window reads back what
  // it shows); set before run.
  std::function<bool(const std::string& path)> scriptScreenshot;
  // Told after each script output item written.
  std::function<void(const std::string& path)> scriptOutputWritten;

  // -- Backend
  void keyboardLook(bool wait) override;
  void keyConsumed() override;
  void frameShown() override;
  bool inRetrace() override;
  void programEnded() override;

 private:
  // The PC's clock on the front end's time.
  class FrontEndTime final : public TimeSource {
   public:
    FrontEndTime(FrontEnd& frontEnd, int64_t unitsPerSecond);
    int64_t now() const override;
    void waitUntil(int64_t t) override;

   private:
    int64_t unitsAt(double seconds) const;

    FrontEnd& frontEnd_;
    double unitsPerSecond_;
    double start_;
  };

  void beginRun(RunSettings settings);
  // The show's next movie, or nothing when the show is over.
  std::optional<std::vector<std::string>> nextShowMovie();
  // The platform's events and the status, at every look of the program.
  void lookAround();
  void refreshStatus();
  void setNote(const Text& text);
  void present(bool force);
  // A free clock shows nothing in the program's turn.
  void presentInTurn() {
    if (!settings_.freeClock) present(false);
  }
  // Lets the platform run when the program has not slept for its longest turn.
  void keepPlatformRunning();
  void slept() { lastTurn_ = frontEnd_.seconds(); }
  // Seconds until the text screen's blink or cursor changes next.
  double untilScreenChanges() const;

  FrontEnd& frontEnd_;
  RunSettings settings_;
  std::optional<FrontEndTime> hostTime_;
  FreeTime freeTime_;
  std::optional<PcClock> clock_;
  std::optional<ScriptRunner> runner_;

  ScreenShown shown_;
  bool redraw_ = true;
  int framesSincePresent_ = 0;
  double lastTurn_ = 0.0;
  double lastFreePicture_ = 0.0;  // when a free run last showed a picture at a turn

  // The status last shown, and what it was made from.
  struct StatusInputs {
    Text movieName;
    bool recording = false;
    bool playing = false;
    bool paused = false;
    bool bufferFull = false;
    bool savesRecording = false;
    const char* screen = nullptr;
    uint32_t notesMade = 0;
    bool noteShown = false;
    bool capturing = false;
    bool mouseCaptured = false;
    bool operator==(const StatusInputs&) const = default;
  };
  std::optional<StatusInputs> statusShown_;
  bool capturing_ = false;
  bool mouseCaptured_ = false;
  uint32_t fileNotesSeen_ = 0;
  uint32_t notesMade_ = 0;  // in this run: the file failures, the front end's notes
  Text note_;               // the host's note while it is shown
  double noteUntil_ = 0.0;

  ShowRun* show_ = nullptr;  // while runShow plays it
  bool showEnded_ = false;   // endShow: no next movie
  std::string showFailure_;  // why the next movie could not be written ("": it could)

  uint16_t buttons_ = 0;
  MickeyCounter mickeys_;
};

}  // namespace vx
