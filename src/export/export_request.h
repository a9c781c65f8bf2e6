// export_request.h -- what `vortanex --export OUT MOVIE ...` asks for, checked before anything is
// written: the output's kind and picture size, the movie and its files, the excerpt and the step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_options.h"

namespace vx {

enum class OutputKind { gif, webp, mp4, mkv, png, pngDirectory };

// What an output of one kind can take: the largest side its format stores, and the most pixels a
// picture may have so that the export's peak memory stays under 1 GB (docs/exports.md has the
// figures).
struct OutputLimit {
  const char* name;
  int maxSide;
  uint64_t maxPixels;
};
const OutputLimit& outputLimit(OutputKind kind);
// The largest --export-scale (1..16) whose pictures fit the kind's limits, for 320 x 200 pixels
// (fourThree: 5 x 6 blocks); 0 when none does.
int largestExportScale(OutputKind kind, bool fourThree);

// The frames one pass of a movie file runs: counts of its pairs up to the end code, a restart or
// a substitute create.
uint32_t framesInOnePass(const std::vector<uint8_t>& movie, bool& loops);

struct ExportRequest {
  std::string out;
  OutputKind kind = OutputKind::gif;
  std::vector<std::string> args;  // the program's arguments, the movie's name first after argv[0]
  // The movie as the messages name it: as the user gave it (a gallery movie by its gallery name
  // and file, not the copy the program plays).
  std::string movieName;
  bool movieCut = false;        // the movie file is longer than the program's buffer
  uint32_t onePass = 0;         // frames in one pass of the movie
  bool loops = false;           // the movie restarts after its pass
  uint32_t fromFrame = 0;       // the excerpt's first frame (counted from 0)
  uint32_t frames = 0;          // the excerpt's frames; 0: to the end of the pass
  uint32_t expectedFrames = 0;  // the frames the export will show, for the progress bar
  int fps = 70;
  bool fourThree = false;  // --aspect asks for the 4:3 picture
  int scale = 1;           // pixel blocks of scale x scale (of 5 x 6 at 4:3)
  int blockWidth = 1;
  int blockHeight = 1;
  bool zmbv = false;      // a .mkv of the plain picture: ZMBV with its palette
  int step = 0;           // a GIF's or WebP's step in frames; 0: the format's own
  uint64_t maxBytes = 0;  // a GIF or WebP made to fit this size; 0: no bound
  int icon = 0;           // --export-icon N
};

// Fills the request from the options and the files it names; "" when it can be exported, else
// the one line that says why not (the export then writes nothing and exits with code 2).
std::string readExportRequest(const HostOptions& options, ExportRequest& request);

}  // namespace vx
