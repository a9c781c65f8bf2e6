// video_probe.cpp -- packets counted, the length from their times, frames decoded to RGB.
#include "export/video_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace vx::testing {

// Reads a video's properties, then walks the packets of its best video stream, counting them and
// tracking the latest end time. If decode is set, each packet also goes to the decoder, and take
// collects whatever frames are ready as RGB. The count and duration come from the packets, so they
// do not depend on decoding.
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
  out.codec = avcodec_get_name(stream->codecpar->codec_id);
  out.aspectNum = stream->sample_aspect_ratio.num;
  out.aspectDen = stream->sample_aspect_ratio.den;
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, stream->codecpar);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int64_t end = 0;
  auto take = [&]() {
    // One packet may yield no frame or several, so this drains until the decoder has nothing
    // ready.
    while (avcodec_receive_frame(ctx, frame) == 0) {
      // Source and target sizes are equal, so this converts only the pixel format. The target is a
      // native-endian 32-bit word, which lets the buffer be read as uint32_t.
      SwsContext* sws = sws_getContext(
          frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
          frame->height, AV_PIX_FMT_0RGB32, SWS_POINT, nullptr, nullptr, nullptr);
      std::vector<uint32_t> rgb(static_cast<size_t>(frame->width) * frame->height);
      uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(rgb.data())};
      int strides[1] = {frame->width * 4};
      sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
      sws_freeContext(sws);
      // The top byte is unused padding; clearing it makes the values comparable with 0xRRGGBB.
      for (uint32_t& v : rgb) v &= 0xFFFFFF;
      out.frames.push_back(std::move(rgb));
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == s) {
      ++out.packets;
      // Packets arrive in decoding order, which can differ from display order, so the last one
      // read need not end last.
      end = std::max(end, packet->pts + packet->duration);
      if (decode) {
        avcodec_send_packet(ctx, packet);
        take();
      }
    }
    // Runs for packets of other streams too, since the same packet object is reused for the next
    // read.
    av_packet_unref(packet);
  }
  if (decode) {
    // A null packet tells the decoder that the input is over, so it releases the frames it was
    // still holding back.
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

}  // namespace vx::testing
