// show_support.h -- composed movies played in-process, headless: each frame's hash and, every
// half second, the variety of what is shown (in the views of dots, the stars, the lines and the
// stereogram, of the plane they are made from, as grey levels: their scattered dots are grain by
// design, and their places follow the plane's values, not its colours).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/picture_variety.h"
#include "host/show_composer.h"
#include "host/show_playlist.h"

namespace vx::golden {

struct ShowSample {
  uint32_t frame = 0;  // 1-based count of frames shown
  PictureVariety variety;
  PictureVariety shown;  // of the frame buffer in the DAC's colours, whatever the view
};

struct ShowPlay {
  std::vector<uint64_t> frameHashes;           // of every frame shown, frame buffer and DAC
  std::vector<ShowSample> samples;             // every sampleEvery frames
  std::vector<std::vector<uint8_t>> pictures;  // 320 x 200 RGB, every pictureEvery frames
  int exitCode = -1;
};

inline constexpr uint32_t sampleEvery = 35;  // half a second at 70 frames a second

// Writes the movie's files into dir and plays them there.
// pictureEvery: how often to keep the picture shown (0: never).
ShowPlay playComposed(const std::string& dir, const ComposedMovie& movie,
                      uint32_t pictureEvery = 0);

// The same for any movie of the show (a gallery movie's files as showFilesOf reads them), its
// first frames only (0: all of it).
ShowPlay playShowFiles(const std::string& dir, const ShowFiles& files, uint32_t frames = 0);

// The longest run of samples, in seconds, that looks flat or noisy.
double longestDullSeconds(const std::vector<ShowSample>& samples);

}  // namespace vx::golden
