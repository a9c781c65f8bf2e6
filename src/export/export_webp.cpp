// export_webp.cpp -- lossless animated WebP through libwebp's animation encoder (libwebpmux): each
// picture given with its start in milliseconds, the encoder's sub-frames and blending lossless
// too, the assembled file written whole into a temporary file that takes the output's name.
#include "export/export_webp.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

#include "export/export_files.h"

namespace vx {

namespace {

// libwebp's lossless effort (0..9): 1 keeps a 70 Hz movie faster than real time on one core,
// within a tenth of the size level 6 makes.
constexpr int losslessLevel = 1;

// Pictures come in through add(), which passes them to show() directly or, when a step is set, by
// way of the sampler. show() holds one picture back until a different one starts at a later
// millisecond; flush() then gives it to encode(), which opens the encoder on first use. finish()
// flushes the last picture, marks its end, assembles the animation in memory and writes it through
// the temporary file. Once failed_ is set, finish() writes nothing.
class WebpExport final : public PictureSink {
 public:
  WebpExport(std::string path, const WebpLayout& layout)
      : path_(std::move(path)),
        layout_(layout),
        sampler_(layout.stepUnits == 0 ? 1 : layout.stepUnits, 1, layout.unitsPerSecond,
                 [this](const Picture& picture, int64_t index) {
                   return show(picture, milliseconds(index * layout_.stepUnits));
                 }) {
    WebPPictureInit(&frame_);
  }

  ~WebpExport() override { release(); }

  bool add(const Picture& picture, int64_t start, int64_t end) override {
    // Frames carry only start times, so finish() needs this to know how long the last picture
    // shows.
    end_ = end;
    if (layout_.stepUnits != 0) return sampler_.add(picture, start, end);
    return show(picture, milliseconds(start));
  }

  bool finish() override {
    if (failed_) return false;
    const auto start = std::chrono::steady_clock::now();
    bool ok = flush();
    if (ok) {
      // The last picture's end; a stretch under a millisecond still shows for one.
      const int64_t endMs = std::max(milliseconds(end_), lastMs_ + 1);
      // A null frame adds no picture: its timestamp ends the last one. If no picture was ever
      // added, encoder_ is still null and the export fails here.
      ok = WebPAnimEncoderAdd(encoder_, nullptr, static_cast<int>(endMs), nullptr) != 0;
    }
    WebPData data;
    WebPDataInit(&data);
    ok = ok && WebPAnimEncoderAssemble(encoder_, &data) != 0;
    if (!ok) noteEncoderFailure();
    ok = ok && writeFile(data);
    WebPDataClear(&data);
    encoding_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    release();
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
    // Rounds to the nearest millisecond by adding half a divisor: at 4900 units a second, 70 units
    // give (140000 + 4900) / 9800 = 14.
    return (units * 2000 + layout_.unitsPerSecond) / (2 * layout_.unitsPerSecond);
  }

  // The picture from atMs on: equal neighbours are one frame; of two pictures in the same
  // millisecond the later one shows.
  bool show(const Picture& picture, int64_t atMs) {
    // The held picture keeps its first start: A at 14, A at 29 and B at 43 give one frame of A
    // from 14 to 43.
    if (pending_ && *pending_ == picture) return true;
    if (pending_ && atMs > pendingMs_ && !flush()) return false;
    pending_ = picture;
    pendingMs_ = atMs;
    return true;
  }

  bool flush() {
    if (!pending_) return true;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = encode(*pending_, pendingMs_);
    pending_.reset();
    encoding_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok;
  }

  // Called from encode() with the first picture, whose size in blocks fixes the canvas for the
  // whole animation.
  bool open(int width, int height) {
    if (!temp_.create(path_)) return fail(std::strerror(errno));
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) return fail("libwebp does not match its headers");
    options.anim_params.loop_count = 0;  // for ever
    options.allow_mixed = 0;             // every frame lossless
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    if (!WebPConfigInit(&config_) || !WebPConfigLosslessPreset(&config_, losslessLevel)) {
      return fail("libwebp does not match its headers");
    }
    // Selects the ARGB buffer, which encode() fills directly; it has to be set before
    // WebPPictureAlloc, which allocates by it.
    frame_.use_argb = 1;
    frame_.width = width;
    frame_.height = height;
    if (!encoder_ || !WebPPictureAlloc(&frame_)) return fail("out of memory");
    return true;
  }

  // The picture as opaque ARGB, each pixel a block, given to the encoder from atMs on.
  bool encode(const Picture& picture, int64_t atMs) {
    const int bw = layout_.blockWidth;
    const int bh = layout_.blockHeight;
    if (!encoder_ && !open(picture.width * bw, picture.height * bh)) return false;
    std::array<uint32_t, 256> words{};
    for (size_t i = 0; i < words.size(); ++i) {
      words[i] = 0xff000000u | uint32_t{picture.colours[i * 3]} << 16 |
                 uint32_t{picture.colours[i * 3 + 1]} << 8 | picture.colours[i * 3 + 2];
    }
    // Counted in pixels, not bytes, and may exceed the width, so rows are stepped by it.
    const auto stride = static_cast<size_t>(frame_.argb_stride);
    for (int sy = 0; sy < picture.height; ++sy) {
      const uint8_t* src = &picture.pixels[static_cast<size_t>(sy) * picture.width];
      uint32_t* first = frame_.argb + static_cast<size_t>(sy) * bh * stride;
      uint32_t* dst = first;
      for (int sx = 0; sx < picture.width; ++sx, dst += bw) std::fill_n(dst, bw, words[src[sx]]);
      // With 2 x 2 blocks, source row 3 fills frame row 6, and this copies it to row 7.
      for (int k = 1; k < bh; ++k) std::copy_n(first, frame_.width, first + k * stride);
    }
    if (!WebPAnimEncoderAdd(encoder_, &frame_, static_cast<int>(atMs), &config_)) {
      noteEncoderFailure();
      return false;
    }
    lastMs_ = atMs;
    ++frames_;
    return true;
  }

  bool writeFile(const WebPData& data) {
    std::FILE* file = temp_.openForWriting();
    if (!file) return fail(std::strerror(errno));
    // Cleared so that an older error is not reported as the reason for a short write.
    errno = 0;
    const bool written = std::fwrite(data.bytes, 1, data.size, file) == data.size;
    const int writeErrno = errno;
    // Buffered bytes may reach the file only now, so a failed close counts as a failed write, and
    // the file is committed only after it.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
      fail(std::strerror(writeErrno != 0 ? writeErrno : errno != 0 ? errno : EIO));
      temp_.remove();
      return false;
    }
    if (!temp_.commit()) return fail(std::strerror(errno));
    return true;
  }

  bool fail(const std::string& why) {
    failed_ = true;
    // The first reason stays, as later failures usually follow from it.
    if (failure_.empty()) failure_ = why;
    return false;
  }

  void noteEncoderFailure() {
    const char* why = encoder_ ? WebPAnimEncoderGetError(encoder_) : nullptr;
    fail(why && *why ? why : "the WebP encoder failed");
  }

  void release() {
    // May run more than once (finish() or abort(), then the destructor), so the pointer is
    // cleared.
    if (encoder_) WebPAnimEncoderDelete(encoder_);
    encoder_ = nullptr;
    WebPPictureFree(&frame_);
  }

  std::string path_;
  TemporaryFile temp_;
  WebpLayout layout_;
  GridSampler sampler_;
  WebPAnimEncoder* encoder_ = nullptr;
  WebPConfig config_{};
  WebPPicture frame_{};
  std::optional<Picture> pending_;
  int64_t pendingMs_ = 0;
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
