// sdl_window.cpp -- the window backend's SDL glue: shows the emulated screen in an SDL window,
// feeds the PC's clock the host's time and turns SDL's events into PC input and host commands.
// What can be said without SDL is in host/: the picture's place and the mouse's mickeys
// (picture_layout), the host's keys (host_commands), the title (window_title), the key help
// (key_help), dropped files (dropped_file); the PC meaning of a key in pc/host_keys.
//
// Drawing into the renderer is sdl_picture; Xlib beneath SDL is sdl_x11.
//
// Sections: host refresh; SDL keys; the backend (the Backend operations, the next run,
// presenting, the title, events, host commands, keys, full screen, mouse, dropped files); the
// factory.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "core/program_status.h"
#include "core/utf8.h"
#include "export/capture.h"
#include "host/dropped_file.h"
#include "host/host_commands.h"
#include "host/movie_kept.h"
#include "host/picture_layout.h"
#include "host/screen_shown.h"
#include "host/script_runner.h"
#include "host/window_title.h"
#include "pc/clock.h"
#include "pc/host_keys.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/screen.h"
#include "window/sdl_picture.h"
#include "window/sdl_x11.h"
#include "window/window_backend.h"

namespace vx {

namespace {

using Clock = std::chrono::steady_clock;
using Nanoseconds = std::chrono::nanoseconds;

// ---- Host refresh ---------------------------------------------------------------------------

// The host display's refresh slots, counted from its start without drift: slot i begins at
// i / rate s.
class RefreshSlots {
 public:
  explicit RefreshSlots(double rate) : rate_(rate), start_(Clock::now()) {}
  int64_t tickAt(Clock::time_point t) const {
    const double seconds = std::chrono::duration<double>(t - start_).count();
    return static_cast<int64_t>(std::floor(seconds * rate_));
  }
  int64_t now() const { return tickAt(Clock::now()); }

 private:
  double rate_;
  Clock::time_point start_;
};

// How long a file failure stays in the title.
constexpr std::chrono::seconds fileNoteShown{10};
// How long the closing screen stays with where the movie went, at most.
constexpr std::chrono::seconds closingScreenHeld{10};

// ---- SDL keys ---------------------------------------------------------------------------

// The neutral id of an SDL key (by position).
HostKey hostKeyOf(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
    return static_cast<HostKey>(static_cast<int>(HostKey::f1) + (sc - SDL_SCANCODE_F1));
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
    return static_cast<HostKey>(static_cast<int>(HostKey::digit1) + (sc - SDL_SCANCODE_1));
  }
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) {
    return static_cast<HostKey>(static_cast<int>(HostKey::keypad1) + (sc - SDL_SCANCODE_KP_1));
  }
  switch (sc) {
    case SDL_SCANCODE_RETURN:
      return HostKey::enter;
    case SDL_SCANCODE_KP_ENTER:
      return HostKey::keypadEnter;
    case SDL_SCANCODE_ESCAPE:
      return HostKey::escape;
    case SDL_SCANCODE_BACKSPACE:
      return HostKey::backspace;
    case SDL_SCANCODE_TAB:
      return HostKey::tab;
    case SDL_SCANCODE_HOME:
      return HostKey::home;
    case SDL_SCANCODE_UP:
      return HostKey::up;
    case SDL_SCANCODE_PAGEUP:
      return HostKey::pageUp;
    case SDL_SCANCODE_LEFT:
      return HostKey::left;
    case SDL_SCANCODE_RIGHT:
      return HostKey::right;
    case SDL_SCANCODE_END:
      return HostKey::end;
    case SDL_SCANCODE_DOWN:
      return HostKey::down;
    case SDL_SCANCODE_PAGEDOWN:
      return HostKey::pageDown;
    case SDL_SCANCODE_INSERT:
      return HostKey::insert;
    case SDL_SCANCODE_DELETE:
      return HostKey::del;
    case SDL_SCANCODE_KP_0:
      return HostKey::keypad0;
    case SDL_SCANCODE_KP_PERIOD:
      return HostKey::keypadPeriod;
    default:
      return HostKey::none;
  }
}

