// picture_layout.cpp -- the picture's place in a host's output, and the mouse's mickeys.
#include "host/picture_layout.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// How far a block shape is from the wanted one: the ratio of the two, either way, as a
// logarithm (so 4:5 for 5:6 and 6:5 for 1:1 count alike by how much they stretch).
double shapeError(double shape, double wanted) {
  return std::fabs(std::log(shape / wanted));
}

// Needs an output of at least 1 x 1 for the clamps, which pictureArea checks first. An odd pixel
// left over goes to the right or the bottom.
Area centred(Size output, int w, int h) {
  w = std::clamp(w, 1, output.w);
  h = std::clamp(h, 1, output.h);
  return {(output.w - w) / 2, (output.h - h) / 2, w, h};
}

}  // namespace

double pixelShape(Size picture, AspectMode aspect) {
  if (aspect != AspectMode::fourThree || picture.w <= 0 || picture.h <= 0) return 1.0;
  // For 320 x 200 this is 800 / 960, or 5:6.
  return 4.0 * picture.h / (3.0 * picture.w);
}

std::optional<Blocks> wholeBlocks(Size output, Size picture, AspectMode aspect) {
  if (picture.w <= 0 || picture.h <= 0) return std::nullopt;
  const int mostX = output.w / picture.w;
  const int mostY = output.h / picture.h;
  if (mostX < 1 || mostY < 1) return std::nullopt;
  if (aspect == AspectMode::stretch) return Blocks{mostX, mostY};
  const double wanted = pixelShape(picture, aspect);
  // Equal ratios such as 1:1 and 3:3 must tie so that the larger block wins; the tolerance keeps
  // rounding in the logarithms from deciding.
  constexpr double sameError = 1e-9;
  Blocks best{1, 1};
  double bestError = shapeError(1.0, wanted);
  for (int y = 1; y <= mostY; ++y) {
    for (int x = 1; x <= mostX; ++x) {
      // For 5:6 pixels, 4 x 5 blocks are off by about 0.041 and 1 x 1 by about 0.182, so 4 x 5
      // wins where it fits.
      const double error = shapeError(double(x) / y, wanted);
      const bool nearer = error < bestError - sameError;
      const bool asNearAndLarger =
          std::fabs(error - bestError) <= sameError && x * y > best.x * best.y;
      if (nearer || asNearAndLarger) {
        best = {x, y};
        bestError = error;
      }
    }
  }
  return best;
}

Area pictureArea(Size output, Size picture, AspectMode aspect, bool wholeNumbers) {
  if (output.w <= 0 || output.h <= 0 || picture.w <= 0 || picture.h <= 0) return {};
  if (wholeNumbers) {
    if (const std::optional<Blocks> b = wholeBlocks(output, picture, aspect)) {
      return centred(output, b->x * picture.w, b->y * picture.h);
    }
  }
  // Must come before the shape is worked out, because pixelShape answers 1 for stretch.
  if (aspect == AspectMode::stretch) return centred(output, output.w, output.h);
  // The whole picture's width over its height as shown: 320 * 5/6 / 200 = 4:3. On 1280 x 1024 the
  // full height would need 1365 across, so the width is held at 1280 and the height becomes 960.
  const double shape = picture.w * pixelShape(picture, aspect) / picture.h;
  int w = static_cast<int>(std::lround(output.h * shape));
  int h = output.h;
  if (w > output.w) {
    w = output.w;
    h = static_cast<int>(std::lround(output.w / shape));
  }
  return centred(output, w, h);
}

Blocks sharpEnlargement(Size shown, Size picture, int maxTexture) {
  if (picture.w <= 0 || picture.h <= 0) return {1, 1};
  auto blocks = [&](int shownSide, int pictureSide) {
    // Rounds up: 1440 x 1080 shown from 320 x 200 gives 5 x 6 blocks. The inner max keeps the
    // upper bound at 1 or more even when the picture is larger than maxTexture, as clamp requires.
    return std::clamp((shownSide + pictureSide - 1) / pictureSide, 1,
                      std::max(1, maxTexture / pictureSide));
  };
  return {blocks(shown.w, picture.w), blocks(shown.h, picture.h)};
}

Size windowSizeForScale(int k, AspectMode aspect) {
  return {320 * k, (aspect == AspectMode::square ? 200 : 240) * k};
}

int scaleFittingDesktop(Size usable, AspectMode aspect) {
  const Size one = windowSizeForScale(1, aspect);
  // Multiplied before dividing, to lose less to whole numbers: 1920 x 1080 at 4:3 gives 5 by width
  // and 4 by height, so 4.
  const int byWidth = usable.w * 9 / 10 / one.w;
  const int byHeight = usable.h * 9 / 10 / one.h;
  return std::max(1, std::min(byWidth, byHeight));
}

Size firstWindowSize(int scale, AspectMode aspect, Size usable) {
  const Size wanted =
      windowSizeForScale(scale > 0 ? scale : scaleFittingDesktop(usable, aspect), aspect);
  // A usable size of zero or less counts as no limit.
  if (usable.w <= 0 || usable.h <= 0 || (wanted.w <= usable.w && wanted.h <= usable.h)) {
    return wanted;
  }
  // Smaller in the same shape; never below the scale-1 window.
  const Size one = windowSizeForScale(1, aspect);
  const double fit = std::min(double(usable.w) / wanted.w, double(usable.h) / wanted.h);
  const int w = std::max(one.w, static_cast<int>(wanted.w * fit));
  // The height follows from the rounded width, so the shape holds.
  return {w, w * one.h / one.w};
}

MickeyCounter::Mickeys MickeyCounter::move(double dx, double dy, double pictureW, double pictureH) {
  restX_ += dx * 640.0 / (pictureW > 0 ? pictureW : 320.0);
  restY_ += dy * 400.0 / (pictureH > 0 ? pictureH : 240.0);
  // Truncating toward zero leaves the rest with the motion's sign. On a picture 1280 wide one
  // pixel is half a mickey, so two moves of one pixel give 0, then 1.
  const double wholeX = std::trunc(restX_);
  const double wholeY = std::trunc(restY_);
  restX_ -= wholeX;
  restY_ -= wholeY;
  return {static_cast<int32_t>(wholeX), static_cast<int32_t>(wholeY)};
}

}  // namespace vx
