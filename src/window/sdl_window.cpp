// sdl_window.cpp -- the window front end's SDL glue on the presenting host (host/
// presenting_host): the window's time, sleep and events, its picture and title, and SDL's events
// turned into the host's input and the window's own commands. What can be said without SDL is in
// host/: the runs, the clock, what to show and when, the status (presenting_host), the picture's
// place and the mouse's mickeys (picture_layout), the host's keys (host_commands), the key help
// (key_help), dropped files (dropped_file).
//
// Drawing into the renderer is sdl_picture; Xlib beneath SDL is sdl_x11.
//
// Sections: host refresh; SDL keys; the front end (its public part: the runs, the full-screen
// switch, the platform under the host; its private part: presenting, events, host commands,
// screenshots and captures, keys, mouse, dropped files); the factory.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "core/program_status.h"
#include "core/utf8.h"
#include "export/capture.h"
#include "host/dropped_file.h"
#include "host/gallery.h"
#include "host/host_commands.h"
#include "host/movie_kept.h"
#include "host/picture_layout.h"
#include "host/png_file.h"
#include "host/presenting_host.h"
#include "host/safe_text.h"
#include "host/show_run.h"
#include "pc/screen.h"
#include "window/sdl_foreign.h"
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

// How long the closing screen stays with where the movie went, at most.
constexpr std::chrono::seconds closingScreenHeld{10};

// ---- SDL keys ---------------------------------------------------------------------------

// The SDL scancode (a key by position) of each host key, one row per key in the keys' order.
struct ScancodeKey {
  HostKey key;
  SDL_Scancode scancode;
};
constexpr ScancodeKey scancodeKeys[] = {
    {HostKey::none, SDL_SCANCODE_UNKNOWN},
    {HostKey::f1, SDL_SCANCODE_F1},
    {HostKey::f2, SDL_SCANCODE_F2},
    {HostKey::f3, SDL_SCANCODE_F3},
    {HostKey::f4, SDL_SCANCODE_F4},
    {HostKey::f5, SDL_SCANCODE_F5},
    {HostKey::f6, SDL_SCANCODE_F6},
    {HostKey::f7, SDL_SCANCODE_F7},
    {HostKey::f8, SDL_SCANCODE_F8},
    {HostKey::f9, SDL_SCANCODE_F9},
    {HostKey::f10, SDL_SCANCODE_F10},
    {HostKey::enter, SDL_SCANCODE_RETURN},
    {HostKey::keypadEnter, SDL_SCANCODE_KP_ENTER},
    {HostKey::escape, SDL_SCANCODE_ESCAPE},
    {HostKey::backspace, SDL_SCANCODE_BACKSPACE},
    {HostKey::tab, SDL_SCANCODE_TAB},
    {HostKey::home, SDL_SCANCODE_HOME},
    {HostKey::up, SDL_SCANCODE_UP},
    {HostKey::pageUp, SDL_SCANCODE_PAGEUP},
    {HostKey::left, SDL_SCANCODE_LEFT},
    {HostKey::right, SDL_SCANCODE_RIGHT},
    {HostKey::end, SDL_SCANCODE_END},
    {HostKey::down, SDL_SCANCODE_DOWN},
    {HostKey::pageDown, SDL_SCANCODE_PAGEDOWN},
    {HostKey::insert, SDL_SCANCODE_INSERT},
    {HostKey::del, SDL_SCANCODE_DELETE},
    {HostKey::keypad0, SDL_SCANCODE_KP_0},
    {HostKey::keypad1, SDL_SCANCODE_KP_1},
    {HostKey::keypad2, SDL_SCANCODE_KP_2},
    {HostKey::keypad3, SDL_SCANCODE_KP_3},
    {HostKey::keypad4, SDL_SCANCODE_KP_4},
    {HostKey::keypad5, SDL_SCANCODE_KP_5},
    {HostKey::keypad6, SDL_SCANCODE_KP_6},
    {HostKey::keypad7, SDL_SCANCODE_KP_7},
    {HostKey::keypad8, SDL_SCANCODE_KP_8},
    {HostKey::keypad9, SDL_SCANCODE_KP_9},
    {HostKey::keypadPeriod, SDL_SCANCODE_KP_PERIOD},
    {HostKey::digit1, SDL_SCANCODE_1},
    {HostKey::digit2, SDL_SCANCODE_2},
    {HostKey::digit3, SDL_SCANCODE_3},
    {HostKey::digit4, SDL_SCANCODE_4},
    {HostKey::digit5, SDL_SCANCODE_5},
    {HostKey::digit6, SDL_SCANCODE_6},
    {HostKey::digit7, SDL_SCANCODE_7},
    {HostKey::digit8, SDL_SCANCODE_8},
    {HostKey::digit9, SDL_SCANCODE_9},
};

