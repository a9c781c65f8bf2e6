// dropped_file.h -- a file dropped onto the window (or the web page) starts a new run with it:
// a movie as the movie, a palette or an image in its own place behind "-" for none.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vx {

// The program arguments after argv[0] for a dropped file: NAME.MOV -> {NAME.MOV}; NAME.PAL ->
// {"-", NAME.PAL}; NAME.RAW -> {"-", "-", NAME.RAW}, the extension in any case. Nothing for any
// other file.
std::optional<std::vector<std::string>> droppedFileArguments(const std::string& path);

// Why a dropped file is not opened, as a line for standard error ("" when it is opened): not a
// .MOV, .PAL or .RAW file, or not (any more) a regular file that is there. Asked at the drop and
// again when its run starts, so a file that went in between is not recorded into.
std::string droppedFileRefusal(const std::string& path);

}  // namespace vx
