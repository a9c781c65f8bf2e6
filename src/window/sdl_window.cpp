// sdl_window.cpp -- the window backend: shows the emulated screen in an SDL window, feeds the
// PC's clock the host's time and turns keyboard and mouse events into PC input.
//
// Sections: clocks; picture geometry; the backend (presenting, events, keys, mouse, the
// Backend operations); the factory.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "core/program_status.h"
#include "core/utf8.h"
#include "export/capture.h"
#include "host/script_runner.h"
#include "pc/clock.h"
#include "pc/host_keys.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/screen.h"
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

// The text-mode blink rates derived from the 70 Hz retrace: the blink attribute changes every 16
// retraces, the cursor every 8.
constexpr int64_t blinkRetraces = 16;
constexpr int64_t cursorRetraces = 8;

// ---- Picture geometry -----------------------------------------------------------------------

struct Area {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// Where a picture of srcW x srcH pixels is drawn in an output of outW x outH pixels. The 4:3
// aspect is the monitor's shape; square keeps the pixels square; stretch fills the output. With
// integer scaling the height (and, for square pixels or stretch, the width) is a whole multiple
// of the source, falling back to a plain fit when the output is smaller than the source.
Area pictureArea(int outW, int outH, int srcW, int srcH, AspectMode aspect, bool integer) {
  Area a;
  if (outW <= 0 || outH <= 0 || srcW <= 0 || srcH <= 0) return a;
  if (aspect == AspectMode::stretch) {
    a.w = integer && outW >= srcW ? outW / srcW * srcW : outW;
    a.h = integer && outH >= srcH ? outH / srcH * srcH : outH;
  } else {
    const double ratio = aspect == AspectMode::fourThree ? 4.0 / 3.0 : double(srcW) / srcH;
    auto widthFor = [&](int h) { return static_cast<int>(std::lround(h * ratio)); };
    a.h = outH;
    a.w = widthFor(outH);
    if (a.w > outW) {
      a.w = outW;
      a.h = static_cast<int>(std::lround(outW / ratio));
    }
    if (integer && a.h >= srcH) {
      int k = a.h / srcH;
      while (k > 1 && widthFor(k * srcH) > outW) --k;
      if (widthFor(k * srcH) <= outW) {
        a.h = k * srcH;
        a.w = aspect == AspectMode::square ? k * srcW : widthFor(a.h);
      }
    }
  }
  a.w = std::clamp(a.w, 1, outW);
  a.h = std::clamp(a.h, 1, outH);
  a.x = (outW - a.w) / 2;
  a.y = (outH - a.h) / 2;
  return a;
}

// The logical window size for scale k: the 4:3 picture of 320 x 240 (320 x 200 with square
// pixels) times k.
void windowSizeForScale(int k, AspectMode aspect, int& w, int& h) {
  w = 320 * k;
  h = (aspect == AspectMode::square ? 200 : 240) * k;
}

// The largest scale whose window takes at most nine tenths of the usable desktop; at least 1.
int scaleFittingDesktop(AspectMode aspect) {
  SDL_Rect usable{0, 0, 1280, 1024};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  int w = 0;
  int h = 0;
  windowSizeForScale(1, aspect, w, h);
  const int byWidth = usable.w * 9 / 10 / w;
  const int byHeight = usable.h * 9 / 10 / h;
  return std::max(1, std::min(byWidth, byHeight));
}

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

class WindowBackend final : public Backend {
 public:
  WindowBackend(const HostOptions& options, SDL_Window* window, SDL_Renderer* renderer)
      : options_(options),
        window_(window),
        renderer_(renderer),
        time_(PcClock::unitsPerSecond(options.fps)),
        clock_(time_, PcClock::Feed::host, options.fps) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
      maxTexture_ = std::min(info.max_texture_width > 0 ? info.max_texture_width : 4096,
                             info.max_texture_height > 0 ? info.max_texture_height : 4096);
      targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    }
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
    if (scaled_) SDL_DestroyTexture(scaled_);
    if (source_) SDL_DestroyTexture(source_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    settleX11();
    SDL_Quit();
  }

  void useScript(std::vector<ScriptItem> items) {
    runner_.emplace(std::move(items));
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
  }

 private:
  // -- Presenting --

  struct Shown {
    VideoMode mode = VideoMode::text;
    uint64_t frameVersion = ~0ull;
    uint64_t dacVersion = ~0ull;
    uint64_t textVersion = ~0ull;
    int cursorColumn = 0;
    int cursorRow = 0;
    bool blinkOn = false;
    bool cursorOn = false;
  };

  Shown wanted() const {
    const Machine& m = machine();
    const int64_t tick = clock_.tick();
    Shown s;
    s.mode = m.mode;
    if (m.mode == VideoMode::graphics) {
      s.frameVersion = m.frameVersion;
      s.dacVersion = m.dacVersion;
    } else {
      s.textVersion = m.textVersion;
      s.cursorColumn = m.cursorColumn;
      s.cursorRow = m.cursorRow;
      s.blinkOn = (tick / blinkRetraces) % 2 == 0;
      s.cursorOn = m.typingLine && (tick / cursorRetraces) % 2 == 0;
    }
    return s;
  }

