// capture_files.h -- the window's numbered screenshot and capture files, as the export module
// writes them (the window reaches them through capture.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "export/capture.h"
#include "export/export_module.h"
#include "export_anim/export_picture.h"

namespace vx {

// The first number n whose vortanex-NNNN.png, vortanex-NNNN-4x3.png and vortanex-NNNN.gif are
// all free in directory.
int nextCaptureNumber(const std::string& directory);
std::string captureName(const std::string& directory, int number, const std::string& suffix);

// The picture at 4:3: graphics as 5 x 6 pixel blocks; other sizes fitted to the nearest pixel.
Picture fourThreePicture(const Picture& picture);

// What the screen shows now, as saveScreenshot (capture.h) says.
Screenshot writeScreenshot(const std::string& directory);

// A GIF capture of the live screen at 35 pictures a second, as LiveCapture::start (capture.h)
// says; path gets the file's name.
std::unique_ptr<CaptureSession> startGifCapture(const std::string& directory, int64_t now,
                                                std::string& path);

}  // namespace vx