// SIGHUP (the terminal that started the run is gone) ends the run in order, as SIGTERM and
// SIGINT do (SDL turns those into its quit event): the next look at the events sees it.
volatile std::sig_atomic_t hangUp = 0;
void onHangUp(int) {
  hangUp = 1;
}

// ---- The backend ----------------------------------------------------------------------------

class WindowBackend final : public WindowHost {
 public:
  WindowBackend(const HostOptions& options, SDL_Window* window, SDL_Renderer* renderer)
      : options_(options),
        window_(window),
        renderer_(renderer),
        pictures_(renderer),
        time_(PcClock::unitsPerSecond(options.fps)),
        clock_(time_, PcClock::Feed::host, options.fps) {
    queryHostRefresh();
    updateTitle();
    SDL_StartTextInput();
    present(true);
  }

  ~WindowBackend() override {
    // A lost display connection takes every window-system resource with it; a call now would
    // reach a dead connection (or a graphics driver without its drawable).
    if (x11DisplayLost()) return;
    if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_StopTextInput();
    pictures_.dropTextures();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    settleX11();
    SDL_Quit();
  }

  void useScript(Script script) {
    runner_.emplace(std::move(script));
    runner_->screenshot = [this](const std::string& path) { return screenshotOfWindow(path); };
  }

  // -- Backend operations --

  void keyboardLook(bool wait) override {
    pumpEvents();
    present(false);
    Machine& m = machine();
    if (runner_) {
      if (m.keyBuffer.empty() && !m.closed && runner_->look(wait) == ScriptRunner::Look::finished) {
        m.closed = true;
      }
      return;
    }
    while (wait && m.keyBuffer.empty() && !m.closed) {
      SDL_Event event;
      if (!windowGone() && SDL_WaitEventTimeout(&event, 16)) handleEvent(event);
      pumpEvents();
      present(false);
    }
  }

  void keyConsumed() override {
    if (runner_) runner_->keyConsumed();
  }

  void frameShown() override {
    if (!machine().closed) clock_.paceFrame();
    pumpEvents();
    present(false);
  }

  // The PC's clock on the host's time: a read while no retrace is due sleeps until the next one
  // instead of letting the program spin.
  bool inRetrace() override {
    if (machine().closed) return clock_.idleRead();  // nobody watches, nothing to wait for
    switch (clock_.readRetrace()) {
      case PcClock::Read::begins:
        present(false);  // a DAC change shows from this retrace on
        return true;
      case PcClock::Read::waited:
        pumpEvents();
        return false;
      case PcClock::Read::over:
        return false;
    }
    return false;
  }

  void programEnded() override {
    if (runner_) runner_->runPendingOutputs();
    present(true);
    if (capture_.active()) toggleCapture();
    holdClosingScreen();
  }

  // -- The next run --

  std::optional<std::vector<std::string>> nextRun() override {
    if (!dropped_ || windowGone()) return std::nullopt;
    std::vector<std::string> args{options_.programArgs.empty() ? "vortanex"
                                                               : options_.programArgs[0]};
    args.insert(args.end(), dropped_->begin(), dropped_->end());
    dropped_.reset();
    fileNotesSeen_ = 0;  // the next run counts its own
    shown_ = Shown{};
    pictures_.dropTextures();  // the next run's change counters start again
    redraw_ = true;
    return args;
  }

 private:
  // -- Presenting --

  using Shown = ScreenShown;

  Shown wanted() const { return screenShownAt(machine(), clock_.tick()); }

  // Shows what changed, at most once per refresh of the host display: the program's own pace
  // never waits for the host's. force: now, whatever the host refresh.
  void present(bool force) {
    if (windowGone()) return;
    const Shown want = wanted();
    if (!force && !redraw_ && want == shown_) return;
    const Clock::time_point start = Clock::now();
    const int64_t slot = hostRefresh_.tickAt(start);
    if (!force && (slot == lastPresentSlot_ || start < quietUntil_)) return;
    draw(want);
    checkX11Connection();
    if (windowGone()) return;
    SDL_RenderPresent(renderer_);
    lastPresentSlot_ = slot;
    // On a slow display (a remote or virtual one) presenting takes at most half of the time.
    const Clock::time_point end = Clock::now();
    quietUntil_ = end + (end - start);
  }