  static bool same(const Shown& a, const Shown& b) {
    return a.mode == b.mode && a.frameVersion == b.frameVersion && a.dacVersion == b.dacVersion &&
           a.textVersion == b.textVersion && a.cursorColumn == b.cursorColumn &&
           a.cursorRow == b.cursorRow && a.blinkOn == b.blinkOn && a.cursorOn == b.cursorOn;
  }

  // Shows what changed, at most once per refresh of the host display: the program's own pace
  // never waits for the host's. force: now, whatever the host refresh.
  void present(bool force) {
    if (windowGone()) return;
    const Shown want = wanted();
    if (!force && !redraw_ && same(want, shown_)) return;
    const Clock::time_point start = Clock::now();
    const int64_t slot = hostRefresh_.tickAt(start);
    if (!force && (slot == lastPresentSlot_ || start < quietUntil_)) return;
    draw(want);
    SDL_RenderPresent(renderer_);
    lastPresentSlot_ = slot;
    // On a slow display (a remote or virtual one) presenting takes at most half of the time.
    const Clock::time_point end = Clock::now();
    quietUntil_ = end + (end - start);
  }

  // Renders the emulated screen into the window's back buffer.
  void draw(const Shown& want) {
    const RgbImage image = renderScreen(want.blinkOn, want.cursorOn);
    shown_ = want;
    if (capture_.active()) capture_.screenChanged(captureClock());
    redraw_ = false;
    if (!uploadSource(image)) return;
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const Area area = pictureArea(outW, outH, image.width, image.height, options_.aspect,
                                  options_.integerScaling);
    picture_ = area;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{area.x, area.y, area.w, area.h};
    // Sharp scaling: the nearest whole multiple at or above the picture size, blurred only in
    // the last step down to it, so each pixel stays a crisp block with soft edges of one pixel.
    const int kx = std::clamp((area.w + image.width - 1) / image.width, 1,
                              std::max(1, maxTexture_ / image.width));
    const int ky = std::clamp((area.h + image.height - 1) / image.height, 1,
                              std::max(1, maxTexture_ / image.height));
    const bool exact = area.w == kx * image.width && area.h == ky * image.height;
    if (!exact && targets_ && prepareScaled(image.width * kx, image.height * ky)) {
      SDL_SetRenderTarget(renderer_, scaled_);
      SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, scaled_, nullptr, &dst);
    } else {
      SDL_RenderCopy(renderer_, source_, nullptr, &dst);
    }
  }

  bool uploadSource(const RgbImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    if (!source_ || sourceW_ != image.width || sourceH_ != image.height) {
      if (source_) SDL_DestroyTexture(source_);
      source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                  image.width, image.height);
      if (!source_) return false;
      SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
      sourceW_ = image.width;
      sourceH_ = image.height;
    }
    return SDL_UpdateTexture(source_, nullptr, image.rgb.data(), image.width * 3) == 0;
  }

  bool prepareScaled(int w, int h) {
    if (scaled_ && scaledW_ == w && scaledH_ == h) return true;
    if (scaled_) SDL_DestroyTexture(scaled_);
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scaled_) return false;
    SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    scaledW_ = w;
    scaledH_ = h;
    return true;
  }

  // The script's screenshot: what the window shows, read back from the renderer.
  bool screenshotOfWindow(const std::string& path) {
    if (windowGone()) return false;
    draw(wanted());
    RgbImage image;
    SDL_GetRendererOutputSize(renderer_, &image.width, &image.height);
    if (image.width <= 0 || image.height <= 0) return false;
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    const int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24,
                                          image.rgb.data(), image.width * 3);
    SDL_RenderPresent(renderer_);
    lastPresentSlot_ = hostRefresh_.now();
    return read == 0 && writePng(path, image);
  }

  void queryHostRefresh() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    int rate = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
      rate = mode.refresh_rate;
    }
    hostRefresh_ = RefreshSlots(static_cast<double>(rate));
    lastPresentSlot_ = -1;
  }

  void updateTitle() {
    const std::string title = windowTitle(programStatus());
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
        dropTextures();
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

  void dropTextures() {
    if (scaled_) SDL_DestroyTexture(scaled_);
    if (source_) SDL_DestroyTexture(source_);
    scaled_ = nullptr;
    source_ = nullptr;
  }

  // -- Keys --

  // Host keys are the window's own and never reach the program: Alt+Enter (full screen),
  // Ctrl+F10 (release the mouse), Ctrl+F5 (screenshot) and Ctrl+F7 (GIF capture on / off).
  bool handleHostKey(const SDL_KeyboardEvent& key, bool alt, bool ctrl) {
    const SDL_Scancode sc = key.keysym.scancode;
    if (alt && !ctrl && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) {
      if (!key.repeat) toggleFullScreen();
      return true;
    }
    if (ctrl && !alt && sc == SDL_SCANCODE_F10) {
      if (!key.repeat) releaseMouse();
      return true;
    }
    if (ctrl && !alt && sc == SDL_SCANCODE_F5) {
      if (!key.repeat) takeScreenshot();
      return true;
    }
    if (ctrl && !alt && sc == SDL_SCANCODE_F7) {
      if (!key.repeat) toggleCapture();
      return true;
    }
    return ctrl && (sc == SDL_SCANCODE_F5 || sc == SDL_SCANCODE_F7);
  }

  // -- Screenshots and captures (Ctrl+F5, Ctrl+F7), into the current directory --

  static int64_t captureClock() {
    return std::chrono::duration_cast<Nanoseconds>(Clock::now().time_since_epoch()).count();
  }

  void takeScreenshot() {
    const Screenshot shot = saveScreenshot(".");
    if (shot.ok) {
      std::fprintf(stderr, "vortanex: screenshot %s, %s\n", shot.rawPath.c_str(),
                   shot.fourThreePath.c_str());
    } else {
      std::fprintf(stderr, "vortanex: cannot write the screenshot %s\n", shot.rawPath.c_str());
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

  void handleKeyDown(const SDL_KeyboardEvent& key) {
    const uint16_t mod = key.keysym.mod;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    swallowText_ = false;
    if (handleHostKey(key, alt, ctrl)) return;
    if (!takesProgramInput()) return;
    // Alt+1..Alt+9 go by position, whatever the layout puts on those keys; the text event the
    // same key may bring is dropped.
    const HostModifiers mods{shift, ctrl, alt, (mod & KMOD_NUM) != 0};
    const PcKey pc = pcKeyFor(hostKeyOf(key.keysym.scancode), mods);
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
      const double px = b.x * sx;
      const double py = b.y * sy;
      if (px >= picture_.x && px < picture_.x + picture_.w && py >= picture_.y &&
          py < picture_.y + picture_.h) {
        captureMouse();
      }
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
    const double unitsWide = picture_.w > 0 ? picture_.w / sx : 320.0;
    const double unitsHigh = picture_.h > 0 ? picture_.h / sy : 240.0;
    mickeyRestX_ += motion.xrel * 640.0 / unitsWide;
    mickeyRestY_ += motion.yrel * 400.0 / unitsHigh;
    const double wholeX = std::trunc(mickeyRestX_);
    const double wholeY = std::trunc(mickeyRestY_);
    mickeyRestX_ -= wholeX;
    mickeyRestY_ -= wholeY;
    if (wholeX != 0.0 || wholeY != 0.0) {
      mouseAddMotion(static_cast<int32_t>(wholeX), static_cast<int32_t>(wholeY));
    }
  }

  void captureMouse() {
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;
    captured_ = true;
    buttons_ = 0;
    mickeyRestX_ = 0.0;
    mickeyRestY_ = 0.0;
  }

  void releaseMouse() {
    if (!captured_ || windowGone()) return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    captured_ = false;
    buttons_ = 0;
    mouseSetButtons(0);
  }

  HostOptions options_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* source_ = nullptr;  // the emulated screen, 320 x 200 or 720 x 400
  int sourceW_ = 0;
  int sourceH_ = 0;
  SDL_Texture* scaled_ = nullptr;  // its whole-multiple enlargement
  int scaledW_ = 0;
  int scaledH_ = 0;
  int maxTexture_ = 4096;
  bool targets_ = false;
  Area picture_;  // where the picture was drawn last, in output pixels
  SDL_Rect windowed_{};
  Shown shown_;
  bool redraw_ = true;
  std::optional<std::string> title_;

  HostTime time_;  // units of 1 / (70 * fps) s
  PcClock clock_;
  RefreshSlots hostRefresh_{60.0};
  int64_t lastPresentSlot_ = -1;
  Clock::time_point quietUntil_{};

  std::optional<ScriptRunner> runner_;
  LiveCapture capture_;
  bool swallowText_ = false;
  bool captured_ = false;
  uint16_t buttons_ = 0;
  double mickeyRestX_ = 0.0;
  double mickeyRestY_ = 0.0;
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

std::unique_ptr<Backend> makeWindowBackend(const HostOptions& options,
                                           std::vector<ScriptItem> scriptItems, bool hasScript) {
  SDL_SetMainReady();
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
  const int scale = options.scale > 0 ? options.scale : scaleFittingDesktop(options.aspect);
  int w = 0;
  int h = 0;
  windowSizeForScale(scale, options.aspect, w, h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow("VORTANEX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) {
    reportNoWindow(SDL_GetError());
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 320, 200);
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    reportNoWindow(SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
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
  if (hasScript) backend->useScript(std::move(scriptItems));
  return backend;
}

}  // namespace vx
