// export_icon.cpp -- icons from the last picture of an export, through the hosts' PNG writer.
#include "export/export_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "export/export_files.h"
#include "host/png_file.h"

namespace vx {

namespace {

// Turns the last picture a sink was given into a square RGB icon in a PNG file. Pictures replace
// one another as they arrive, and the averaging happens once, in finish. It treats the two axes
// apart: cellShares lists the source columns and rows under each icon cell, and iconOfPicture
// blends palette colours by the product of both weights. The pixels go through a temporary file
// that is committed only when encoding and closing both succeeded.
struct Share {
  int source;
  double weight;
};

// For each of `size` output cells over [begin, begin + length) source units: the source pixels
// it overlaps and by how much (the weights of a cell add up to 1).
std::vector<std::vector<Share>> cellShares(double begin, double length, int size) {
  std::vector<std::vector<Share>> cells(static_cast<size_t>(size));
  const double step = length / size;
  for (int i = 0; i < size; ++i) {
    const double from = begin + i * step;
    const double to = from + step;
    // A picture 320 wide and size 32 give begin 40 and step 7.5: cell 0 spans 40 to 47.5, so
    // pixels 40 to 46 weigh 1 / 7.5 each and pixel 47 weighs 0.5 / 7.5.
    for (int s = static_cast<int>(std::floor(from)); s < to; ++s) {
      const double overlap = std::min(to, s + 1.0) - std::max(from, static_cast<double>(s));
      // Rounding can put the last cell's end a hair past the picture; dropping such slivers keeps
      // iconOfPicture from reading a row that is not there.
      if (overlap > 1e-12) cells[static_cast<size_t>(i)].push_back({s, overlap / step});
    }
  }
  return cells;
}

bool writeRgbPng(const std::string& path, const std::vector<uint8_t>& rgb, int size) {
  TemporaryFile temp;
  FILE* file = temp.create(path) ? temp.openForWriting() : nullptr;
  if (!file) return false;  // the temporary file goes with temp
  const bool encoded = encodePng(file, {size, size, rgb.data()}, {9, false});
  // Closed even after a failed encoding. Closing flushes buffered bytes, so a full disk may show
  // only here.
  const bool closed = std::fclose(file) == 0;
  return encoded && closed && temp.commit();
}

class IconExport final : public PictureSink {
 public:
  IconExport(std::string path, int size) : path_(std::move(path)), size_(size) {}
  bool add(const Picture& picture, int64_t, int64_t) override {
    last_ = picture;
    return true;
  }
  bool finish() override {
    if (!last_) return false;
    written_ = writeRgbPng(path_, iconOfPicture(*last_, size_), size_) ? 1 : 0;
    return written_ == 1;
  }
  void abort() override {}
  uint64_t picturesWritten() const override { return written_; }

 private:
  std::string path_;
  int size_;
  std::optional<Picture> last_;
  uint64_t written_ = 0;
};

}  // namespace

std::vector<uint8_t> iconOfPicture(const Picture& picture, int size) {
  const auto columns = cellShares(picture.width / 8.0, picture.width * 3 / 4.0, size);
  const auto rows = cellShares(0.0, picture.height, size);
  std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double sum[3] = {0, 0, 0};
      for (const Share& r : rows[static_cast<size_t>(y)]) {
        const uint8_t* line = &picture.pixels[static_cast<size_t>(r.source) * picture.width];
        for (const Share& c : columns[static_cast<size_t>(x)]) {
          const uint8_t* colour = &picture.colours[size_t{line[c.source]} * 3];
          // Colours are blended, not palette indices, whose average would name an unrelated
          // colour.
          for (int k = 0; k < 3; ++k) sum[k] += r.weight * c.weight * colour[k];
        }
      }
      uint8_t* out = &rgb[(static_cast<size_t>(y) * size + x) * 3];
      for (int k = 0; k < 3; ++k) {
        out[k] = static_cast<uint8_t>(std::clamp(std::lround(sum[k]), 0L, 255L));
      }
    }
  }
  return rgb;
}

std::unique_ptr<PictureSink> makeIconExport(const std::string& path, int size) {
  return std::make_unique<IconExport>(path, size);
}

}  // namespace vx
