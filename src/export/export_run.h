// export_run.h -- `vortanex --export OUT MOVIE ...`: the movie's playback, run headless on the
// export backend's clock, written into OUT.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host_options.h"

namespace vx {

using ProgramEntry = std::function<int(const std::vector<std::string>& args)>;

enum class OutputKind { gif, mp4, mkv, png, pngDirectory };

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

// Checks the request (a clear one-line error and exit code 2 for a missing movie, an unknown
// extension, a directory that does not exist, an output that cannot be written), runs the
// program and writes the export, reading the program's status (programStatus()) for the end of
// a pass and a substitute create. Returns the exit code; on failure (and when interrupted by
// SIGINT, SIGTERM or SIGHUP: exit code 128 + the signal) nothing is left under the output's name.
int runExport(const HostOptions& options, const ProgramEntry& program);

// The frames one pass of a movie file runs: counts of its pairs up to the end code, a restart or
// a substitute create.
uint32_t framesInOnePass(const std::vector<uint8_t>& movie, bool& loops);

}  // namespace vx