  // Renders the emulated screen into the window's back buffer, and the key help over it when it
  // is shown and wanted (a screenshot of the window never holds it).
  void draw(const Shown& want, bool withKeyHelp = true) {
    shown_ = want;
    if (capture_.active()) capture_.screenChanged(captureClock());
    redraw_ = false;
    const Area area = pictures_.draw(want, options_.aspect, options_.integerScaling,
                                     withKeyHelp && keyHelpShown_);
    if (area.w > 0) picture_ = area;
  }

  // The script's screenshot: what the window shows, read back from the renderer.
  bool screenshotOfWindow(const std::string& path) {
    if (windowGone()) return false;
    draw(wanted(), false);
    RgbImage image;
    const bool read = pictures_.readBack(image);
    checkX11Connection();
    if (!windowGone()) SDL_RenderPresent(renderer_);
    lastPresentSlot_ = hostRefresh_.now();
    redraw_ = keyHelpShown_;  // the help comes back with the next picture
    return read && writePng(path, image);
  }

  void queryHostRefresh() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    int rate = retraceHz;  // a display that does not say (Xvfb, some remote ones): the PC's own
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
      rate = mode.refresh_rate;
    }
    hostRefresh_ = RefreshSlots(static_cast<double>(rate));
    lastPresentSlot_ = -1;
  }

  // -- The end of a run --

  // One who started the run from the menu has no terminal: the closing screen stays for a while
  // with where the movie went, until a key or a click. Not after a script, a close, a signal or
  // a drop, which end the run at once, nor after a run that made no movie.
  void holdClosingScreen() {
    if (runner_ || windowGone() || machine().closed || dropped_ || hangUp != 0) return;
    char folder[4096];
    const std::string line =
        movieKeptLine(programStatus(), ::getcwd(folder, sizeof folder) ? folder : "");
    if (line.empty()) return;
    pictures_.setNote(line + " - any key closes");
    title_ = "VORTANEX - " + line;
    SDL_SetWindowTitle(window_, title_->c_str());
    redraw_ = true;
    present(true);
    const Clock::time_point until = Clock::now() + closingScreenHeld;
    while (Clock::now() < until && !windowGone() && hangUp == 0) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, 50)) {
        if ((event.type == SDL_KEYDOWN && !event.key.repeat) || event.type == SDL_MOUSEBUTTONDOWN ||
            event.type == SDL_QUIT) {
          break;
        }
        handleEvent(event);  // a resize, an expose, a drop
        if (machine().closed || dropped_) break;
      }
      checkX11Connection();
      present(false);
    }
    pictures_.setNote("");
    title_.reset();
  }

  // -- The title --

  // A file failure the program noted goes to standard error once and into the title for a while.
  void takeFileNote() {
    const ProgramStatus& status = programStatus();
    if (status.fileNotes == fileNotesSeen_) return;
    fileNotesSeen_ = status.fileNotes;
    std::fprintf(stderr, "vortanex: %s\n", textToUtf8(status.fileNote).c_str());
    fileNote_ = status.fileNote;
    fileNoteUntil_ = Clock::now() + fileNoteShown;
  }

  void updateTitle() {
    takeFileNote();
    if (!fileNote_.empty() && Clock::now() >= fileNoteUntil_) fileNote_.clear();
    const HostTitleState host{capture_.active(), captured_, fileNote_};
    if (pictures_.keyHelpFor(programStatus().savesRecording) && keyHelpShown_) redraw_ = true;
    const std::string title = textToUtf8(windowTitle(programStatus(), host));
    if (title_ && *title_ == title) return;
    title_ = title;
    SDL_SetWindowTitle(window_, title.c_str());
  }

  // -- Events --

  // Once the window is gone (destroyed from outside, or its display), the run ends in order as
  // after closing it: a recording is saved, a capture written, the closing screen printed.
  bool windowGone() const { return x11WindowGone(); }

  void pumpEvents() {
    if (hangUp != 0) machine().closed = true;
    if (!windowGone()) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) handleEvent(event);
    }
    if (windowGone()) {
      machine().closed = true;
      return;
    }
    updateTitle();
  }

  void handleEvent(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        machine().closed = true;
        break;
      case SDL_WINDOWEVENT:
        handleWindowEvent(event.window);
        break;
      case SDL_SYSWMEVENT:
        noteX11Event(event);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        pictures_.dropTextures();
        redraw_ = true;
        break;
      case SDL_KEYDOWN:
        handleKeyDown(event.key);
        break;
      case SDL_TEXTINPUT:
        handleText(event.text.text);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        handleButton(event.button);
        break;
      case SDL_MOUSEMOTION:
        handleMotion(event.motion);
        break;
      case SDL_DROPFILE:
        handleDrop(event.drop.file);
        SDL_free(event.drop.file);
        break;
      default:
        break;
    }
  }

  void handleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_CLOSE:
        machine().closed = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        releaseMouse();
        break;
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        queryHostRefresh();
        redraw_ = true;
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED:
        redraw_ = true;
        break;
      default:
        break;
    }
  }

  // -- Host commands: the window's own keys, never passed to the program --

  // True when the key was the window's.
  bool handleHostCommand(const SDL_KeyboardEvent& key, const HostModifiers& mods) {
    const HostCommand command = hostCommandFor(hostKeyOf(key.keysym.scancode), mods);
    if (command == HostCommand::none) return false;
    if (key.repeat) return true;
    switch (command) {
      case HostCommand::fullScreen:
        toggleFullScreen();
        break;
      case HostCommand::releaseMouse:
        releaseMouse();
        break;
      case HostCommand::screenshot:
        takeScreenshot();
        break;
      case HostCommand::capture:
        toggleCapture();
        break;
      case HostCommand::keyHelp:
        keyHelpShown_ = !keyHelpShown_;
        redraw_ = true;
        break;
      case HostCommand::none:
      case HostCommand::swallowed:
        break;
    }
    return true;
  }

  // -- Screenshots and captures (Ctrl+F5, Ctrl+F7), into the current directory --

  static int64_t captureClock() {
    return std::chrono::duration_cast<Nanoseconds>(Clock::now().time_since_epoch()).count();
  }

  void takeScreenshot() {
    const Screenshot shot = saveScreenshot(".");
    const int error = errno;
    if (shot.ok) {
      std::fprintf(stderr, "vortanex: screenshot %s, %s\n", shot.rawPath.c_str(),
                   shot.fourThreePath.c_str());
    } else {
      std::fprintf(stderr, "vortanex: cannot write the screenshot %s: %s\n", shot.rawPath.c_str(),
                   std::strerror(error));
    }
  }

  void toggleCapture() {
    if (!capture_.active()) {
      if (!capture_.start(".", captureClock())) {
        std::fprintf(stderr, "vortanex: cannot write the capture %s: %s\n", capture_.path().c_str(),
                     std::strerror(errno));
        return;
      }
      std::fprintf(stderr, "vortanex: capturing %s (Ctrl+F7 stops)\n", capture_.path().c_str());
      return;
    }
    const bool ok = capture_.stop(captureClock());
    std::fprintf(stderr, ok ? "vortanex: captured %s\n" : "vortanex: cannot write %s\n",
                 capture_.path().c_str());
  }

  // -- Keys --

  void handleKeyDown(const SDL_KeyboardEvent& key) {
    const uint16_t mod = key.keysym.mod;
    const HostModifiers mods{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0,
                             (mod & KMOD_NUM) != 0};
    swallowText_ = false;
    if (handleHostCommand(key, mods)) return;
    const HostKey hostKey = hostKeyOf(key.keysym.scancode);
    // Esc closes the key help and goes no further; every other key reaches the program beneath.
    if (keyHelpShown_ && hostKey == HostKey::escape && !mods.ctrl && !mods.alt) {
      keyHelpShown_ = false;
      redraw_ = true;
      return;
    }
    if (!takesProgramInput()) return;
    // Alt+1..Alt+9 go by position, whatever the layout puts on those keys; the text event the
    // same key may bring is dropped.
    const PcKey pc = pcKeyFor(hostKey, mods);
    swallowText_ = pc.dropsText;
    pushPcKey(pc);
  }

  // Ordinary characters as the user's layout produces them, in code page 437.
  void handleText(const char* text) {
    if (swallowText_) {
      swallowText_ = false;
      return;
    }
    if (!takesProgramInput()) return;
    const SDL_Keymod mod = SDL_GetModState();
    if (!typesText((mod & KMOD_LALT) != 0, (mod & KMOD_CTRL) != 0)) return;
    const std::string_view input(text);
    size_t at = 0;
    while (at < input.size()) {
      uint32_t codePoint = 0;
      if (!decodeUtf8At(input, at, codePoint)) continue;
      if (const uint8_t character = textCharacter(codePoint)) pushKey(character);
    }
  }

  // While a script runs, it alone gives the program its input.
  bool takesProgramInput() const { return !runner_; }

  void toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    carryOutSwitch(!full);
    redraw_ = true;
  }

 public:
  // Without a window manager nobody carries out a full-screen switch: the window would keep its
  // size while SDL draws for the other one (a cropped, shifted picture). The window is then put
  // over the whole display, or back where it was, by hand, so the picture is laid out for the
  // size the window really has.
  void carryOutSwitch(bool toFull) {
    if (!x11WithoutWindowManager()) return;
    if (toFull) {
      SDL_Rect bounds{};
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) == 0) {
        x11MoveResize(window_, bounds.x, bounds.y, bounds.w, bounds.h);
      }
    } else {
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
      x11MoveResize(window_, windowed_.x, windowed_.y, windowed_.w, windowed_.h);
    }
    redraw_ = true;
  }

  // Where the window stands when it is not full screen.
  void setWindowedPlace(const SDL_Rect& place) { windowed_ = place; }

 private:
  // -- Mouse --

  static uint16_t buttonBit(uint8_t button) {
    switch (button) {
      case SDL_BUTTON_LEFT:
        return 1;
      case SDL_BUTTON_RIGHT:
        return 2;
      case SDL_BUTTON_MIDDLE:
        return 4;
      default:
        return 0;
    }
  }

  // Output pixels per logical window unit (above 1 on HiDPI screens).
  void pixelsPerUnit(double& sx, double& sy) const {
    int winW = 0;
    int winH = 0;
    int outW = 0;
    int outH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    sx = winW > 0 ? double(outW) / winW : 1.0;
    sy = winH > 0 ? double(outH) / winH : 1.0;
  }

  // A click into the graphics picture captures the mouse; that click is the window's.
  void handleButton(const SDL_MouseButtonEvent& b) {
    if (!captured_) {
      if (b.type != SDL_MOUSEBUTTONDOWN || !takesProgramInput() ||
          machine().mode != VideoMode::graphics) {
        return;
      }
      double sx = 1.0;
      double sy = 1.0;
      pixelsPerUnit(sx, sy);
      if (picture_.contains(b.x * sx, b.y * sy)) captureMouse();
      return;
    }
    const uint16_t bit = buttonBit(b.button);
    buttons_ =
        static_cast<uint16_t>(b.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit);
    mouseSetButtons(buttons_);
  }

  // 640 mickeys across the picture's width and 400 down its height, whatever its size.
  void handleMotion(const SDL_MouseMotionEvent& motion) {
    if (!captured_) return;
    double sx = 1.0;
    double sy = 1.0;
    pixelsPerUnit(sx, sy);
    // Motion comes in window units: the picture's size in them.
    const MickeyCounter::Mickeys m =
        mickeys_.move(motion.xrel, motion.yrel, picture_.w / sx, picture_.h / sy);
    if (m.x != 0 || m.y != 0) mouseAddMotion(m.x, m.y);
  }

  void captureMouse() {
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;
    captured_ = true;
    buttons_ = 0;
    mickeys_.reset();
  }

  void releaseMouse() {
    if (!captured_ || windowGone()) return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    captured_ = false;
    buttons_ = 0;
    mouseSetButtons(0);
  }

  // -- Dropped files --

  // A .MOV, .PAL or .RAW file dropped onto the window ends the run in order, as closing it would
  // (a recording is saved), and the next run starts with the file as its argument.
  void handleDrop(const char* file) {
    if (!file) return;
    const std::optional<std::vector<std::string>> args = droppedFileArguments(file);
    if (!args) {
      std::fprintf(stderr, "vortanex: %s is no .MOV, .PAL or .RAW file; it is not opened\n", file);
      return;
    }
    if (!takesProgramInput()) {
      std::fprintf(stderr, "vortanex: %s is not opened while a script runs\n", file);
      return;
    }
    dropped_ = args;
    machine().closed = true;
  }

  HostOptions options_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  PictureRenderer pictures_;
  bool keyHelpShown_ = false;
  Area picture_;  // where the picture was drawn last, in output pixels
  SDL_Rect windowed_{};
  Shown shown_;
  bool redraw_ = true;
  std::optional<std::string> title_;
  uint32_t fileNotesSeen_ = 0;
  Text fileNote_;
  Clock::time_point fileNoteUntil_{};
  std::optional<std::vector<std::string>> dropped_;  // the arguments of the next run

  HostTime time_;  // units of 1 / (70 * fps) s
  PcClock clock_;
  RefreshSlots hostRefresh_{double{retraceHz}};
  int64_t lastPresentSlot_ = -1;
  Clock::time_point quietUntil_{};

  std::optional<ScriptRunner> runner_;
  LiveCapture capture_;
  bool swallowText_ = false;
  bool captured_ = false;
  uint16_t buttons_ = 0;
  MickeyCounter mickeys_;
};

