// picture_layout.h -- where a host (the window, the web page) puts the emulated picture: its
// area at each aspect mode, the whole-number scaling rule, the first window size, and the mouse's
// motion in mickeys. No window system here; the hosts pass their sizes in pixels.
#pragma once

#include <cstdint>
#include <optional>

#include "host/host_options.h"

namespace vx {

struct Area {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  bool contains(double px, double py) const {
    return px >= x && px < x + w && py >= y && py < y + h;
  }
  friend bool operator==(const Area&, const Area&) = default;
};

struct Size {
  int w = 0;
  int h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Each picture pixel as a block of x by y output pixels.
struct Blocks {
  int x = 0;
  int y = 0;
  friend bool operator==(const Blocks&, const Blocks&) = default;
};

// The shape of one picture pixel (width / height) in a mode: 4:3 is the monitor's shape (the
// 320 x 200 picture's pixels 5:6), square keeps them square. Stretch has no shape of its own.
double pixelShape(Size picture, AspectMode aspect);

// The whole-number scaling rule, one for the window and the web page: of the block sizes whose
// picture fits the output, the one whose block shape is nearest the mode's pixel shape (by the
// ratio of the two, either way), and of equally near ones the largest. So 4:3 gets 5 x 6 blocks
// (1600 x 1200) where the output has room for them, even on a larger one; 1280 x 1024 and
// 1920 x 1080 get 4 x 5 (1280 x 1000), 1024 x 768 gets 3 x 3 (960 x 600, square pixels). Stretch
// takes the most whole blocks across and down. Nothing when not even 1 x 1 fits.
std::optional<Blocks> wholeBlocks(Size output, Size picture, AspectMode aspect);

// Where the picture is drawn in the output, centred (letterboxed). Without whole numbers: as large
// as the mode's shape allows (stretch: all of it). With them: wholeBlocks, or the plain fit where
// the output is smaller than the picture.
Area pictureArea(Size output, Size picture, AspectMode aspect, bool wholeNumbers);

// Sharp scaling in two steps: first whole blocks, the smallest at or above the shown size (at
// most maxTexture pixels across and down), then one smooth step down to it, so each pixel stays
// a crisp block with soft edges of one pixel. The shown size itself when it is whole blocks.
Blocks sharpEnlargement(Size shown, Size picture, int maxTexture);

// The window for scale k: the 4:3 picture of 320 x 240 (320 x 200 with square pixels) times k.
Size windowSizeForScale(int k, AspectMode aspect);
// The largest scale whose window takes at most nine tenths of the usable desktop; at least 1.
int scaleFittingDesktop(Size usable, AspectMode aspect);
// The first window: `scale` (0: scaleFittingDesktop), made smaller in its own shape where it
// would not fit the usable desktop (--scale 5 on a 1280 x 960 desktop: 1280 x 960, not 1600 x
// 1200).
Size firstWindowSize(int scale, AspectMode aspect, Size usable);

// The mouse driver counts 640 mickeys across the picture's width and 400 down its height,
// whatever size the picture is shown at. Motion in output pixels comes in; whole mickeys go out,
// the fractions are kept for the next motion.
class MickeyCounter {
 public:
  struct Mickeys {
    int32_t x = 0;
    int32_t y = 0;
  };
  Mickeys move(double dx, double dy, double pictureW, double pictureH);
  void reset() { restX_ = restY_ = 0.0; }

 private:
  double restX_ = 0.0;
  double restY_ = 0.0;
};

}  // namespace vx
