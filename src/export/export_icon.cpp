// export_icon.cpp -- icons from the last picture of an export, through libpng.
#include "export/export_icon.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <optional>

#include "export/export_files.h"

namespace vx {

namespace {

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
    for (int s = static_cast<int>(std::floor(from)); s < to; ++s) {
      const double overlap = std::min(to, s + 1.0) - std::max(from, static_cast<double>(s));
      if (overlap > 1e-12) cells[static_cast<size_t>(i)].push_back({s, overlap / step});
    }
  }
  return cells;
}

// libpng reports errors by longjmp: the function that calls setjmp holds no C++ objects.
bool encodeRgb(FILE* file, int size, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool writeRgbPng(const std::string& path, const std::vector<uint8_t>& rgb, int size) {
  std::vector<png_bytep> rows(static_cast<size_t>(size));
  for (size_t y = 0; y < rows.size(); ++y) {
    rows[y] = const_cast<png_bytep>(&rgb[y * static_cast<size_t>(size) * 3]);
  }
  const std::string temp = createTemporaryBeside(path);
  if (temp.empty()) return false;
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    std::remove(temp.c_str());
    return false;
  }
  const bool encoded = encodeRgb(file, size, rows.data());
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) {
    std::remove(temp.c_str());
    return false;
  }
  return commitTemporary(temp, path);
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