// ---- The factory ----------------------------------------------------------------------------

// Without a window the program still runs a script or exports a movie; the message says how.
void reportNoWindow(const std::string& why) {
  std::fprintf(stderr,
               "vortanex: cannot open a window: %s; without a display, use --headless --script "
               "FILE or --export OUT MOVIE\n",
               why.c_str());
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The window systems the environment offers, for SDL to try in this order. Unless the user names
// a video driver, SDL's drivers without a screen (offscreen, dummy) are never taken: a run on
// them would go on invisibly. Empty when there is no display at all.
std::string videoDrivers() {
  std::string drivers;
  if (!environment("DISPLAY").empty()) drivers = "x11";
  if (!environment("WAYLAND_DISPLAY").empty()) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

// Why SDL could not start: the display named, or SDL's own reason when the user chose a driver.
std::string noDisplayReason(bool driverChosen) {
  if (driverChosen) return SDL_GetError();
  const std::string display = environment("DISPLAY");
  if (!display.empty()) return "no display at " + display;
  return "no display at " + environment("WAYLAND_DISPLAY");
}

}  // namespace

std::unique_ptr<WindowHost> makeWindowBackend(const HostOptions& options, Script script,
                                              bool hasScript) {
  SDL_SetMainReady();
  // A write to a display connection that is gone would end the program by SIGPIPE before the
  // window library reports the loss; ignored, the loss is reported and the run ends in order.
  std::signal(SIGPIPE, SIG_IGN);
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  const bool driverChosen = !environment("SDL_VIDEODRIVER").empty();
  if (!driverChosen) {
    const std::string drivers = videoDrivers();
    if (drivers.empty()) {
      reportNoWindow("no display (DISPLAY is not set)");
      return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    reportNoWindow(noDisplayReason(driverChosen));
    return nullptr;
  }
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0) {
    usable = {0, 0, 0, 0};  // unknown: the window as asked
  }
  const Size first = firstWindowSize(options.scale, options.aspect, {usable.w, usable.h});
  const int w = first.w;
  const int h = first.h;
  // Hidden until the renderer is made: an accelerated renderer makes the window anew, and a
  // window shown before that would flash up and vanish at the start.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow("VORTANEX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) {
    reportNoWindow(SDL_GetError());
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 320, 200);
  SDL_Renderer* renderer = createWindowRenderer(window);
  if (!renderer) {
    reportNoWindow(SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  SDL_ShowWindow(window);
  watchX11(window);  // after the renderer, which may have made the window anew
  struct sigaction hangUpAction {};
  hangUpAction.sa_handler = onHangUp;
  sigemptyset(&hangUpAction.sa_mask);
  sigaction(SIGHUP, &hangUpAction, nullptr);
  auto backend = std::make_unique<WindowBackend>(options, window, renderer);
  SDL_Rect display{0, 0, w, h};
  SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display);
  backend->setWindowedPlace(
      {display.x + (display.w - w) / 2, display.y + (display.h - h) / 2, w, h});
  if (options.fullscreen) backend->carryOutSwitch(true);
  if (hasScript) backend->useScript(std::move(script));
  return backend;
}

}  // namespace vx
