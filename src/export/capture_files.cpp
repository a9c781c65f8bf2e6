// capture_files.cpp -- numbered screenshot and capture files in the current directory.
#include "export/capture_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "export/export_files.h"
#include "export/export_gif.h"
#include "export/export_png.h"

namespace vx {

namespace {

// Names the numbered output files and writes what the screen shows, at once as two PNGs or over
// time as a GIF. GifCapture keeps the visible picture in current_ and passes it to gif_ only when
// its end is known: at the next change or at stop(). Times go to gif_ as nanoseconds since start_.
// A failed write sets failed_, which blocks further writing until stop() returns false.
constexpr int64_t nanosecondsPerSecond = 1000000000;
constexpr int64_t capturePicturesPerSecond = 35;

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

class GifCapture final : public CaptureSession {
 public:
  // Starts into path; false (errno set) when its directory cannot take the file.
  bool start(const std::string& path, int64_t now);
  void screenChanged(int64_t now) override;
  bool stop(int64_t now) override;

 private:
  bool record(int64_t now);

  std::unique_ptr<GifExport> gif_;
  std::optional<Picture> current_;
  int64_t start_ = 0;
  // Start of the span not yet passed to gif_; everything between start_ and here is already there.
  int64_t since_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool failed_ = false;
};

bool GifCapture::start(const std::string& path, int64_t now) {
  // The GIF's temporary file is made with its first picture; one made now tells whether it can be.
  if (!TemporaryFile().create(path)) return false;  // removed at once
  const Picture first = pictureOfScreen();
  width_ = first.width;
  height_ = first.height;
  GifLayout layout;
  layout.unitsPerSecond = nanosecondsPerSecond;
  layout.stepNum = nanosecondsPerSecond;
  layout.stepDen = capturePicturesPerSecond;
  gif_ = std::make_unique<GifExport>(path, layout);
  current_ = first;
  start_ = now;
  since_ = now;
  failed_ = false;
  return true;
}

bool GifCapture::record(int64_t now) {
  // An empty span writes nothing and is no failure: two changes at the same time leave just the
  // later picture.
  if (failed_ || !current_ || now <= since_) return !failed_;
  failed_ = !gif_->add(*current_, since_ - start_, now - start_);
  since_ = now;
  return !failed_;
}

void GifCapture::screenChanged(int64_t now) {
  if (!gif_) return;
  Picture picture = fitPicture(pictureOfScreen(), width_, height_);
  // An unchanged picture keeps its running span, so repeated calls add no frames.
  if (current_ && picture == *current_) return;
  // The old picture must be recorded up to now before current_ is replaced, or its time would go
  // to the new one.
  record(now);
  current_ = std::move(picture);
}

bool GifCapture::stop(int64_t now) {
  if (!gif_) return false;
  // Even a capture stopped at once holds one picture.
  record(std::max(now, start_ + nanosecondsPerSecond / capturePicturesPerSecond));
  bool ok = !failed_ && gif_->finish();
  if (!ok) gif_->abort();
  gif_.reset();
  current_.reset();
  return ok;
}

}  // namespace

std::string captureName(const std::string& directory, int number, const std::string& suffix) {
  char name[64];
  std::snprintf(name, sizeof name, "vortanex-%04d%s", number, suffix.c_str());
  return directory.empty() || directory == "." ? name : directory + "/" + name;
}

int nextCaptureNumber(const std::string& directory) {
  int n = 1;
  // One number covers all three names, so a GIF never shares a screenshot's number. Gaps are
  // reused: with 0001 and 0003 taken the result is 2.
  while (exists(captureName(directory, n, ".png")) ||
         exists(captureName(directory, n, "-4x3.png")) ||
         exists(captureName(directory, n, ".gif"))) {
    ++n;
  }
  return n;
}

Picture fourThreePicture(const Picture& picture) {
  if (picture.width == 320 && picture.height == 200) return enlargePicture(picture, 5, 6);
  // The 720 x 400 text screen: 960 x 720, each cell 12 x 28.8 pixels to the nearest.
  const int height = picture.height * 9 / 5;
  // Multiplying before dividing matters in integers, as 9 / 5 alone is 1: 400 * 9 / 5 = 720, then
  // 720 * 4 / 3 = 960.
  return fitPicture(picture, height * 4 / 3, height);
}

Screenshot writeScreenshot(const std::string& directory) {
  const Picture picture = pictureOfScreen();
  const int n = nextCaptureNumber(directory);
  Screenshot shot;
  shot.rawPath = captureName(directory, n, ".png");
  shot.fourThreePath = captureName(directory, n, "-4x3.png");
  shot.ok = writeIndexedPng(shot.rawPath, picture) &&
            writeIndexedPng(shot.fourThreePath, fourThreePicture(picture));
  return shot;
}

std::unique_ptr<CaptureSession> startGifCapture(const std::string& directory, int64_t now,
                                                std::string& path) {
  path = captureName(directory, nextCaptureNumber(directory), ".gif");
  auto capture = std::make_unique<GifCapture>();
  if (!capture->start(path, now)) return nullptr;
  return capture;
}

}  // namespace vx
