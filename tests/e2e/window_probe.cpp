// window_probe.cpp -- what the X server shows of a window, for the window tests under Xvfb.
//   window_probe WINDOW_ID [OUT.png]
// Prints "window X Y W H" (its place on the screen) and "picture X Y W H" (the box of its pixels
// that are not black, relative to the window; "picture none" when all are black), and writes the
// window's pixels to OUT.png when given. Exits 1 when the window cannot be read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: window_probe WINDOW_ID [OUT.png]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "window_probe: no display\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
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
      const unsigned long pixel = XGetPixel(image, column, row);
      uint8_t* out = &rgb[(static_cast<size_t>(row) * w + column) * 3];
      out[0] = static_cast<uint8_t>((pixel & image->red_mask) >> 16);
      out[1] = static_cast<uint8_t>((pixel & image->green_mask) >> 8);
      out[2] = static_cast<uint8_t>(pixel & image->blue_mask);
      if (out[0] | out[1] | out[2]) {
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
  if (argc == 3 && !writePng(argv[2], w, h, rgb)) {
    std::fprintf(stderr, "window_probe: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
