// animated_sinks.h -- the GIF and WebP sinks an export request asks for: one place that turns the
// request's frame pace, step and pixel blocks into their layouts, for the program's export and
// the page's.
#pragma once

#include <memory>
#include <string>

#include "export_anim/export_request.h"
#include "export_anim/export_timeline.h"

namespace vx {

// The sink of a .gif or .webp request writing to target; step in frames (0: the format's own).
// nullptr for the other kinds.
std::unique_ptr<PictureSink> makeAnimatedSink(const ExportRequest& request, int step,
                                              const std::string& target);

}  // namespace vx
