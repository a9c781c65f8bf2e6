// presenting_host.cpp -- the presenting host: the runs, the program's turn at the PC's waits and
// looks, presenting, the status, and the input a front end pushes in.
#include "host/presenting_host.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>

#include "core/program_end.h"
#include "host/run_folder.h"
#include "host/safe_text.h"
#include "pc/heap.h"
#include "pc/keyboard.h"
#include "pc/screen.h"

namespace vx {

namespace {

// How long the host's note (a file failure, a keep) stays in the status.
constexpr double noteSeconds = 10.0;

// A signal handler may portably write only an object of this kind. Nothing here sets it back to 0,
// so one signal ends the current run and keeps runAll from starting another.
volatile std::sig_atomic_t signalled = 0;

// Does no more than set the flag: lookAround turns it into machine().closed at the program's next
// look, outside the handler, where ordinary code may run.
void onEndSignal(int) {
  signalled = 1;
}

}  // namespace

// ---- Runs ------------------------------------------------------------------------------------

void resetForRun(size_t heapBytes) {
  resetMachine();
  heapSetSize(heapBytes != 0 ? heapBytes : defaultHeapBytes);
  programStatus() = ProgramStatus{};  // nothing of the last run's status shows before its start
}

int runProgram(Backend& backend, const ProgramEntry& program, const std::vector<std::string>& args,
               bool printsClosingScreen) {
  setBackend(&backend);
  int exitCode = 0;
  try {
    // The program may leave by returning its exit code or by throwing ProgramEnd from any depth;
    // both ways go on to the same closing steps below.
    exitCode = runInFolder(program, args);
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  }
  // Comes while the backend is still set and before the closing screen is printed, so a host can
  // write its pending script outputs and show the last picture first.
  backend.programEnded();
  if (printsClosingScreen) {
    std::fputs(finalTextScreen().c_str(), stdout);
    std::fflush(stdout);
  }
  setBackend(nullptr);
  return exitCode;
}

void endRunsOnSignal(int signal) {
  struct sigaction action {};
  // The braces above leave sa_flags at 0, so there is no SA_RESTART: a blocking system call the
  // signal interrupts can return early instead of resuming. The handler stays installed for later
  // signals.
  action.sa_handler = onEndSignal;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

bool endSignalled() {
  return signalled != 0;
}

int PresentingHost::run(const ProgramEntry& program, const std::vector<std::string>& args,
                        RunSettings settings) {
  beginRun(std::move(settings));
  present(true);  // the PC's screen from the run's start
  const int exitCode = runProgram(*this, program, args, settings_.textScreensShown);
  // An empty clock_ is what makes running() false. From here endRun, mouse and key input do
  // nothing until the next beginRun.
  clock_.reset();
  runner_.reset();
  return exitCode;
}

int PresentingHost::runAll(const ProgramEntry& program, std::vector<std::string> args,
                           RunSettings settings) {
  for (;;) {
    const int exitCode = run(program, args, settings);
    std::optional<std::vector<std::string>> next = show_ ? nextShowMovie() : frontEnd_.nextRun();
    if (!next || endSignalled()) return exitCode;
    args = std::move(*next);
    // run works on a copy of settings, so the script is still in this one after the first run and
    // would play again without the reset.
    settings.script.reset();
  }
}

int PresentingHost::runShow(const ProgramEntry& program, ShowRun& show, RunSettings settings) {
  // Only a pointer is kept, so show must outlive this call. show_ also makes runAll take its next
  // arguments from the show and refreshStatus use the show's title.
  show_ = &show;
  showEnded_ = false;
  showFailure_.clear();
  settings.takesInput = false;
  settings.textScreensShown = false;
  frontEnd_.showMovieStarts(show);
  const int exitCode = runAll(program, show.args(), std::move(settings));
  show_ = nullptr;
  return !showFailure_.empty() && exitCode == 0 ? 1 : exitCode;
}

std::optional<std::vector<std::string>> PresentingHost::nextShowMovie() {
  if (showEnded_) return std::nullopt;
  std::string error;
  std::optional<std::vector<std::string>> args = show_->nextArgs(error);
  if (!args) {
    std::fprintf(stderr, "vortanex: the show ends: %s\n", error.c_str());
    showFailure_ = error.empty() ? "the next movie cannot be written" : error;
    return std::nullopt;
  }
  frontEnd_.showMovieStarts(*show_);
  return args;
}

void PresentingHost::endShow() {
  // Set apart from endRun, which does nothing between two runs: nextShowMovie still finds the flag
  // then and names no further movie.
  showEnded_ = true;
  endRun();
}

bool PresentingHost::keepShowMovie(const std::string& directory) {
  if (!show_) return false;
  const std::string kept = show_->keep(directory);
  std::fprintf(stderr, "vortanex: %s\n", kept.c_str());
  note(kept);
  return true;
}

void PresentingHost::beginRun(RunSettings settings) {
  settings_ = std::move(settings);
  resetForRun(settings_.heapBytes);  // before the script counts its frames from the status
  const int fps = std::max(settings_.fps, 0);
  if (settings_.freeClock) {
    freeTime_ = FreeTime{};
    clock_.emplace(freeTime_, PcClock::Feed::free, fps);
  } else {
    // Made anew for each run, so that its units count from this moment. It comes before the clock,
    // which reads it.
    hostTime_.emplace(frontEnd_, PcClock::unitsPerSecond(fps));
    clock_.emplace(*hostTime_, PcClock::Feed::host, fps);
  }
  runner_.reset();
  if (settings_.script) {
    runner_.emplace(std::move(*settings_.script));
    // Moving the script out leaves the optional engaged with an emptied script, hence the explicit
    // reset.
    settings_.script.reset();
    runner_->screenshot = scriptScreenshot;
    runner_->outputWritten = scriptOutputWritten;
  }
  // The state of the last run is forgotten: redraw_ forces the first picture out even if it equals
  // the default, an empty statusShown_ forces the first status out, and fileNotesSeen_ starts at 0
  // like the fresh ProgramStatus.
  shown_ = ScreenShown{};
  redraw_ = true;
  framesSincePresent_ = 0;
  statusShown_.reset();
  fileNotesSeen_ = 0;
  notesMade_ = 0;
  note_.clear();
  buttons_ = 0;
  mickeys_.reset();
  lastTurn_ = frontEnd_.seconds();
  lastFreePicture_ = lastTurn_;
}

// ---- The program's turn ------------------------------------------------------------------------

PresentingHost::FrontEndTime::FrontEndTime(FrontEnd& frontEnd, int64_t unitsPerSecond)
    : frontEnd_(frontEnd),
      unitsPerSecond_(static_cast<double>(unitsPerSecond)),
      start_(frontEnd.seconds()) {}

int64_t PresentingHost::FrontEndTime::unitsAt(double seconds) const {
  // Whole units since the start, rounded down: with 1000 units a second and a start at 5.0, 5.2509
  // seconds gives 250, not 251.
  return static_cast<int64_t>(std::floor((seconds - start_) * unitsPerSecond_));
}

int64_t PresentingHost::FrontEndTime::now() const {
  return unitsAt(frontEnd_.seconds());
}

// The first moment that counts as t: the division may land a rounding step short of it.
void PresentingHost::FrontEndTime::waitUntil(int64_t t) {
  double at = start_ + static_cast<double>(t) / unitsPerSecond_;
  while (unitsAt(at) < t) at = std::nextafter(at, at + 1.0);
  frontEnd_.sleepUntil(at);
}

void PresentingHost::keyboardLook(bool wait) {
  // Events are handled before the buffer is examined, so a key that just arrived counts for this
  // very look.
  lookAround();
  Machine& m = machine();
  if (runner_) {
    presentInTurn();
    keepPlatformRunning();
    // The script is asked only when the program has used up its keys and the run is still open. A
    // finished script closes the run, as closing the window would.
    if (m.keyBuffer.empty() && !m.closed && runner_->look(wait) == ScriptRunner::Look::finished) {
      m.closed = true;
    }
    return;
  }
  if (!wait) {
    presentInTurn();
    keepPlatformRunning();
    return;
  }
  // Nothing to compute until a key comes: sleep, waking when the screen's blink changes.
  present(false);
  // Ends on a key or on closed, which lookAround sets after a signal; without the second test an
  // ended run would sleep on here.
  while (m.keyBuffer.empty() && !m.closed) {
    frontEnd_.sleepForInput(untilScreenChanges());
    slept();
    lookAround();
    present(false);
  }
}

void PresentingHost::keyConsumed() {
  if (runner_) runner_->keyConsumed();
}

void PresentingHost::frameShown() {
  if (settings_.freeClock) {
    // A free run neither paces nor shows a frame here. It counts it, and keepPlatformRunning shows
    // the latest one when a turn is due.
    ++framesSincePresent_;
    keepPlatformRunning();
    return;
  }
  // The picture goes out before the wait, so it stands for its frame's time. Once the run is
  // closed the pace is skipped and the program reaches its end without delay.
  present(false);
  if (!machine().closed) clock_->paceFrame();
  lookAround();
  keepPlatformRunning();  // a program slower than its pace never waits there
}

// The PC's clock on the platform's time: a read while no retrace is due sleeps until the next one
// instead of letting the program spin.
bool PresentingHost::inRetrace() {
  if (machine().closed) return clock_->idleRead();  // nobody watches, nothing to wait for
  if (settings_.freeClock) return clock_->inRetrace();
  switch (clock_->readRetrace()) {
    case PcClock::Read::begins:
      present(false);  // a DAC change shows from this retrace on
      return true;
    case PcClock::Read::waited:
      // The clock has slept, so the platform's turn starts over and its events are handled. The
      // answer is still false; the program sees the retrace at a later read.
      slept();
      lookAround();
      return false;
    case PcClock::Read::over:
      return false;
  }
  return false;
}

void PresentingHost::programEnded() {
  // Outputs the script still owes are written first, then the last screen is forced out, and only
  // then does the front end hear that the run has ended.
  if (runner_) runner_->runPendingOutputs();
  present(true);
  frontEnd_.runEnded();
}

void PresentingHost::lookAround() {
  // The status comes last, so a signal or an event handled in this look already shows in it.
  if (endSignalled()) machine().closed = true;
  frontEnd_.pollEvents();
  refreshStatus();
}

void PresentingHost::keepPlatformRunning() {
  const double turn = frontEnd_.longestTurn();
  if (turn <= 0.0) return;
  const double now = frontEnd_.seconds();
  if (now - lastTurn_ < turn) return;
  // Pictures have their own, possibly longer interval: with turns of 0.02 s and an interval of 0.1
  // s the platform runs up to fifty times a second but gets at most ten pictures. Without a new
  // frame none is drawn.
  if (settings_.freeClock && framesSincePresent_ > 0) {
    if (now - lastFreePicture_ >= frontEnd_.freeRunPictureInterval()) {
      present(true);
      framesSincePresent_ = 0;
      lastFreePicture_ = now;
    }
  }
  frontEnd_.yieldTurn();
  // Taken after the yield, so the time the platform used does not count against the program's next
  // turn.
  slept();
}

double PresentingHost::untilScreenChanges() const {
  const int64_t step = machine().typingLine ? cursorRetraces : blinkRetraces;
  // The next multiple of step strictly after the current tick: with a step of 16, tick 37 gives
  // 48, and tick 48 gives 64. In clock units, it less the time now is what remains to sleep.
  const int64_t wake = (clock_->tick() / step + 1) * step * clock_->unitsPerTick();
  return static_cast<double>(wake - clock_->now()) /
         static_cast<double>(PcClock::unitsPerSecond(std::max(settings_.fps, 0)));
}

// ---- Presenting and the status ------------------------------------------------------------------

ScreenShown PresentingHost::wanted() const {
  // Between runs there is no clock, so the blink is taken at tick 0.
  return screenShownAt(machine(), clock_ ? clock_->tick() : 0);
}

void PresentingHost::present(bool force) {
  const ScreenShown want = wanted();
  // Comes before the force test: a hidden text screen is not shown even when forced, and the
  // picture before it stays.
  if (!settings_.textScreensShown && want.mode == VideoMode::text) return;
  if (!force && !redraw_ && want == shown_) return;
  // When the front end puts the picture off, shown_ and redraw_ keep their values, so the next
  // look tries again.
  if (!frontEnd_.show(want, force)) return;
  shown_ = want;
  redraw_ = false;
}

void PresentingHost::setTitleNotes(bool capturing, bool mouseCaptured) {
  capturing_ = capturing;
  mouseCaptured_ = mouseCaptured;
  // Between runs the two flags are only remembered; the first refresh of the next run shows them.
  if (running()) refreshStatus();
}

void PresentingHost::note(const Text& text) {
  setNote(text);
  if (running()) refreshStatus();
}

void PresentingHost::setNote(const Text& text) {
  // StatusInputs holds this count and not the note's text, so a new note that replaces one still
  // showing is seen as a change only through it.
  ++notesMade_;
  note_ = text;
  noteUntil_ = frontEnd_.seconds() + noteSeconds;
}

// A file failure the program noted is told to the front end once and stays in the status for a
// while, as the host's note.
void PresentingHost::refreshStatus() {
  const ProgramStatus& status = programStatus();
  if (status.fileNotes != fileNotesSeen_) {
    fileNotesSeen_ = status.fileNotes;
    // Standard error in every host, the name's control characters escaped.
    std::fprintf(stderr, "vortanex: %s\n", escapedText(textToUtf8(status.fileNote)).c_str());
    frontEnd_.fileNoted(status.fileNote);
    // setNote rather than note, which would call this method again; the code below shows the new
    // note anyway.
    setNote(status.fileNote);
  }
  // A note expires only when a look comes here after its time. The emptied note changes noteShown,
  // which sends the status out without it.
  if (!note_.empty() && frontEnd_.seconds() >= noteUntil_) note_.clear();
  const StatusInputs inputs{status.movieName, status.recording,  status.playing,
                            status.paused,    status.bufferFull, status.savesRecording,
                            status.screen,    notesMade_,        !note_.empty(),
                            capturing_,       mouseCaptured_};
  // Keeps the front end from being called at every look. screen is compared as a pointer, so equal
  // text at another address merely sends the status once more.
  if (statusShown_ == inputs) return;
  statusShown_ = inputs;
  StatusShown shown;
  // UTF-8 without a raw control character, which textToUtf8 leaves as it is.
  const HostTitleState titleState{capturing_, mouseCaptured_, note_};
  shown.title =
      show_ ? titleText(showTitle(show_->title(), note_)) : windowTitleText(status, titleState);
  shown.line = statusLineText(status, titleState);
  shown.movieName = status.movieName;
  shown.recording = status.recording;
  shown.playing = status.playing;
  shown.paused = status.paused;
  shown.bufferFull = status.bufferFull;
  shown.fileNote = note_;
  frontEnd_.showStatus(shown);
}

// ---- Input
// ---------------------------------------------------------------------------------------

PcKey PresentingHost::pressKey(HostKey key, HostModifiers mods) {
  if (!takesInput()) return {};
  const PcKey pc = pcKeyFor(key, mods);
  pushPcKey(pc);
  return pc;
}

bool PresentingHost::typeText(uint32_t codePoint, bool leftAlt, bool ctrl) {
  if (!takesInput() || !typesText(leftAlt, ctrl)) return false;
  // 0 stands for a character the program cannot be given; the caller learns by false that nothing
  // was pushed.
  const uint8_t character = textCharacter(codePoint);
  if (character == 0) return false;
  pushKey(character);
  return true;
}

void PresentingHost::mouseTaken() {
  buttons_ = 0;
  mickeys_.reset();
}

void PresentingHost::mouseFreed() {
  buttons_ = 0;
  // The PC is told that no button is held, since the release of one still down may never reach the
  // host once the mouse is free.
  if (running()) mouseSetButtons(0);
}

void PresentingHost::mouseMoved(double dx, double dy, double pictureW, double pictureH) {
  if (!takesInput()) return;
  const MickeyCounter::Mickeys m = mickeys_.move(dx, dy, pictureW, pictureH);
  // Slow motion may not fill a mickey: on a picture 1280 wide one pixel is half of one, so the
  // first move passes nothing on and the second passes 1.
  if (m.x != 0 || m.y != 0) mouseAddMotion(m.x, m.y);
}

void PresentingHost::mouseButton(MouseButton button, bool down) {
  if (!takesInput()) return;
  const auto bit = static_cast<uint16_t>(button);
  // The PC takes the state of all buttons at once, so each change is merged into the held ones:
  // with bits 1 and 2, pressing both gives 3 and releasing the first leaves 2.
  buttons_ = static_cast<uint16_t>(down ? buttons_ | bit : buttons_ & ~bit);
  mouseSetButtons(buttons_);
}

void PresentingHost::endRun() {
  // Only asks for the end: the waits in keyboardLook, frameShown and inRetrace stop holding the
  // program, which then finishes on its own.
  if (running()) machine().closed = true;
}

}  // namespace vx
