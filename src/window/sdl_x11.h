// sdl_x11.h -- what the window learns from the X11 connection beneath SDL: the window destroyed
// from outside, the connection lost, and the drawable's real size. Without X11, nothing happens.
#pragma once

struct SDL_Window;
union SDL_Event;

namespace vx {

// Takes over Xlib's error handling for the window's connection, so that an error about a window
// that is gone, or a lost connection, is noted instead of ending the process (Xlib's default
// ends it with exit code 1, mid-run). Call once the window exists.
void watchX11(SDL_Window* window);
// The same error handling before any window exists, for the requests that make one from a window
// of another client's.
void takeX11Errors();
// A window-system event (SDL_SYSWMEVENT): notes the window's destruction.
void noteX11Event(const SDL_Event& event);
// The window was destroyed from outside (xdotool windowclose), or the connection was lost (the X
// server ended, xkill): nothing may be drawn any more.
bool x11WindowGone();
// The connection was lost: no call into the window system may be made any more, teardown
// included.
bool x11DisplayLost();
// Reads what the X server has sent, without waiting: a connection that is gone is noticed now
// (x11DisplayLost), before a swap of the window's buffers meets it. The graphics driver does
// not survive a connection lost in the middle of a swap.
void checkX11Connection();
// Waits until the X server has answered every request so far, so that their errors reach the
// watch: SDL puts Xlib's own handler back before it closes the connection, and that one ends
// the process on an error about the destroyed window. Call before SDL_Quit.
void settleX11();
// Paints the watched window with its own background again (the root window: the desktop's), so
// that a window another program made does not keep the last picture drawn into it. Nothing when
// the window is gone.
void clearX11Window();
// The size of the window's drawable as the X server has it; false without X11.
bool x11DrawableSize(SDL_Window* window, int& w, int& h);
// True on X11 without a window manager: then nobody carries out a full-screen switch, and the
// window must be moved and sized by its program.
bool x11WithoutWindowManager();
// Moves and sizes the window (in pixels) where the X server has it elsewhere; true when it did.
bool x11MoveResize(SDL_Window* window, int x, int y, int w, int h);

}  // namespace vx
