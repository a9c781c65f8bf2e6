// export_icon.h -- the program's icon from a picture: the centred square of the picture as a
// 4:3 screen shows it, averaged down to the icon's size, written as an RGB PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export_anim/export_picture.h"
#include "export_anim/export_timeline.h"

namespace vx {

// size x size pixels, 3 bytes (red, green, blue) each, row-major. The square is the middle
// three quarters of the picture's columns and all its rows (shown at 4:3, each pixel of the
// 320 x 200 screen is a 5 x 6 block and the square 1200 x 1200); each icon pixel is the
// average of the part of the square it covers, weighted by area.
std::vector<uint8_t> iconOfPicture(const Picture& picture, int size);

// A sink that keeps the last picture and writes its icon to path at the end.
std::unique_ptr<PictureSink> makeIconExport(const std::string& path, int size);

}  // namespace vx
