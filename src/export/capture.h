// capture.h -- the window's own screenshots (Ctrl+F5) and live GIF captures (Ctrl+F7) of what
// the emulated screen shows. No SDL here: the window calls these with its clock's time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "export/export_gif.h"
#include "export/export_picture.h"

namespace vx {

// The first number n whose vortanex-NNNN.png, vortanex-NNNN-4x3.png and vortanex-NNNN.gif are
// all free in directory.
int nextCaptureNumber(const std::string& directory);
std::string captureName(const std::string& directory, int number, const std::string& suffix);

struct Screenshot {
  bool ok = false;
  std::string rawPath;        // 320 x 200 (or the 720 x 400 text screen), indexed
  std::string fourThreePath;  // the same at 4:3: 1600 x 1200 (text: 960 x 720), indexed
};
// Writes what the screen shows now under the next free number in directory; errno set when it
// could not.
Screenshot saveScreenshot(const std::string& directory);

// The picture at 4:3: graphics as 5 x 6 pixel blocks; other sizes fitted to the nearest pixel.
Picture fourThreePicture(const Picture& picture);

// An animated GIF of the live screen at 35 pictures a second. Times are nanoseconds of one
// steady clock.
class LiveCapture {
 public:
  bool active() const { return gif_ != nullptr; }
  const std::string& path() const { return path_; }
  // Starts into the next free vortanex-NNNN.gif in directory. The picture size is that of the
  // screen now; a screen of the other mode is fitted into it. False (errno set, no capture
  // running) when the directory cannot take the file: that is known at once, not at the end.
  bool start(const std::string& directory, int64_t now);
  // The screen may have changed: from now on it shows what pictureOfScreen() gives.
  void screenChanged(int64_t now);
  // Ends the capture and writes the file. False when it could not be written.
  bool stop(int64_t now);

 private:
  bool record(int64_t now);

  std::unique_ptr<GifExport> gif_;
  std::string path_;
  std::optional<Picture> current_;
  int64_t start_ = 0;
  int64_t since_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool failed_ = false;
};

}  // namespace vx
