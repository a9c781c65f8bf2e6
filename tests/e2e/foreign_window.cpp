// foreign_window.cpp -- a window of another client's, for the screensaver tests under Xvfb: as a
// screensaver does, it makes a window and hands its id to the program that draws into it.
//   foreign_window W H
// Makes a mapped W x H window at (0, 0) with a black background, prints its id ("0x..."), then
// works the commands on standard input, one a line, until it ends: "destroy" destroys the window
// (and prints "destroyed" once the server has done it), "resize W H" sizes it. Ends at the end
// of its input.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: foreign_window W H\n");
    return 2;
  }
  const unsigned w = static_cast<unsigned>(std::atoi(argv[1]));
  const unsigned h = static_cast<unsigned>(std::atoi(argv[2]));
  Display* display = XOpenDisplay(nullptr);
  if (!display || w == 0 || h == 0) {
    std::fprintf(stderr, "foreign_window: no display, or no size\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, w, h, 0,
                          BlackPixel(display, screen), BlackPixel(display, screen));
  XSelectInput(display, window, ExposureMask | StructureNotifyMask);
  XMapWindow(display, window);
  for (;;) {  // mapped before its id is handed on
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  std::printf("0x%lx\n", static_cast<unsigned long>(window));
  std::fflush(stdout);
  char line[128];
  while (std::fgets(line, sizeof line, stdin)) {
    unsigned nw = 0;
    unsigned nh = 0;
    if (std::strncmp(line, "destroy", 7) == 0) {
      XDestroyWindow(display, window);
      XSync(display, False);
      std::printf("destroyed\n");
      std::fflush(stdout);
    } else if (std::sscanf(line, "resize %u %u", &nw, &nh) == 2 && nw > 0 && nh > 0) {
      XResizeWindow(display, window, nw, nh);
      XSync(display, False);
    }
  }
  XCloseDisplay(display);
  return 0;
}
