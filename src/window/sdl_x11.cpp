// sdl_x11.cpp -- Xlib error handling and drawable queries for the SDL window on X11.
#include "window/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>

namespace vx {

namespace {

// Xlib's handlers are process-wide functions; the program has one window.
::Display* watchedDisplay = nullptr;
::Window watchedWindow = 0;
volatile std::sig_atomic_t windowGone = 0;
volatile std::sig_atomic_t displayLost = 0;

int onXError(::Display*, XErrorEvent* error) {
  // Requests about the window after it was destroyed fail; they mean nothing now. Other errors
  // are dropped too: the run goes on, as it would without the request that failed.
  if (error->resourceid == watchedWindow &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    windowGone = 1;
  }
  return 0;
}

int onXIOError(::Display*) {
  if (!displayLost) std::fprintf(stderr, "vortanex: the connection to the display was lost\n");
  displayLost = 1;
  windowGone = 1;
  return 0;
}

// Returns instead of exiting: Xlib then treats the connection as dead, and every further call on
// it does nothing.
void onXIOErrorExit(::Display*, void*) {}

// A window manager compliant with the common conventions names its check window on the root
// window, and the check window names itself.
bool hasWindowManager(::Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  auto checkWindowOf = [&](::Window window) -> ::Window {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ::Window found = 0;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data) {
      found = *reinterpret_cast<::Window*>(data);
    }
    if (data) XFree(data);
    return found;
  };
  const ::Window wm = checkWindowOf(DefaultRootWindow(display));
  return wm != 0 && checkWindowOf(wm) == wm;
}

}  // namespace

void takeX11Errors() {
  XSetErrorHandler(onXError);
  XSetIOErrorHandler(onXIOError);
}

void watchX11(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watchedDisplay = info.info.x11.display;
  watchedWindow = info.info.x11.window;
  takeX11Errors();
  XSetIOErrorExitHandler(watchedDisplay, onXIOErrorExit, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void noteX11Event(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window == watchedWindow) windowGone = 1;
}

bool x11WindowGone() {
  return windowGone != 0;
}

bool x11DisplayLost() {
  return displayLost != 0;
}

void checkX11Connection() {
  if (watchedDisplay && !displayLost) XEventsQueued(watchedDisplay, QueuedAfterReading);
}

void settleX11() {
  if (watchedDisplay && !displayLost) XSync(watchedDisplay, False);
}

void clearX11Window() {
  if (!watchedDisplay || displayLost || windowGone) return;
  XClearWindow(watchedDisplay, watchedWindow);
  XFlush(watchedDisplay);
}

bool x11DrawableSize(SDL_Window* window, int& w, int& h) {
  if (!watchedDisplay || displayLost || windowGone) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  ::Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height,
                    &border, &depth)) {
    return false;
  }
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return true;
}

}  // namespace vx

namespace vx {

bool x11WithoutWindowManager() {
  return watchedDisplay && !displayLost && !hasWindowManager(watchedDisplay);
}

bool x11MoveResize(SDL_Window* window, int x, int y, int w, int h) {
  if (!watchedDisplay || displayLost || windowGone || w <= 0 || h <= 0) return false;
  XSync(watchedDisplay, False);
  int realW = 0;
  int realH = 0;
  if (!x11DrawableSize(window, realW, realH)) return false;
  ::Window child = 0;
  int realX = 0;
  int realY = 0;
  XTranslateCoordinates(watchedDisplay, watchedWindow, DefaultRootWindow(watchedDisplay), 0, 0,
                        &realX, &realY, &child);
  if (realX == x && realY == y && realW == w && realH == h) return false;
  XMoveResizeWindow(watchedDisplay, watchedWindow, x, y, static_cast<unsigned>(w),
                    static_cast<unsigned>(h));
  XRaiseWindow(watchedDisplay, watchedWindow);
  XSync(watchedDisplay, False);
  return true;
}

}  // namespace vx
