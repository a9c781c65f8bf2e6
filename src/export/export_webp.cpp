// export_webp.cpp -- lossless animated WebP written as the pictures come: each picture's changed
// rectangle encoded by libwebp's lossless encoder, and the container (RIFF, VP8X, ANIM, one ANMF
// chunk a frame) written into a temporary file frame by frame, so the memory does not grow with
// the export's length. The file takes the output's name when complete.
//
// The frames are those libwebp's animation encoder (libwebpmux, with its defaults: no key frames
// after the first, lossless only) makes of the same pictures, byte for byte. Its choices reduce
// to these for opaque pictures, which every picture here is:
// - the first frame is the whole canvas, not blended;
// - every later one is the bounding box of the pixels that differ from the picture before,
//   widened to even offsets, blended, with its unchanged pixels made transparent (0x00000000);
//   an empty box adds the picture's time to the frame before instead;
// - every frame keeps the canvas (dispose none): disposing the rectangle before to background
//   makes every pixel in it differ, so that box is never smaller, and the encoder tries it only
//   when it is;
// - a frame's duration is the time to the next picture; a frame that would reach 2^24 ms is
//   followed by a transparent 1 x 1 frame that carries the rest;
// - a single frame is written as a still picture.
#include "export/export_webp.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "export/export_files.h"

