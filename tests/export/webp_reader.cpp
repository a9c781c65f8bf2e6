// webp_reader.cpp -- animated WebP decoded with WebPAnimDecoder (libwebpdemux).
#include "export/webp_reader.h"

#include <webp/demux.h>

#include <fstream>
#include <iterator>

namespace vx::testing {

// Decodes an animated WebP into full canvases with start and end times, and finds the one on
// screen at a given time. readWebp loads the whole file into memory, lets the animation decoder
// compose each frame, and copies out its pixels. Frames join without gaps, because each starts
// where the one before it ended.
const WebpFrame* ShownWebp::frameAt(int64_t ms) const {
  for (const WebpFrame& f : frames) {
    if (ms >= f.startMs && ms < f.endMs) return &f;
  }
  return nullptr;
}

std::string readWebp(const std::string& path, ShownWebp& webp) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return "cannot read " + path;
  // This only points into bytes, which must therefore outlive the decoder.
  WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return "libwebp does not match its headers";
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) return "not an animated WebP: " + path;
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  webp.width = static_cast<int>(info.canvas_width);
  webp.height = static_cast<int>(info.canvas_height);
  webp.loops = static_cast<int>(info.loop_count);
  int start = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    uint8_t* rgba = nullptr;
    int end = 0;
    // The decoder reports when a frame ends, not when it starts, so start carries the previous
    // end: ends of 40 and 80 give 0 to 40 and 40 to 80. The pixel buffer belongs to the decoder
    // and is reused, hence the copy.
    if (!WebPAnimDecoderGetNext(decoder, &rgba, &end)) {
      WebPAnimDecoderDelete(decoder);
      return "a frame does not decode";
    }
    WebpFrame frame;
    frame.startMs = start;
    frame.endMs = end;
    frame.rgb.resize(static_cast<size_t>(webp.width) * webp.height);
    for (size_t i = 0; i < frame.rgb.size(); ++i) {
      const uint8_t* p = rgba + i * 4;
      frame.rgb[i] = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      // Once one pixel is not fully opaque, the flag stays false for the frame.
      frame.opaque = frame.opaque && p[3] == 255;
    }
    webp.frames.push_back(std::move(frame));
    start = end;
  }
  WebPAnimDecoderDelete(decoder);
  return "";
}

}  // namespace vx::testing
