// movie_kept.h -- what a host tells at the end of a run about the movie the run made: the file
// its recording was saved in, that it could not be saved, or that nothing was; and the next free
// name for a movie of its own in a folder.
#pragma once

#include <string>
#include <vector>

#include "core/program_status.h"

namespace vx {

// "Movie saved as /home/ann/VORTANEX/VTX0001.MOV" (a name without a folder taken in folder, "\"
// as "/"), "The movie could not be saved" (the closing screen says why), "Nothing was saved (F10
// saves while creating)" after a create loop whose orders went to no file; "" when the run made
// no movie (a playback, a help screen).
std::string movieKeptLine(const ProgramStatus& status, const std::string& folder);

// Every file the run saved, one line each, for its closing screen: the recording first as
// movieKeptLine says (or that it could not be saved), then "Saved /home/ann/VORTANEX/NEON.PAL" for
// each other file in saved (absolute paths, as the PC's DOS lists them: an F10 save of the movie, a
// palette, a picture), the recording's own file not again. "Nothing was saved (F10 saves while
// creating)" only where a create loop ran and nothing was; none for a run that made no movie and
// saved nothing. folder "" shows the paths of files in the current folder from it (the
// recording's as the program named it).
std::vector<std::string> savedFilesLines(const ProgramStatus& status,
                                         const std::vector<std::string>& saved,
                                         const std::string& folder);

// The first of VTX0001.MOV .. VTX9999.MOV that names no file in folder ("" the current one), in
// any case of its letters as the program matches names ("" when every one is taken).
std::string nextFreeMovieName(const std::string& folder = "");

}  // namespace vx
