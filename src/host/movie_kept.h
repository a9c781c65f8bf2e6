// movie_kept.h -- what a host tells at the end of a run about the movie the run made: the file
// its recording was saved in, that it could not be saved, or that nothing was; and the next free
// name for a movie of its own in a folder.
#pragma once

#include <string>

#include "core/program_status.h"

namespace vx {

// "Movie saved as /home/ann/VORTANEX/VTX0001.MOV" (a name without a folder taken in folder, "\"
// as "/"), "The movie could not be saved" (the closing screen says why), "Nothing was saved (F10
// saves while creating)" after a create loop whose orders went to no file; "" when the run made
// no movie (a playback, a help screen).
std::string movieKeptLine(const ProgramStatus& status, const std::string& folder);

// The first of VTX0001.MOV .. VTX9999.MOV that names no file in folder ("" the current one), in
// any case of its letters as the program matches names ("" when every one is taken).
std::string nextFreeMovieName(const std::string& folder = "");

}  // namespace vx
