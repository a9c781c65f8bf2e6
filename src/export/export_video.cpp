// export_video.cpp -- the video sink: samples the screen's history at 70 Hz, converts each
// palettised picture to the encoder's pixel format and muxes the packets into a temporary file
// that takes the output's name when the trailer is written.
#include "export/export_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "export/export_files.h"

namespace vx {

namespace {

constexpr int tickRate = 70;

// One thread per core, at most as many as the lossless encoder has slices.
int encoderThreads() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
}

class VideoExport final : public PictureSink {
 public:
  VideoExport(std::string path, const VideoLayout& layout)
      : path_(std::move(path)),
        layout_(layout),
        sampler_(layout.fps, 1, int64_t{70} * layout.fps,
                 [this](const Picture& picture, int64_t index) { return encode(picture, index); }) {
  }

  ~VideoExport() override { release(true); }

  bool open(std::string& error) {
    if (!temp_.create(path_)) {
      error = std::strerror(errno);
      return false;
    }
    // The container from the output's name; the file itself is the temporary one, opened through
    // its descriptor.
    const std::string file = temp_.nameThroughDescriptor();
    const AVOutputFormat* container = av_guess_format(nullptr, path_.c_str(), nullptr);
    if (!container ||
        avformat_alloc_output_context2(&format_, container, nullptr, file.c_str()) < 0 ||
        !format_) {
      error = "no container for " + path_;
      return false;
    }
    const AVCodec* codec = nullptr;
    if (layout_.kind == VideoKind::h264) {
      codec = avcodec_find_encoder_by_name("libx264");
      if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    } else {
      codec = avcodec_find_encoder(layout_.kind == VideoKind::zmbv ? AV_CODEC_ID_ZMBV
                                                                   : AV_CODEC_ID_FFV1);
    }
    if (!codec) {
      error = std::string("no ") + codecName() + " encoder in this libavcodec";
      return false;
    }
    stream_ = avformat_new_stream(format_, nullptr);
    codecContext_ = avcodec_alloc_context3(codec);
    if (!stream_ || !codecContext_) {
      error = "out of memory";
      return false;
    }
    width_ = 320 * layout_.blockWidth;
    height_ = 200 * layout_.blockHeight;
    codecContext_->width = width_;
    codecContext_->height = height_;
    codecContext_->time_base = AVRational{1, tickRate};
    codecContext_->framerate = AVRational{tickRate, 1};
    codecContext_->sample_aspect_ratio =
        layout_.fourThreeDisplay ? AVRational{5, 6} : AVRational{1, 1};
    if (layout_.kind == VideoKind::zmbv) {
      // The palettised picture as it is; a key frame every second (the encoder's key frame
      // interval is its keyint_min). The encoder's defaults (blocks moved up to 8 pixels, zlib's
      // level 9) make 18 frames a second of a running plasma on one core; moves of up to 2 and
      // level 4 make 330, for 4 % more bytes.
      codecContext_->pix_fmt = AV_PIX_FMT_PAL8;
      codecContext_->keyint_min = tickRate;
      codecContext_->me_range = 2;
      codecContext_->compression_level = 4;
      codecContext_->thread_count = 1;
    } else if (layout_.kind == VideoKind::h264) {
      codecContext_->pix_fmt = AV_PIX_FMT_YUV420P;
      codecContext_->gop_size = 2 * tickRate;
      av_opt_set(codecContext_->priv_data, "preset", "veryfast", 0);
      av_opt_set(codecContext_->priv_data, "crf", "18", 0);
      // A fixed count, so that the encoder's memory (its frames in flight) and its output do not
      // depend on the machine's cores: about 120 bytes a pixel at its peak.
      codecContext_->thread_count = 4;
    } else {
      // Level 3 codes the picture in independent slices, which the encoder's threads share.
      codecContext_->pix_fmt = AV_PIX_FMT_0RGB32;
      codecContext_->level = 3;
      codecContext_->thread_count = encoderThreads();
      av_opt_set_int(codecContext_->priv_data, "slices", 16, 0);
    }
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) {
      codecContext_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(codecContext_, codec, nullptr) < 0) {
      error = "cannot open the video encoder";
      return false;
    }
    avcodec_parameters_from_context(stream_->codecpar, codecContext_);
    stream_->time_base = codecContext_->time_base;
    stream_->sample_aspect_ratio = codecContext_->sample_aspect_ratio;
    stream_->avg_frame_rate = codecContext_->framerate;
    if (avio_open(&format_->pb, file.c_str(), AVIO_FLAG_WRITE) < 0) {
      error = "cannot write " + path_;
      return false;
    }
    AVDictionary* options = nullptr;
    if (layout_.kind == VideoKind::h264) av_dict_set(&options, "movflags", "+faststart", 0);
    const int header = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (header < 0) {
      error = "cannot write the header of " + path_;
      return false;
    }
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) {
      error = "out of memory";
      return false;
    }
    frame_->format = codecContext_->pix_fmt;
    frame_->width = width_;
    frame_->height = height_;
    if (av_frame_get_buffer(frame_, 0) < 0) {
      error = "out of memory";
      return false;
    }
    if (layout_.kind != VideoKind::zmbv) rgb_.resize(static_cast<size_t>(width_) * height_);
    if (layout_.kind == VideoKind::h264) {
      scaler_ = sws_getContext(width_, height_, AV_PIX_FMT_0RGB32, width_, height_,
                               AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
      if (!scaler_) {
        error = "cannot set up the colour conversion";
        return false;
      }
    }
    return true;
  }

  bool add(const Picture& picture, int64_t start, int64_t end) override {
    return sampler_.add(picture, start, end);
  }

