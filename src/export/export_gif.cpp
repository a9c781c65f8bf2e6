// export_gif.cpp -- GIF frames through cgif: global table from the first frame, local tables
// where the colours differ from it; the changed-rectangle and transparency optimisations only
// between frames of the same colours (a decoder keeps earlier pixels in their old colours).
#include "export/export_gif.h"

#include <cgif.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "export/export_files.h"

namespace vx {

// Turns timed pictures into an animated GIF. GifExport::add feeds the sampler, which calls
// sample() at grid points; a changed picture moves from pending_ to held_ and from there through
// write() to GifWriter, which encodes it into a temporary file. This delay of one frame lets
// finish() still lengthen the last held frame. finish() flushes both and calls close(), which
// alone gives the file its final name; abort() discards it. The first failure is kept, and later
// frames are refused.
struct GifWriter::Gif {
  CGIF* handle = nullptr;
  std::FILE* file = nullptr;  // the temporary file, written through its descriptor
};

namespace {

// The encoder's output into the file: 0 written, -1 failed (errno says why).
int writeGifBytes(void* context, const uint8_t* bytes, const size_t size) {
  return std::fwrite(bytes, 1, size, static_cast<std::FILE*>(context)) == size ? 0 : -1;
}

}  // namespace

GifWriter::~GifWriter() {
  abort();
}

bool GifWriter::add(const Picture& picture, int64_t delay) {
  constexpr int64_t longest = 65535;
  delay = std::max<int64_t>(delay, 0);
  // Rounds up, with at least one piece so that a zero delay still gives a frame. A delay of 70001
  // needs 2 pieces; the remainder goes to the first ones, giving 35001 and 35000.
  const int64_t pieces = std::max<int64_t>(1, (delay + longest - 1) / longest);
  for (int64_t i = 0; i < pieces; ++i) {
    const int64_t piece = delay / pieces + (i < delay % pieces ? 1 : 0);
    if (!addFrame(picture, static_cast<uint16_t>(piece))) return false;
  }
  ++pictures_;
  return true;
}

bool GifWriter::addFrame(const Picture& picture, uint16_t delay) {
  if (failed_) return false;
  if (!gif_) {
    // Cleared so that fail() can tell a system error from an encoder error that sets no errno.
    errno = 0;
    std::FILE* file = temp_.create(path_) ? temp_.openForWriting() : nullptr;
    if (!file) {
      fail();
      abort();
      return false;
    }
    gif_ = new Gif;
    gif_->file = file;
    // Kept as a member because later frames are compared with it to decide whether they need a
    // local table.
    global_ = picture.colours;
    CGIF_Config config{};
    config.pGlobalPalette = global_.data();
    config.pWriteFn = writeGifBytes;
    config.pContext = file;
    config.attrFlags = CGIF_ATTR_IS_ANIMATED;
    config.width = static_cast<uint16_t>(picture.width);
    config.height = static_cast<uint16_t>(picture.height);
    config.numGlobalPaletteEntries = static_cast<uint16_t>(picture.colourCount);
    config.numLoops = CGIF_INFINITE_LOOP;
    errno = 0;
    gif_->handle = cgif_newgif(&config);
    if (!gif_->handle) {
      fail();
      abort();
      return false;
    }
  }
  CGIF_FrameConfig frame{};
  ColourTable local = picture.colours;
  if (picture.colours != global_) {
    frame.attrFlags = CGIF_FRAME_ATTR_USE_LOCAL_TABLE;
    frame.pLocalPalette = local.data();
    frame.numLocalPaletteEntries = static_cast<uint16_t>(picture.colourCount);
  }
  // Compares with the frame before, not the global table. For colours A, B, B, A only the third
  // frame is optimised: the second and fourth follow a frame of other colours and are stored
  // whole.
  if (frames_ > 0 && picture.colours == previous_) {
    frame.genFlags = CGIF_FRAME_GEN_USE_DIFF_WINDOW | CGIF_FRAME_GEN_USE_TRANSPARENCY;
  }
  frame.pImageData = const_cast<uint8_t*>(picture.pixels.data());
  frame.delay = delay;
  errno = 0;
  if (cgif_addframe(gif_->handle, &frame) != CGIF_OK) {
    // fail() must come before abort(), whose closing calls may change errno.
    fail();
    abort();
    return false;
  }
  previous_ = picture.colours;
  ++frames_;
  return true;
}

bool GifWriter::close() {
  if (failed_ || !gif_) {
    abort();
    return false;
  }
  errno = 0;
  const bool encoded = cgif_close(gif_->handle) == CGIF_OK;
  // cgif_close has freed the encoder even when it failed, so the pointer must not be used again.
  gif_->handle = nullptr;
  if (!encoded) fail();
  // fclose writes out what stdio still buffers, so its result must be known before commit() puts
  // the file in place.
  const bool closed = std::fclose(gif_->file) == 0;
  gif_->file = nullptr;
  if (encoded && !closed) fail();
  delete gif_;
  gif_ = nullptr;
  if (failed_) {
    temp_.remove();
    return false;
  }
  if (!temp_.commit()) {
    fail();
    return false;
  }
  return true;
}

// The encoder writes through stdio: errno says why a write failed.
void GifWriter::fail() {
  failed_ = true;
  if (failure_.empty()) failure_ = errno != 0 ? std::strerror(errno) : "the GIF encoder failed";
}

void GifWriter::abort() {
  if (gif_) {
    if (gif_->handle) cgif_close(gif_->handle);
    if (gif_->file) std::fclose(gif_->file);
    delete gif_;
    gif_ = nullptr;
  }
  temp_.remove();
}

GifExport::GifExport(const std::string& path, const GifLayout& layout)
    : layout_(layout),
      writer_(path),
      sampler_(layout.stepNum, layout.stepDen, layout.unitsPerSecond,
               [this](const Picture& picture, int64_t index) { return sample(picture, index); }) {}

bool GifExport::add(const Picture& picture, int64_t start, int64_t end) {
  end_ = end;
  return sampler_.add(picture, start, end);
}

bool GifExport::sample(const Picture& picture, int64_t index) {
  // An equal picture keeps the earlier start time, which merges both into one longer frame.
  if (pending_ && *pending_ == picture) return true;
  const int64_t at = sampler_.pointCentiseconds(index);
  if (pending_ && !closePending(at)) return false;
  pending_ = picture;
  pendingStartCs_ = at;
  return true;
}

bool GifExport::closePending(int64_t endCs) {
  // Subtracting absolute times, rather than adding up rounded steps, keeps rounding errors from
  // accumulating.
  const int64_t delay = endCs - pendingStartCs_;
  if (held_ && !write(*held_, heldDelay_)) return false;
  held_ = std::move(pending_);
  heldDelay_ = delay;
  // Moving from an optional leaves it engaged, so it has to be emptied explicitly.
  pending_.reset();
  return true;
}

bool GifExport::write(const Picture& picture, int64_t delay) {
  const auto start = std::chrono::steady_clock::now();
  const bool ok =
      writer_.add(enlargePicture(picture, layout_.blockWidth, layout_.blockHeight), delay);
  encoding_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return ok;
}

bool GifExport::finish() {
  const int64_t endCs = centiseconds(end_, layout_.unitsPerSecond);
  if (pending_) {
    const int64_t delay = endCs - pendingStartCs_;
    // A held frame of 6 cs followed by a last one of 1 cs becomes a single frame of 7 cs, and the
    // last picture is dropped. Without a held frame the picture is written however short it is, so
    // the GIF is not empty.
    if (delay < 2 && held_) {
      heldDelay_ += delay;
      pending_.reset();
    } else if (!closePending(endCs)) {
      return false;
    }
  }
  if (held_ && !write(*held_, heldDelay_)) return false;
  held_.reset();
  return writer_.close();
}

}  // namespace vx
