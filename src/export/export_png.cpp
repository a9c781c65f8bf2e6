// export_png.cpp -- indexed PNG files of pictures, through the hosts' PNG writer.
#include "export/export_png.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "export/export_files.h"
#include "host/png_file.h"
#include "pc/dos_files.h"

namespace vx {

namespace {

// Writes pictures as palettised PNG files for two sinks, one that keeps only the last picture and
// one that stores a numbered sequence. Both enlarge a picture just before encoding it and add up
// the time this takes. The single file goes through a temporary file beside its target, while the
// sequence gathers in a temporary directory that must be opened before the first picture and is
// emptied into the target by finish. Errors travel as errno values until a sink turns them into
// its failure text.
bool encode(FILE* file, const Picture& picture) {
  return encodePng(file,
                   {picture.width, picture.height, picture.pixels.data(), picture.colours.data(),
                    picture.colourCount},
                   {6, false});
}

// Writes the PNG into file, which it closes.
bool writePngInto(FILE* file, const Picture& picture, int& error) {
  const bool encoded = encode(file, picture);
  // Saved before fclose, which may change errno. EIO stands in when the encoder failed without
  // setting errno, so the caller has a nonzero reason.
  if (!encoded) error = errno != 0 ? errno : EIO;
  const bool closed = std::fclose(file) == 0;
  // A close error is reported only after a good encoding; otherwise the first cause stands.
  if (encoded && !closed) error = errno != 0 ? errno : EIO;
  return encoded && closed;
}

// Writes the PNG straight into path (a file of a private directory).
bool writePngFile(const std::string& path, const Picture& picture, int& error) {
  errno = 0;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = errno;
    return false;
  }
  return writePngInto(file, picture, error);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Holds a copy of the newest picture and encodes nothing until finish, so a long run costs one
// encoding.
class LastPngExport final : public PictureSink {
 public:
  LastPngExport(std::string path, int bw, int bh) : path_(std::move(path)), bw_(bw), bh_(bh) {}
  bool add(const Picture& picture, int64_t, int64_t) override {
    last_ = picture;
    return true;
  }
  bool finish() override {
    // Without a picture the failure text stays empty, as there is no system error to name.
    if (!last_) return false;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = writeIndexedPng(path_, enlargePicture(*last_, bw_, bh_));
    // Relies on writeIndexedPng leaving the cause in errno, so nothing may come between the two
    // calls.
    if (!ok) failure_ = std::strerror(errno);
    encoding_ += secondsSince(start);
    written_ = ok ? 1 : 0;
    return ok;
  }
  void abort() override {}
  double encodingSeconds() const override { return encoding_; }
  uint64_t picturesWritten() const override { return written_; }
  std::string failure() const override { return failure_; }

 private:
  std::string path_;
  int bw_;
  int bh_;
  std::optional<Picture> last_;
  double encoding_ = 0.0;
  uint64_t written_ = 0;
  std::string failure_;
};

// The pictures go into a private directory inside the target and are renamed into the target
// only when every one was written, so the target gets all of them or none.
class PngSequenceExport final : public PictureSink {
 public:
  // The sampler's callback captures this, so the object must stay at one address;
  // makePngSequenceExport builds it on the heap.
  PngSequenceExport(std::string directory, int fps, int bw, int bh)
      : directory_(std::move(directory)),
        bw_(bw),
        bh_(bh),
        sampler_(fps, 1, int64_t{70} * fps,
                 [this](const Picture& picture, int64_t index) { return write(picture, index); }) {}
  // Clears the temporary directory when a sink is dropped unfinished; after a successful finish
  // temp_ is empty and this does nothing.
  ~PngSequenceExport() override { abort(); }

  // Must succeed before the first add: with temp_ empty, write would build names such as
  // /000001.png in the root directory.
  bool open(std::string& error) {
    temp_ = createTemporaryDirectoryIn(directory_);
    if (temp_.empty()) error = std::strerror(errno);
    return !temp_.empty();
  }
  bool add(const Picture& picture, int64_t start, int64_t end) override {
    return sampler_.add(picture, start, end);
  }
  bool finish() override {
    if (written_ == 0) return false;
    // Expects indices 0 to written_ - 1 without a gap, because the names are rebuilt from the
    // count alone.
    for (uint64_t i = 0; i < written_; ++i) {
      const std::string name = nameOf(i);
      // An existing file of that name is not overwritten but fails the export. If the third move
      // fails, 000001.png and 000002.png are unlinked again and the file in the way stays.
      if (!renameNoReplace(temp_ + name, directory_ + name)) {
        failure_ = errno == EEXIST ? name.substr(1) + " appeared in the directory meanwhile"
                                   : std::strerror(errno);
        // Take back what was moved: the target is left as it was.
        for (uint64_t k = 0; k < i; ++k) ::unlink((directory_ + nameOf(k)).c_str());
        return false;
      }
    }
    ::rmdir(temp_.c_str());
    // Forgetting the name makes a later abort, the destructor's included, a no-op.
    temp_.clear();
    return true;
  }
  void abort() override {
    if (!temp_.empty()) removeDirectoryOfFiles(temp_);
    temp_.clear();
  }
  double encodingSeconds() const override { return encoding_; }
  uint64_t picturesWritten() const override { return written_; }
  std::string failure() const override { return failure_; }

 private:
  static std::string nameOf(uint64_t index) {
    char name[32];
    // Index 0 becomes /000001.png, the slash ready to follow a directory. Six digits are a
    // minimum: index 999999 gives /1000000.png, and even 20 digits fit the buffer.
    std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(index + 1));
    return name;
  }

  bool write(const Picture& picture, int64_t index) {
    const auto start = std::chrono::steady_clock::now();
    int error = 0;
    const bool ok = writePngFile(temp_ + nameOf(static_cast<uint64_t>(index)),
                                 enlargePicture(picture, bw_, bh_), error);
    encoding_ += secondsSince(start);
    if (ok) {
      // Counts only complete files, the ones finish will move.
      ++written_;
    } else {
      failure_ = std::strerror(error);
    }
    return ok;
  }

  std::string directory_;
  std::string temp_;
  int bw_;
  int bh_;
  GridSampler sampler_;
  double encoding_ = 0.0;
  uint64_t written_ = 0;
  std::string failure_;
};

}  // namespace

bool writeIndexedPng(const std::string& path, const Picture& picture) {
  TemporaryFile temp;
  FILE* file = temp.create(path) ? temp.openForWriting() : nullptr;
  if (!file) return false;  // the temporary file goes with temp
  int error = 0;
  if (!writePngInto(file, picture, error)) {
    temp.remove();
    // Set after remove, whose own calls could overwrite errno before the caller reads it.
    errno = error;
    return false;
  }
  return temp.commit();
}

std::unique_ptr<PictureSink> makeLastPngExport(const std::string& path, int blockWidth,
                                               int blockHeight) {
  return std::make_unique<LastPngExport>(path, blockWidth, blockHeight);
}

std::unique_ptr<PictureSink> makePngSequenceExport(const std::string& directory, int fps,
                                                   int blockWidth, int blockHeight,
                                                   std::string& error) {
  auto sink = std::make_unique<PngSequenceExport>(directory, fps, blockWidth, blockHeight);
  if (!sink->open(error)) return nullptr;
  return sink;
}

}  // namespace vx
