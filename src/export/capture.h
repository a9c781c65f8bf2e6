// capture.h -- the window's own screenshots (Ctrl+F5) and live GIF captures (Ctrl+F7) of what
// the emulated screen shows. No SDL here: the window calls these with its clock's time. The
// export module (export/export_module.h) writes them; the first of them loads it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vx {

class CaptureSession;

struct Screenshot {
  bool ok = false;
  std::string rawPath;        // 320 x 200 (or the 720 x 400 text screen), indexed
  std::string fourThreePath;  // the same at 4:3: 1600 x 1200 (text: 960 x 720), indexed
  // Why it was not written: the system's reason for the file rawPath, or (rawPath empty) why
  // the export module cannot be loaded.
  std::string failure;
};
// Writes what the screen shows now under the next free number in directory (vortanex-NNNN.png
// and vortanex-NNNN-4x3.png).
Screenshot saveScreenshot(const std::string& directory);

// An animated GIF of the live screen at 35 pictures a second. Times are nanoseconds of one
// steady clock.
class LiveCapture {
 public:
  LiveCapture();
  ~LiveCapture();
  LiveCapture(const LiveCapture&) = delete;
  LiveCapture& operator=(const LiveCapture&) = delete;

  bool active() const { return session_ != nullptr; }
  const std::string& path() const { return path_; }
  // Starts into the next free vortanex-NNNN.gif in directory. The picture size is that of the
  // screen now; a screen of the other mode is fitted into it. False (failure() says why, no
  // capture running) when the directory cannot take the file, which is known at once, not at
  // the end, or the export module cannot be loaded (path() then empty).
  bool start(const std::string& directory, int64_t now);
  const std::string& failure() const { return failure_; }
  // The screen may have changed: from now on it shows what pictureOfScreen() gives.
  void screenChanged(int64_t now);
  // Ends the capture and writes the file. False when it could not be written.
  bool stop(int64_t now);

 private:
  std::unique_ptr<CaptureSession> session_;
  std::string path_;
  std::string failure_;
};

}  // namespace vx