constexpr bool scancodesInKeyOrder() {
  for (size_t i = 0; i < std::size(scancodeKeys); ++i) {
    if (static_cast<size_t>(scancodeKeys[i].key) != i) return false;
  }
  return std::size(scancodeKeys) == std::size(hostKeyNames);
}
static_assert(scancodesInKeyOrder(), "one scancode row per host key, in the keys' order");

// The neutral id of an SDL key (by position); none for a key the host has no id for.
HostKey hostKeyOf(SDL_Scancode sc) {
  for (const ScancodeKey& row : scancodeKeys) {
    if (row.key != HostKey::none && row.scancode == sc) return row.key;
  }
  return HostKey::none;
}

// ---- The front end -------------------------------------------------------------------------

double steadySeconds() {
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

class WindowFrontEnd final : public FrontEnd {
 public:
  // foreign: the window is another program's (a screensaver's): the run only shows, the
  // window's title and input stay its owner's.
  WindowFrontEnd(const HostOptions& options, SDL_Window* window, SDL_Renderer* renderer,
                 bool foreign)
      : options_(options),
        window_(window),
        renderer_(renderer),
        pictures_(renderer),
        foreign_(foreign) {
    queryHostRefresh();
    if (!foreign_) SDL_StartTextInput();
  }

  ~WindowFrontEnd() override {
    // A lost display connection takes every window-system resource with it; a call now would
    // reach a dead connection (or a graphics driver without its drawable).
    if (x11DisplayLost()) return;
    if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (!foreign_) SDL_StopTextInput();
    pictures_.dropTextures();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    settleX11();
    SDL_Quit();
  }

  // The first run with the options' arguments (and the script), then one for each file dropped;
  // or the show, one movie after another until Esc or the window's close.
  int runAll(const ProgramEntry& program, std::optional<Script> script) {
    host_.scriptScreenshot = [this](const std::string& path) { return screenshotOfWindow(path); };
    RunSettings settings;
    settings.fps = options_.fps;
    settings.heapBytes = options_.heapBytes;
    settings.script = std::move(script);
    settings.takesInput = !foreign_;
    std::vector<std::string> args = options_.programArgs;
    if (options_.attract) {
      std::string error;
      show_ = ShowRun::start(options_.attractSeed.value_or(0), args.at(0),
                             galleryDirectoryFor(executableDirectory()), error);
      std::optional<std::vector<std::string>> first;
      if (show_) first = show_->nextArgs(error);
      if (!first) {
        std::fprintf(stderr, "vortanex: %s\n", error.c_str());
        return 1;
      }
      args = *first;
      settings.takesInput = false;
      settings.textScreensShown = false;
    }
    const int exitCode = host_.runAll(program, args, std::move(settings));
    // A show that cannot write its next movie stops on that error (said on standard error).
    return showFailed_ && exitCode == 0 ? 1 : exitCode;
  }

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
    host_.redraw();
  }

  // Where the window stands when it is not full screen.
  void setWindowedPlace(const SDL_Rect& place) { windowed_ = place; }

  // -- The platform under the presenting host --

  double seconds() override { return steadySeconds(); }

  void sleepUntil(double t) override {
    std::this_thread::sleep_until(
        Clock::time_point(std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(t))));
  }

  // Looks at the window's events at least every 16 ms, whatever the host refresh.
  void sleepForInput(double limit) override {
    if (windowGone()) return;
    const int ms = std::clamp(static_cast<int>(std::ceil(limit * 1000.0)), 1, 16);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms)) handleEvent(event);
  }

  void pollEvents() override {
    if (!windowGone()) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) handleEvent(event);
    }
    if (windowGone()) {
      host_.endRun();
      return;
    }
    if (!keptNote_.empty()) setTitle(showTitle());  // the note goes after a while
    // The key help says whether the orders go to a file.
    if (keyHelpShown_ && pictures_.keyHelpFor(programStatus().savesRecording)) host_.redraw();
  }

  // Shows the screen at most once per refresh of the host display: the program's own pace never
  // waits for the host's. force: now, whatever the host refresh.
  bool show(const ScreenShown& screen, bool force) override {
    if (windowGone()) return false;
    const Clock::time_point start = Clock::now();
    const int64_t slot = hostRefresh_.tickAt(start);
    if (!force && (slot == lastPresentSlot_ || start < quietUntil_)) return false;
    draw(screen);
    checkX11Connection();
    if (windowGone()) return true;
    SDL_RenderPresent(renderer_);
    lastPresentSlot_ = slot;
    // On a slow display (a remote or virtual one) presenting takes at most half of the time.
    const Clock::time_point end = Clock::now();
    quietUntil_ = end + (end - start);
    return true;
  }

  void showStatus(const StatusShown& status) override {
    if (windowGone()) return;
    setTitle(show_ ? showTitle() : textToUtf8(status.title));
  }

  // Another program's window keeps its own title.
  void setTitle(const std::string& title) {
    if (foreign_) return;
    if (title_ && *title_ == title) return;
    title_ = title;
    SDL_SetWindowTitle(window_, title.c_str());
  }

  void runEnded() override {
    if (capture_.active()) toggleCapture();
    holdClosingScreen();
  }

  std::optional<std::vector<std::string>> nextRun() override {
    if (show_) return nextMovie();
    if (!dropped_ || windowGone()) return std::nullopt;
    // The file may have gone while the last run ended: it is not recorded into.
    if (const std::string refusal = droppedFileRefusal(dropped_->back()); !refusal.empty()) {
      std::fprintf(stderr, "vortanex: %s\n", refusal.c_str());
      return std::nullopt;
    }
    std::vector<std::string> args{options_.programArgs.empty() ? "vortanex"
                                                               : options_.programArgs[0]};
    args.insert(args.end(), dropped_->begin(), dropped_->end());
    dropped_.reset();
    pictures_.dropTextures();  // the next run's change counters start again
    return args;
  }

 private:
  // -- Presenting --

  // Renders the emulated screen into the window's back buffer, and the key help over it when it
  // is shown and wanted (a screenshot of the window never holds it).
  void draw(const ScreenShown& screen, bool withKeyHelp = true) {
    if (capture_.active()) capture_.screenChanged(captureClock());
    const Area area = pictures_.draw(screen, options_.aspect, options_.integerScaling,
                                     withKeyHelp && keyHelpShown_);
    if (area.w > 0) picture_ = area;
  }

  // The script's screenshot: what the window shows, read back from the renderer.
  bool screenshotOfWindow(const std::string& path) {
    if (windowGone()) return false;
    draw(host_.wanted(), false);
    RgbImage image;
    const bool read = pictures_.readBack(image);
    checkX11Connection();
    if (!windowGone()) SDL_RenderPresent(renderer_);
    lastPresentSlot_ = hostRefresh_.now();
    if (keyHelpShown_) host_.redraw();  // the help comes back with the next picture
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
    if (!host_.takesInput() || windowGone() || machine().closed || dropped_ || endSignalled()) {
      return;
    }
    char folder[4096];
    const std::string line =
        movieKeptLine(programStatus(), ::getcwd(folder, sizeof folder) ? folder : "");
    if (line.empty()) return;
    pictures_.setNote(line + " - any key closes");
    title_ = "VORTANEX - " + line;
    SDL_SetWindowTitle(window_, title_->c_str());
    host_.presentNow();
    const Clock::time_point until = Clock::now() + closingScreenHeld;
    while (Clock::now() < until && !windowGone() && !endSignalled()) {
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
      host_.presentChanges();
    }
    pictures_.setNote("");
    title_.reset();
  }

  // What the window adds to the title: a capture running, the mouse taken.
  void titleNotesChanged() { host_.setTitleNotes(capture_.active(), captured_); }

  // -- Events --

  // Once the window is gone (destroyed from outside, or its display), the run ends in order as
  // after closing it: a recording is saved, a capture written, the closing screen printed.
  bool windowGone() const { return x11WindowGone(); }

  void handleEvent(const SDL_Event& event) {
    if (foreign_ && isInput(event.type)) return;
    switch (event.type) {
      case SDL_QUIT:  // the window closed, SIGTERM, SIGINT: the show ends too
        showEnded_ = true;
        host_.endRun();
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
        host_.redraw();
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

  // Keys, buttons, motion and drops: none reach the program or the window's commands in a
  // foreign window (its owner may deliver them even so).
  static bool isInput(Uint32 type) {
    return (type >= SDL_KEYDOWN && type < SDL_JOYAXISMOTION) || type == SDL_DROPFILE ||
           type == SDL_DROPTEXT;
  }

  void handleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_CLOSE:
        showEnded_ = true;
        host_.endRun();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        releaseMouse();
        break;
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        queryHostRefresh();
        host_.redraw();
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED:
        host_.redraw();
        break;
      default:
        break;
    }
  }

  // -- The show --

  std::optional<std::vector<std::string>> nextMovie() {
    if (showEnded_ || windowGone()) return std::nullopt;
    std::string error;
    std::optional<std::vector<std::string>> args = show_->nextArgs(error);
    if (!args) {
      std::fprintf(stderr, "vortanex: the show ends: %s\n", error.c_str());
      showFailed_ = true;
    }
    pictures_.dropTextures();  // the next run's change counters start again
    keptNote_.clear();
    return args;
  }

  // Ctrl+F8: the movie now playing as files of its own in the current folder.
  void keepMovie() {
    if (!show_) {
      std::fprintf(stderr, "vortanex: Ctrl+F8 keeps a movie of the show (vortanex --attract)\n");
      return;
    }
    keptNote_ = show_->keep(".");
    keptUntil_ = Clock::now() + std::chrono::seconds(10);
    std::fprintf(stderr, "vortanex: %s\n", keptNote_.c_str());
    setTitle(showTitle());
  }

  // "VORTANEX - show 1234: flight", and for a while what Ctrl+F8 kept.
  std::string showTitle() {
    if (!keptNote_.empty() && Clock::now() >= keptUntil_) keptNote_.clear();
    std::string title = "VORTANEX - " + show_->title();
    if (!keptNote_.empty()) title += " - " + keptNote_;
    return title;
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
        host_.redraw();
        break;
      case HostCommand::keepMovie:
        keepMovie();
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

  // "the screenshot vortanex-0001.png", or without a file name (none was chosen) "the screenshot".
  static std::string named(const char* what, const std::string& path) {
    return path.empty() ? what : std::string(what) + " " + path;
  }

  void takeScreenshot() {
    const Screenshot shot = saveScreenshot(".");
    if (shot.ok) {
      std::fprintf(stderr, "vortanex: screenshot %s, %s\n", shot.rawPath.c_str(),
                   shot.fourThreePath.c_str());
    } else {
      std::fprintf(stderr, "vortanex: cannot write %s: %s\n",
                   named("the screenshot", shot.rawPath).c_str(), shot.failure.c_str());
    }
  }

  void toggleCapture() {
    if (!capture_.active()) {
      if (!capture_.start(".", captureClock())) {
        std::fprintf(stderr, "vortanex: cannot write %s: %s\n",
                     named("the capture", capture_.path()).c_str(), capture_.failure().c_str());
        return;
      }
      std::fprintf(stderr, "vortanex: capturing %s (Ctrl+F7 stops)\n", capture_.path().c_str());
      titleNotesChanged();
      return;
    }
    const bool ok = capture_.stop(captureClock());
    std::fprintf(stderr, ok ? "vortanex: captured %s\n" : "vortanex: cannot write %s\n",
                 capture_.path().c_str());
    titleNotesChanged();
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
      host_.redraw();
      return;
    }
    // The show takes no keys but Esc, which ends it.
    if (show_ && hostKey == HostKey::escape && !mods.ctrl && !mods.alt) {
      showEnded_ = true;
      host_.endRun();
      return;
    }
    // Alt+1..Alt+9 go by position, whatever the layout puts on those keys; the text event the
    // same key may bring is dropped.
    swallowText_ = host_.pressKey(hostKey, mods).dropsText;
  }

  // Ordinary characters as the user's layout produces them, in code page 437.
  void handleText(const char* text) {
    if (swallowText_) {
      swallowText_ = false;
      return;
    }
    if (!host_.takesInput()) return;
    const SDL_Keymod mod = SDL_GetModState();
    const std::string_view input(text);
    size_t at = 0;
    while (at < input.size()) {
      uint32_t codePoint = 0;
      if (!decodeUtf8At(input, at, codePoint)) continue;
      host_.typeText(codePoint, (mod & KMOD_LALT) != 0, (mod & KMOD_CTRL) != 0);
    }
  }

  void toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    carryOutSwitch(!full);
    host_.redraw();
  }

  // -- Mouse --

  static std::optional<MouseButton> buttonOf(uint8_t button) {
    switch (button) {
      case SDL_BUTTON_LEFT:
        return MouseButton::left;
      case SDL_BUTTON_RIGHT:
        return MouseButton::right;
      case SDL_BUTTON_MIDDLE:
        return MouseButton::middle;
      default:
        return std::nullopt;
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
      if (b.type != SDL_MOUSEBUTTONDOWN || !host_.takesInput() ||
          machine().mode != VideoMode::graphics) {
        return;
      }
      double sx = 1.0;
      double sy = 1.0;
      pixelsPerUnit(sx, sy);
      if (picture_.contains(b.x * sx, b.y * sy)) captureMouse();
      return;
    }
    if (const std::optional<MouseButton> button = buttonOf(b.button)) {
      host_.mouseButton(*button, b.type == SDL_MOUSEBUTTONDOWN);
    }
  }

  // Motion comes in window units: the picture's size in them.
  void handleMotion(const SDL_MouseMotionEvent& motion) {
    if (!captured_) return;
    double sx = 1.0;
    double sy = 1.0;
    pixelsPerUnit(sx, sy);
    host_.mouseMoved(motion.xrel, motion.yrel, picture_.w / sx, picture_.h / sy);
  }

  void captureMouse() {
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;
    captured_ = true;
    host_.mouseTaken();
    titleNotesChanged();
  }

  void releaseMouse() {
    if (!captured_ || windowGone()) return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    captured_ = false;
    host_.mouseFreed();
    titleNotesChanged();
  }

  // -- Dropped files --

  // A .MOV, .PAL or .RAW file dropped onto the window ends the run in order, as closing it would
  // (a recording is saved), and the next run starts with the file as its argument.
  void handleDrop(const char* file) {
    if (!file) return;
    if (const std::string refusal = droppedFileRefusal(file); !refusal.empty()) {
      std::fprintf(stderr, "vortanex: %s\n", refusal.c_str());
      return;
    }
    if (!host_.takesInput()) {
      std::fprintf(stderr, "vortanex: %s is not opened while a script runs\n",
                   escapedText(file).c_str());
      return;
    }
    dropped_ = droppedFileArguments(file);
    host_.endRun();
  }

  HostOptions options_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  PictureRenderer pictures_;
  bool foreign_;
  PresentingHost host_{*this};
  bool keyHelpShown_ = false;
  Area picture_;  // where the picture was drawn last, in output pixels
  SDL_Rect windowed_{};
  std::optional<std::string> title_;
  std::optional<std::vector<std::string>> dropped_;  // the arguments of the next run
  std::unique_ptr<ShowRun> show_;                    // --attract
  bool showEnded_ = false;
  bool showFailed_ = false;  // the show stopped on an error
  std::string keptNote_;     // what Ctrl+F8 kept, in the title for a while
  Clock::time_point keptUntil_{};

  RefreshSlots hostRefresh_{double{retraceHz}};
  int64_t lastPresentSlot_ = -1;
  Clock::time_point quietUntil_{};

  LiveCapture capture_;
  bool swallowText_ = false;
  bool captured_ = false;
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