  bool finish() override {
    const auto start = std::chrono::steady_clock::now();
    bool ok = send(nullptr) && check(av_write_trailer(format_));
    ok = check(avio_closep(&format_->pb)) && ok;
    encoding_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    release(false);
    if (!ok) {
      temp_.remove();
      return false;
    }
    if (!temp_.commit()) {
      failure_ = std::strerror(errno);
      return false;
    }
    return true;
  }

  void abort() override { release(true); }
  double encodingSeconds() const override { return encoding_; }
  uint64_t picturesWritten() const override { return frames_; }
  std::string failure() const override { return failure_; }

 private:
  const char* codecName() const {
    return layout_.kind == VideoKind::h264   ? "H.264"
           : layout_.kind == VideoKind::zmbv ? "ZMBV"
                                             : "FFV1";
  }

  // The picture as it is: its colour indices and its palette (opaque 0RGB words).
  void fillPalettised(const Picture& picture) {
    for (int y = 0; y < height_; ++y) {
      std::copy_n(&picture.pixels[static_cast<size_t>(y) * width_], width_,
                  frame_->data[0] + y * frame_->linesize[0]);
    }
    auto* palette = reinterpret_cast<uint32_t*>(frame_->data[1]);
    for (int i = 0; i < 256; ++i) {
      palette[i] = 0xff000000u | uint32_t{picture.colours[i * 3]} << 16 |
                   uint32_t{picture.colours[i * 3 + 1]} << 8 | picture.colours[i * 3 + 2];
    }
  }

  // The palettised picture as 0RGB words, each pixel a block, then in the encoder's format.
  bool encode(const Picture& picture, int64_t index) {
    const auto start = std::chrono::steady_clock::now();
    if (layout_.kind == VideoKind::zmbv) {
      if (av_frame_make_writable(frame_) < 0) return false;
      fillPalettised(picture);
      return sendFrame(index, start);
    }
    std::array<uint32_t, 256> words{};
    for (size_t i = 0; i < words.size(); ++i) {
      words[i] = uint32_t{picture.colours[i * 3]} << 16 |
                 uint32_t{picture.colours[i * 3 + 1]} << 8 | picture.colours[i * 3 + 2];
    }
    if (av_frame_make_writable(frame_) < 0) return false;
    const bool direct = layout_.kind == VideoKind::ffv1;
    auto row = [&](int y) {
      return direct ? reinterpret_cast<uint32_t*>(frame_->data[0] + y * frame_->linesize[0])
                    : &rgb_[static_cast<size_t>(y) * width_];
    };
    // One block row per source row: each source pixel filled out to its block width, the
    // further rows of the block copied from the first.
    const int bw = layout_.blockWidth;
    for (int sy = 0; sy < 200; ++sy) {
      const uint8_t* src = &picture.pixels[static_cast<size_t>(sy) * 320];
      uint32_t* first = row(sy * layout_.blockHeight);
      uint32_t* dst = first;
      for (int sx = 0; sx < 320; ++sx, dst += bw) std::fill_n(dst, bw, words[src[sx]]);
      for (int k = 1; k < layout_.blockHeight; ++k) {
        std::copy_n(first, width_, row(sy * layout_.blockHeight + k));
      }
    }
    if (!direct) {
      const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(rgb_.data())};
      const int strides[1] = {width_ * 4};
      sws_scale(scaler_, planes, strides, 0, height_, frame_->data, frame_->linesize);
    }
    return sendFrame(index, start);
  }

  bool sendFrame(int64_t index, std::chrono::steady_clock::time_point start) {
    frame_->pts = index;
    const bool ok = send(frame_);
    if (ok) ++frames_;
    encoding_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok;
  }

  // A libav result: false (and its reason kept for the error line) when it is an error.
  bool check(int result) {
    if (result >= 0) return true;
    if (failure_.empty()) {
      char text[AV_ERROR_MAX_STRING_SIZE] = {};
      av_strerror(result, text, sizeof text);
      failure_ = text;
    }
    return false;
  }

  bool send(const AVFrame* frame) {
    if (!check(avcodec_send_frame(codecContext_, frame))) return false;
    for (;;) {
      const int got = avcodec_receive_packet(codecContext_, packet_);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (!check(got)) return false;
      if (packet_->duration == 0) packet_->duration = 1;
      av_packet_rescale_ts(packet_, codecContext_->time_base, stream_->time_base);
      packet_->stream_index = stream_->index;
      if (!check(av_interleaved_write_frame(format_, packet_))) return false;
    }
  }

  void release(bool removeTemp) {
    if (scaler_) sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codecContext_);
    if (format_) {
      if (format_->pb) avio_closep(&format_->pb);
      avformat_free_context(format_);
      format_ = nullptr;
    }
    if (removeTemp) temp_.remove();
  }

  std::string path_;
  TemporaryFile temp_;
  VideoLayout layout_;
  GridSampler sampler_;
  AVFormatContext* format_ = nullptr;
  AVStream* stream_ = nullptr;
  AVCodecContext* codecContext_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  std::vector<uint32_t> rgb_;
  int width_ = 0;
  int height_ = 0;
  uint64_t frames_ = 0;
  double encoding_ = 0.0;
  std::string failure_;
};

}  // namespace

std::unique_ptr<PictureSink> makeVideoExport(const std::string& path, const VideoLayout& layout,
                                             std::string& error) {
  av_log_set_level(AV_LOG_ERROR);
  auto sink = std::make_unique<VideoExport>(path, layout);
  if (!sink->open(error)) return nullptr;
  return sink;
}

}  // namespace vx
