// sdl_foreign.h -- an SDL window on a window another program made, or on the root window, as a
// screensaver draws: SDL draws into it and it takes no input. X11 only.
#pragma once

#include <string>

#include "host/host_options.h"

struct SDL_Window;

namespace vx {

// SDL's video must be started on X11. The window is watched (sdl_x11) from the start: its
// destruction ends the run. nullptr, with error set (a line naming the window and the display,
// as "no window 0x7fffffff on the display :1 to draw into"), when the window is not there or SDL
// cannot draw into it.
SDL_Window* openForeignWindow(const ForeignWindow& target, std::string& error);

}  // namespace vx
