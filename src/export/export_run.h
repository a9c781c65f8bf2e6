// export_run.h -- `vortanex --export OUT MOVIE ...`: the movie's playback, run headless on the
// export backend's clock, written into OUT.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "export_anim/export_request.h"
#include "host/host_options.h"
#include "io/program_entry.h"

namespace vx {

// Checks the request (a clear one-line error and exit code 2 for a missing movie, an unknown
// extension, a directory that does not exist, an output that cannot be written), runs the
// program and writes the export, reading the program's status (programStatus()) for the end of
// a pass and a substitute create. Returns the exit code; on failure (and when interrupted by
// SIGINT, SIGTERM or SIGHUP: exit code 128 + the signal) nothing is left under the output's name.
int runExport(const HostOptions& options, const ProgramEntry& program);

}  // namespace vx
