// sdl_foreign.cpp -- SDL on a foreign X11 window: SDL_CreateWindowFrom, with OpenGL where the
// driver has it, and nothing asked of the window but its structure and exposure events.
#include "window/sdl_foreign.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

#include "window/sdl_x11.h"

namespace vx {

namespace {

std::string hexId(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// The window's id on the display SDL uses (DISPLAY), after checking that it is there.
bool foreignWindowId(const ForeignWindow& target, unsigned long& id, std::string& error) {
  const std::string name = XDisplayName(nullptr);
  ::Display* display = XOpenDisplay(nullptr);
  if (!display) {
    error = "cannot connect to the display " + name;
    return false;
  }
  id = target.root ? DefaultRootWindow(display) : static_cast<unsigned long>(target.id);
  XWindowAttributes attributes{};
  const bool there = XGetWindowAttributes(display, id, &attributes) != 0;
  XCloseDisplay(display);
  if (!there) error = "no window " + hexId(id) + " on the display " + name + " to draw into";
  return there;
}

}  // namespace

SDL_Window* openForeignWindow(const ForeignWindow& target, std::string& error) {
  // Xlib's default handler would end the process on an error about someone else's window (one
  // that is gone, or an event mask another client holds).
  takeX11Errors();
  unsigned long id = 0;
  if (!foreignWindowId(target, id, error)) return nullptr;
  // Files dropped onto it are not this program's to take.
  for (const Uint32 type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) {
    SDL_EventState(type, SDL_DISABLE);
  }
  // With OpenGL where SDL can load it, so both of its renderers can draw; without, the software
  // renderer still can.
  SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
  SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(id));
  if (!window) {
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "0");
    window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(id));
  }
  if (!window) {
    error = std::string("cannot draw into the window ") + hexId(id) + ": " + SDL_GetError();
    return nullptr;
  }
  watchX11(window);
  // SDL asks for the window's keys and pointer too; the show takes no input, and a window whose
  // buttons another client takes (the root window under a window manager) would refuse the
  // whole mask. Its structure (size, destruction) and exposure are all it needs.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XSelectInput(info.info.x11.display, id, StructureNotifyMask | ExposureMask);
    XSync(info.info.x11.display, False);
  }
  return window;
}

}  // namespace vx
