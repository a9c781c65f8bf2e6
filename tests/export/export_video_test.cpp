// export_video_test.cpp -- video exports read back with libavformat and libavcodec: FFV1 frames
// equal to the enlarged pictures pixel for pixel, H.264 in MP4 with one frame per 70 Hz tick.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "export/gif_reader.h"
#include "platform/export_video.h"

namespace vx {
namespace {

Picture makePicture(int seed) {
  Picture p;
  p.width = 320;
  p.height = 200;
  p.pixels.resize(64000);
  for (int i = 0; i < 64000; ++i) {
    p.pixels[i] = static_cast<uint8_t>((i % 320) * (seed + 1) / 3 + (i / 320) * seed);
  }
  for (int c = 0; c < 256; ++c) {
    p.colours[c * 3] = static_cast<uint8_t>(c * (seed + 2));
    p.colours[c * 3 + 1] = static_cast<uint8_t>(255 - c);
    p.colours[c * 3 + 2] = static_cast<uint8_t>(c * 5 + seed * 31);
  }
  return p;
}

struct Probe {
  int width = 0;
  int height = 0;
  int packets = 0;
  double duration = 0.0;                      // seconds, from the stream
  std::vector<std::vector<uint32_t>> frames;  // decoded as 0xRRGGBB (when decode is asked for)
};

std::string probe(const std::string& path, bool decode, Probe& out) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return "cannot open";
  avformat_find_stream_info(format, nullptr);
  const int s = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (s < 0) {
    avformat_close_input(&format);
    return "no video stream";
  }
  AVStream* stream = format->streams[s];
  out.width = stream->codecpar->width;
  out.height = stream->codecpar->height;
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, stream->codecpar);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int64_t end = 0;
  auto take = [&]() {
    while (avcodec_receive_frame(ctx, frame) == 0) {
      SwsContext* sws = sws_getContext(
          frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
          frame->height, AV_PIX_FMT_0RGB32, SWS_POINT, nullptr, nullptr, nullptr);
      std::vector<uint32_t> rgb(static_cast<size_t>(frame->width) * frame->height);
      uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(rgb.data())};
      int strides[1] = {frame->width * 4};
      sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
      sws_freeContext(sws);
      for (uint32_t& v : rgb) v &= 0xFFFFFF;
      out.frames.push_back(std::move(rgb));
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == s) {
      ++out.packets;
      end = std::max(end, packet->pts + packet->duration);
      if (decode) {
        avcodec_send_packet(ctx, packet);
        take();
      }
    }
    av_packet_unref(packet);
  }
  if (decode) {
    avcodec_send_packet(ctx, nullptr);
    take();
  }
  out.duration = static_cast<double>(end) * av_q2d(stream->time_base);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  avformat_close_input(&format);
  return "";
}

// Three pictures for 3, 2 and 1 ticks at --fps 70 (units of 1 / 4900 s).
std::vector<std::pair<Picture, int>> threePictures() {
  return {{makePicture(1), 3}, {makePicture(2), 2}, {makePicture(3), 1}};
}

std::string writeVideo(const std::string& path, VideoKind kind, int block) {
  std::string error;
  std::unique_ptr<PictureSink> sink = makeVideoExport(path, {kind, 70, block, block}, error);
  if (!sink) return error;
  int64_t t = 0;
  for (const auto& [picture, ticks] : threePictures()) {
    if (!sink->add(picture, t * 70, (t + ticks) * 70)) return "add failed";
    t += ticks;
  }
  return sink->finish() ? "" : "finish failed";
}

std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name))
      .string();
}

TEST(VideoExport, LosslessFramesEqualTheEnlargedPictures) {
  const std::string path = tempPath("vx_video.mkv");
  ASSERT_EQ(writeVideo(path, VideoKind::ffv1, 2), "");
  Probe p;
  ASSERT_EQ(probe(path, true, p), "");
  std::remove(path.c_str());
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 400);
  std::vector<std::vector<uint32_t>> expected;
  for (const auto& [picture, ticks] : threePictures()) {
    for (int k = 0; k < ticks; ++k)
      expected.push_back(testing::rgbOf(enlargePicture(picture, 2, 2)));
  }
  ASSERT_EQ(p.frames.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(p.frames[i] == expected[i]) << i;
  EXPECT_NEAR(p.duration, 6.0 / 70.0, 1e-3);  // Matroska keeps times in milliseconds
}

TEST(VideoExport, Mp4HasOneFramePerTickAndTheTrueLength) {
  const std::string path = tempPath("vx_video.mp4");
  ASSERT_EQ(writeVideo(path, VideoKind::h264, 2), "");
  Probe p;
  ASSERT_EQ(probe(path, false, p), "");
  std::remove(path.c_str());
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 400);
  EXPECT_EQ(p.packets, 6);
  EXPECT_NEAR(p.duration, 6.0 / 70.0, 1e-6);
}

TEST(VideoExport, UnwritablePathGivesAnErrorAndNoFile) {
  std::string error;
  const std::string path = "/proc/vx_cannot_write_here.mp4";
  EXPECT_EQ(makeVideoExport(path, {VideoKind::h264, 70, 2, 2}, error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace vx
