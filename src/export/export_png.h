// export_png.h -- indexed PNG files of pictures, written whole or not at all.
#pragma once

#include <string>

#include "export_anim/export_picture.h"

namespace vx {

// Writes the picture as an 8-bit palettised PNG. The data goes to a temporary file beside path,
// renamed over it only when complete; false (and nothing under path) when writing failed.
bool writeIndexedPng(const std::string& path, const Picture& picture);

}  // namespace vx

#include <memory>

#include "export_anim/export_timeline.h"

namespace vx {

// The last picture of the run, as one PNG under path.
std::unique_ptr<PictureSink> makeLastPngExport(const std::string& path, int blockWidth,
                                               int blockHeight);
// One PNG per 70 Hz tick of the run (units of 1 / (70 * fps) s) in directory: 000001.png, ...,
// all put in place at finish (none on failure). nullptr with error set (the reason) when the
// directory cannot be written.
std::unique_ptr<PictureSink> makePngSequenceExport(const std::string& directory, int fps,
                                                   int blockWidth, int blockHeight,
                                                   std::string& error);

}  // namespace vx
