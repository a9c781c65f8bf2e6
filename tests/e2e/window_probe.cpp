// window_probe.cpp -- what the X server shows of a window, for the window tests under Xvfb.
//   window_probe WINDOW_ID [OUT.png] [--at X Y]
//   window_probe --maps
// WINDOW_ID "root" is the screen's root window: what the screen shows.
// Prints "window X Y W H" (its place on the screen) and "picture X Y W H" (the box of its pixels
// that are not black, relative to the window; "picture none" when all are black), with --at the
// colour of the window's pixel (X, Y) as "colour RRGGBB", and writes the window's pixels to
// OUT.png when given. Exits 1 when the window cannot be read. With --maps it prints "ready" once
// it watches the screen, then the id (decimal, as xdotool gives it) of every top-level window
// mapped from then on, until it is ended.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Box {
  int x0 = 0;
  int y0 = 0;
  int x1 = -1;  // inclusive; x1 < x0: empty
  int y1 = -1;
};

bool writePng(const char* path, int w, int h, const std::vector<uint8_t>& rgb) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(w);
  png.height = static_cast<png_uint_32>(h);
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path, 0, rgb.data(), 0, nullptr) != 0;
}

// Every top-level window mapped on the screen, as it is mapped.
int watchMaps() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "window_probe: no display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) {
      std::printf("%lu\n", static_cast<unsigned long>(event.xmap.window));
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--maps") == 0) return watchMaps();
  const char* out = nullptr;
  int atX = -1;
  int atY = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--at") == 0 && i + 2 < argc) {
      atX = std::atoi(argv[i + 1]);
      atY = std::atoi(argv[i + 2]);
      i += 2;
    } else {
      out = argv[i];
    }
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_probe WINDOW_ID [OUT.png] [--at X Y]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "window_probe: no display\n");
    return 1;
  }
  const Window window = std::strcmp(argv[1], "root") == 0 ? DefaultRootWindow(display)
                                                          : std::strtoul(argv[1], nullptr, 0);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  const int w = attributes.width;
  const int h = attributes.height;
  std::printf("window %d %d %d %d\n", x, y, w, h);
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!image) return 1;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  Box box{w, h, -1, -1};
  for (int row = 0; row < h; ++row) {
    for (int column = 0; column < w; ++column) {
      const unsigned long value = XGetPixel(image, column, row);
      uint8_t* pixel = &rgb[(static_cast<size_t>(row) * w + column) * 3];
      pixel[0] = static_cast<uint8_t>((value & image->red_mask) >> 16);
      pixel[1] = static_cast<uint8_t>((value & image->green_mask) >> 8);
      pixel[2] = static_cast<uint8_t>(value & image->blue_mask);
      if (pixel[0] | pixel[1] | pixel[2]) {
        if (column < box.x0) box.x0 = column;
        if (row < box.y0) box.y0 = row;
        if (column > box.x1) box.x1 = column;
        if (row > box.y1) box.y1 = row;
      }
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  if (box.x1 < box.x0) {
    std::printf("picture none\n");
  } else {
    std::printf("picture %d %d %d %d\n", box.x0, box.y0, box.x1 - box.x0 + 1, box.y1 - box.y0 + 1);
  }
  if (atX >= 0 && atX < w && atY >= 0 && atY < h) {
    const uint8_t* p = &rgb[(static_cast<size_t>(atY) * w + atX) * 3];
    std::printf("colour %02x%02x%02x\n", p[0], p[1], p[2]);
  }
  if (out && !writePng(out, w, h, rgb)) {
    std::fprintf(stderr, "window_probe: cannot write %s\n", out);
    return 1;
  }
  return 0;
}