// The environment names no display: DISPLAY is not set, or set to nothing.
std::string noDisplayNamed() {
  return std::getenv("DISPLAY") == nullptr ? "no display (DISPLAY is not set)"
                                           : "no display (DISPLAY is empty)";
}

// Why SDL could not start: the display named, or SDL's own reason when the user chose a driver.
std::string noDisplayReason(bool driverChosen) {
  if (driverChosen) return SDL_GetError();
  if (const std::string display = environment("DISPLAY"); !display.empty()) {
    return "no display at " + display;
  }
  if (const std::string wayland = environment("WAYLAND_DISPLAY"); !wayland.empty()) {
    return "no display at " + wayland;
  }
  return noDisplayNamed();
}

// The run in a window another program made: SIGTERM, as the screensaver ends its hack, and SIGINT
// end the run in order, and no other run follows; so does the window's going away. The display
// is there (SDL started on it): what fails is said without the advice for a run without one.
int runInForeignWindow(const HostOptions& options, const ForeignWindow& target,
                       const ProgramEntry& program) {
  std::string error;
  SDL_Window* window = openForeignWindow(target, error);
  if (!window) {
    std::fprintf(stderr, "vortanex: %s\n", error.c_str());
    SDL_Quit();
    return 1;
  }
  SDL_Renderer* renderer = createWindowRenderer(window);
  if (!renderer) {
    std::fprintf(stderr, "vortanex: cannot draw into another program's window: %s\n",
                 SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  watchX11(window);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) endRunsOnSignal(signal);
  WindowFrontEnd frontEnd(options, window, renderer, true);
  return frontEnd.runAll(program, std::nullopt);
}

}  // namespace