namespace vx {

namespace {

// libwebp's lossless effort (0..9): 1 keeps a 70 Hz movie faster than real time on one core,
// within a tenth of the size level 6 makes.
constexpr int losslessLevel = 1;

// The container's limits: a frame's duration (24 bits of milliseconds) and the RIFF size.
constexpr uint32_t maxDuration = 1u << 24;
constexpr uint64_t maxRiffPayload = 0xFFFFFFFFull - 8 - 1;

// The frame that carries a duration past maxDuration: a transparent 1 x 1 lossless picture.
constexpr std::array<uint8_t, 28> transparentPixel = {
    0x52, 0x49, 0x46, 0x46, 0x14, 0x00, 0x00, 0x00, 0x57, 0x45, 0x42, 0x50, 0x56, 0x50,
    0x38, 0x4c, 0x08, 0x00, 0x00, 0x00, 0x2f, 0x00, 0x00, 0x00, 0x10, 0x88, 0x88, 0x08};

void putLe(uint8_t* at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The bounding box of the pixels where a and b differ (width 0 when none do).
Rect changedBox(const WebPPicture& a, const WebPPicture& b) {
  const int w = a.width, h = a.height;
  const auto row = [](const WebPPicture& p, int y) {
    return p.argb + static_cast<size_t>(y) * p.argb_stride;
  };
  int top = 0;
  while (top < h && std::memcmp(row(a, top), row(b, top), w * sizeof(uint32_t)) == 0) ++top;
  if (top == h) return {};
  int bottom = h - 1;
  while (std::memcmp(row(a, bottom), row(b, bottom), w * sizeof(uint32_t)) == 0) --bottom;
  int left = w, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint32_t* ra = row(a, y);
    const uint32_t* rb = row(b, y);
    int x = 0;
    while (x < left && ra[x] == rb[x]) ++x;
    left = std::min(left, x);
    int r = w - 1;
    while (r > right && ra[r] == rb[r]) --r;
    right = std::max(right, r);
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

// One encoded frame: the image chunk ("VP8L", its size, its bytes and padding) of a WebP file
// the encoder wrote, and where it goes.
struct Frame {
  std::vector<uint8_t> file;  // the whole single-picture file the encoder wrote
  Rect rect;
  bool blend = false;
  uint32_t duration = 0;
  bool alpha = false;  // the lossless header says the picture uses alpha

  const uint8_t* chunk() const { return file.data() + 12; }
  size_t chunkSize() const { return file.size() - 12; }
};

class WebpExport final : public PictureSink {
 public:
  WebpExport(std::string path, const WebpLayout& layout)
      : path_(std::move(path)),
        layout_(layout),
        sampler_(layout.stepUnits == 0 ? 1 : layout.stepUnits, 1, layout.unitsPerSecond,
                 [this](const Picture& picture, int64_t index) {
                   return show(picture, milliseconds(index * layout_.stepUnits));
                 }) {
    WebPPictureInit(&current_);
    WebPPictureInit(&previous_);
    WebPPictureInit(&work_);
  }

  ~WebpExport() override { release(); }

  bool add(const Picture& picture, int64_t start, int64_t end) override {
    end_ = end;
    if (layout_.stepUnits != 0) return sampler_.add(picture, start, end);
    return show(picture, milliseconds(start));
  }

  bool finish() override {
    if (failed_) return false;
    const auto start = std::chrono::steady_clock::now();
    bool ok = flush();
    if (ok && !pending_) ok = fail("the WebP encoder failed: no picture to write");
    if (ok) {
      // The last picture's end; a stretch under a millisecond still shows for one.
      const int64_t endMs = std::max(milliseconds(end_), lastMs_ + 1);
      ok = lengthen(static_cast<int>(endMs));
    }
    ok = ok && complete();
    encoding_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    release();
    if (ok && !temp_.commit()) return fail(std::strerror(errno));
    return ok;
  }

  void abort() override {
    release();
    temp_.remove();
  }
  double encodingSeconds() const override { return encoding_; }
  uint64_t picturesWritten() const override { return frames_; }
  std::string failure() const override { return failure_; }

 private:
  int64_t milliseconds(int64_t units) const {
    return (units * 2000 + layout_.unitsPerSecond) / (2 * layout_.unitsPerSecond);
  }

  // The picture from atMs on: equal neighbours are one frame; of two pictures in the same
  // millisecond the later one shows.
  bool show(const Picture& picture, int64_t atMs) {
    if (failed_) return false;
    if (shown_ && *shown_ == picture) return true;
    if (shown_ && atMs > shownMs_ && !flush()) return false;
    shown_ = picture;
    shownMs_ = atMs;
    return true;
  }

  bool flush() {
    if (!shown_) return true;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = encode(*shown_, shownMs_);
    shown_.reset();
    encoding_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok;
  }

  bool open(int width, int height) {
    if (!temp_.create(path_)) return fail(std::strerror(errno));
    file_ = temp_.openForWriting();
    if (!file_) return fail(std::strerror(errno));
    if (!WebPConfigInit(&config_) || !WebPConfigLosslessPreset(&config_, losslessLevel)) {
      return fail("libwebp does not match its headers");
    }
    for (WebPPicture* p : {&current_, &previous_, &work_}) {
      p->use_argb = 1;
      p->width = width;
      p->height = height;
      if (!WebPPictureAlloc(p)) return fail("out of memory");
    }
    return true;
  }

  // The picture as opaque ARGB, each pixel a block, shown from atMs on.
  bool encode(const Picture& picture, int64_t atMs) {
    const int bw = layout_.blockWidth;
    const int bh = layout_.blockHeight;
    if (!file_ && !open(picture.width * bw, picture.height * bh)) return false;
    std::array<uint32_t, 256> words{};
    for (size_t i = 0; i < words.size(); ++i) {
      words[i] = 0xff000000u | uint32_t{picture.colours[i * 3]} << 16 |
                 uint32_t{picture.colours[i * 3 + 1]} << 8 | picture.colours[i * 3 + 2];
    }
    const auto stride = static_cast<size_t>(current_.argb_stride);
    for (int sy = 0; sy < picture.height; ++sy) {
      const uint8_t* src = &picture.pixels[static_cast<size_t>(sy) * picture.width];
      uint32_t* first = current_.argb + static_cast<size_t>(sy) * bh * stride;
      uint32_t* dst = first;
      for (int sx = 0; sx < picture.width; ++sx, dst += bw) std::fill_n(dst, bw, words[src[sx]]);
      for (int k = 1; k < bh; ++k) std::copy_n(first, current_.width, first + k * stride);
    }
    if (!addFrame(static_cast<int>(atMs))) return false;
    lastMs_ = atMs;
    ++frames_;
    return true;
  }

  // current_ from timestamp on.
  bool addFrame(int timestamp) {
    const bool first = !pending_;
    Rect rect{0, 0, current_.width, current_.height};
    if (!first) {
      if (!lengthen(timestamp)) return false;
      rect = changedBox(previous_, current_);
      if (rect.width == 0) return true;  // the frame before shows on
      rect.width += rect.x & 1;
      rect.height += rect.y & 1;
      rect.x &= ~1;
      rect.y &= ~1;
    }
    // The rectangle's pixels, those equal to the picture before made transparent (blending).
    const auto stride = static_cast<size_t>(current_.argb_stride);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      const uint32_t* now = current_.argb + y * stride;
      const uint32_t* before = previous_.argb + y * stride;
      uint32_t* out = work_.argb + y * stride;
      for (int x = rect.x; x < rect.x + rect.width; ++x) {
        out[x] = !first && now[x] == before[x] ? 0u : now[x];
      }
    }
    Frame frame;
    frame.rect = rect;
    frame.blend = !first;
    if (!encodeRect(rect, frame)) return false;
    if (!emit()) return false;
    pending_ = std::move(frame);
    timestamp_ = timestamp;
    std::swap(previous_, current_);
    return true;
  }

  // work_'s rectangle through the lossless encoder into frame.
  bool encodeRect(const Rect& rect, Frame& frame) {
    WebPPicture view;
    if (!WebPPictureView(&work_, rect.x, rect.y, rect.width, rect.height, &view)) {
      return fail("the WebP encoder failed: a frame outside the canvas");
    }
    WebPMemoryWriter memory;
    WebPMemoryWriterInit(&memory);
    view.writer = WebPMemoryWrite;
    view.custom_ptr = &memory;
    const bool ok = WebPEncode(&config_, &view) != 0;
    if (ok) frame.file.assign(memory.mem, memory.mem + memory.size);
    WebPMemoryWriterClear(&memory);
    if (!ok) return fail("the WebP encoder failed: error " + std::to_string(view.error_code));
    WebPBitstreamFeatures features;
    const bool simple =
        frame.file.size() >= 20 && std::memcmp(frame.file.data() + 12, "VP8L", 4) == 0 &&
        WebPGetFeatures(frame.file.data(), frame.file.size(), &features) == VP8_STATUS_OK;
    if (!simple) return fail("the WebP encoder failed: not a lossless picture");
    frame.alpha = features.has_alpha != 0;
    return true;
  }

  // The pending frame shows until timestamp (milliseconds).
  bool lengthen(int timestamp) {
    const uint32_t more = static_cast<uint32_t>(timestamp) - static_cast<uint32_t>(timestamp_);
    if (more >= maxDuration) return fail("the WebP encoder failed: a frame longer than 2^24 ms");
    timestamp_ = timestamp;
    if (pending_->duration + more < maxDuration) {
      pending_->duration += more;
      return true;
    }
    // The rest on a transparent pixel (it changes nothing on the canvas).
    Frame carrier;
    carrier.file.assign(transparentPixel.begin(), transparentPixel.end());
    carrier.rect = {0, 0, 1, 1};
    carrier.blend = true;
    carrier.duration = more;
    carrier.alpha = true;
    if (!emit()) return false;
    pending_ = std::move(carrier);
    return true;
  }

  // Writes the pending frame into the file (the container's head before the first).
  bool emit() {
    if (!pending_) return true;
    if (framesWritten_ == 0) {
      std::array<uint8_t, 12 + 18 + 14> head{};
      std::memcpy(head.data(), "RIFF\0\0\0\0WEBPVP8X", 16);
      putLe(head.data() + 16, 10, 4);
      putLe(head.data() + 20, 0x02, 4);  // animation; alpha is set at the end
      putLe(head.data() + 24, static_cast<uint64_t>(current_.width) - 1, 3);
      putLe(head.data() + 27, static_cast<uint64_t>(current_.height) - 1, 3);
      std::memcpy(head.data() + 30, "ANIM", 4);
      putLe(head.data() + 34, 6, 4);
      putLe(head.data() + 38, 0xFFFFFFFFu, 4);  // background white
      putLe(head.data() + 42, 0, 2);            // loops for ever
      if (!write(head.data(), head.size())) return false;
    }
    const Frame& f = *pending_;
    std::array<uint8_t, 24> header{};
    std::memcpy(header.data(), "ANMF", 4);
    putLe(header.data() + 4, 16 + f.chunkSize(), 4);
    putLe(header.data() + 8, static_cast<uint64_t>(f.rect.x / 2), 3);
    putLe(header.data() + 11, static_cast<uint64_t>(f.rect.y / 2), 3);
    putLe(header.data() + 14, static_cast<uint64_t>(f.rect.width) - 1, 3);
    putLe(header.data() + 17, static_cast<uint64_t>(f.rect.height) - 1, 3);
    putLe(header.data() + 20, f.duration, 3);
    header[23] = f.blend ? 0 : 2;  // dispose none
    if (!write(header.data(), header.size()) || !write(f.chunk(), f.chunkSize())) return false;
    alpha_ = alpha_ || f.alpha;
    ++framesWritten_;
    pending_.reset();
    return true;
  }

  // The last frame, and the container's size and flags; a single frame is a still picture.
  bool complete() {
    if (framesWritten_ == 0) {
      const Frame& f = *pending_;
      if (!write(f.file.data(), f.file.size())) return false;
    } else {
      if (!emit()) return false;
      std::array<uint8_t, 4> size{}, flags{};
      putLe(size.data(), written_ - 8, 4);
      putLe(flags.data(), 0x02 | (alpha_ ? 0x10 : 0), 4);
      if (std::fseek(file_, 4, SEEK_SET) != 0 || !write(size.data(), 4, false) ||
          std::fseek(file_, 20, SEEK_SET) != 0 || !write(flags.data(), 4, false)) {
        return writeFailed();
      }
    }
    std::FILE* file = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fclose(file) != 0) return writeFailed();
    return true;
  }

  bool write(const void* bytes, size_t size, bool counted = true) {
    if (counted && written_ + size > maxRiffPayload + 8) {
      return fail("a WebP holds at most 4 GB: export a shorter part, or fewer frames");
    }
    errno = 0;
    if (std::fwrite(bytes, 1, size, file_) != size) return writeFailed();
    if (counted) written_ += size;
    return true;
  }

  bool writeFailed() { return fail(std::strerror(errno != 0 ? errno : EIO)); }

  bool fail(const std::string& why) {
    failed_ = true;
    if (failure_.empty()) failure_ = why;
    return false;
  }

  void release() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (failed_) temp_.remove();
    WebPPictureFree(&current_);
    WebPPictureFree(&previous_);
    WebPPictureFree(&work_);
    pending_.reset();
  }

  std::string path_;
  TemporaryFile temp_;
  WebpLayout layout_;
  GridSampler sampler_;
  WebPConfig config_{};
  WebPPicture current_{};   // the picture being added
  WebPPicture previous_{};  // the picture before, as the canvas shows it
  WebPPicture work_{};      // the frame's rectangle as encoded
  std::FILE* file_ = nullptr;
  uint64_t written_ = 0;
  uint64_t framesWritten_ = 0;
  bool alpha_ = false;
  std::optional<Frame> pending_;  // the last frame, its duration still open
  int timestamp_ = 0;             // when the last frame (or the last picture added) starts
  std::optional<Picture> shown_;
  int64_t shownMs_ = 0;
  int64_t lastMs_ = -1;
  int64_t end_ = 0;
  uint64_t frames_ = 0;
  double encoding_ = 0.0;
  bool failed_ = false;
  std::string failure_;
};

}  // namespace

std::unique_ptr<PictureSink> makeWebpExport(const std::string& path, const WebpLayout& layout) {
  return std::make_unique<WebpExport>(path, layout);
}

}  // namespace vx
