// export_run.h -- `vortanex --export OUT MOVIE ...`: the movie's playback, run headless on the
// export backend's clock, written into OUT.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host_options.h"

namespace vx {

using ProgramEntry = std::function<int(const std::vector<std::string>& args)>;

// Checks the request (a clear one-line error and exit code 2 for a missing movie, an unknown
// extension, a directory that does not exist, an output that cannot be written), runs the
// program and writes the export. restartCounter: playback's count of restarts. Returns the exit
// code; on failure nothing is left under the output's name.
int runExport(const HostOptions& options, const ProgramEntry& program,
              const uint32_t* restartCounter);

// The frames one pass of a movie file runs: counts of its pairs up to the end code, a restart or
// a substitute create.
uint32_t framesInOnePass(const std::vector<uint8_t>& movie, bool& loops);

}  // namespace vx