int runInWindow(const HostOptions& options, std::optional<Script> script,
                const ProgramEntry& program) {
  SDL_SetMainReady();
  // A write to a display connection that is gone would end the program by SIGPIPE before the
  // window library reports the loss; ignored, the loss is reported and the run ends in order.
  std::signal(SIGPIPE, SIG_IGN);
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  const ForeignWindowChoice foreign = foreignWindowFor(options, std::getenv("XSCREENSAVER_WINDOW"));
  if (!foreign.error.empty()) {
    std::fprintf(stderr, "%s\n", foreign.error.c_str());
    return 1;
  }
  const bool driverChosen = !environment("SDL_VIDEODRIVER").empty();
  if (!driverChosen) {
    // Another program's window is an X11 window.
    const std::string drivers = !foreign.window                  ? videoDrivers()
                                : environment("DISPLAY").empty() ? ""
                                                                 : "x11";
    if (drivers.empty()) {
      reportNoWindow(noDisplayNamed());
      return 1;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    reportNoWindow(noDisplayReason(driverChosen));
    return 1;
  }
  if (foreign.window) return runInForeignWindow(options, *foreign.window, program);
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
    return 1;
  }
  SDL_SetWindowMinimumSize(window, 320, 200);
  SDL_Renderer* renderer = createWindowRenderer(window);
  if (!renderer) {
    reportNoWindow(SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_ShowWindow(window);
  watchX11(window);  // after the renderer, which may have made the window anew
  // SIGHUP (the terminal that started the run is gone) ends the run in order, as SIGTERM and
  // SIGINT do (SDL turns those into its quit event).
  endRunsOnSignal(SIGHUP);
  WindowFrontEnd frontEnd(options, window, renderer, false);
  SDL_Rect display{0, 0, w, h};
  SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display);
  frontEnd.setWindowedPlace(
      {display.x + (display.w - w) / 2, display.y + (display.h - h) / 2, w, h});
  if (options.fullscreen) frontEnd.carryOutSwitch(true);
  return frontEnd.runAll(program, std::move(script));
}

}  // namespace vx
