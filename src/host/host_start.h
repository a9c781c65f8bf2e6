// host_start.h -- what the host sets up before the program runs: the working folder of a run
// started from the desktop menu, and the gallery's list or one of its movies.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/host_options.h"
#include "show/temporary_folder.h"

namespace vx {

// The user's home folder: HOME, else the user's entry in the system's list ("" when neither says).
std::string homeFolder();

// The folder a run started with --desktop works in: VORTANEX in the user's home folder.
std::string desktopFolder();

// Shows a message where a user who started the program from the desktop's menu sees it (a dialog).
using StartNotice = std::function<void(const std::string& message)>;

// --desktop: changes into desktopFolder(), making it on first start (a folder it cannot work in
// is said on standard error and to notice); without program arguments the run records into the
// next free movie name there (VTX0001.MOV, ...). --gallery: prints the gallery's list, or puts
// copies of the named movie's files in place of the program's arguments (each of them must be a
// file; the copies are in `copies`, a folder of the run's own that goes with it).
// --attract without a seed: draws one and says it on standard error.
// Returns the exit code when the run ends here (a list printed, or an error on standard error).
std::optional<int> prepareHostStart(HostOptions& options, TemporaryFolder& copies,
                                    const StartNotice& notice = {});

// The gallery the show plays from: the one installed with the program, or none ("", composed
// movies only) with --composed-only.
std::string showGalleryDirectory(const HostOptions& options);

}  // namespace vx
