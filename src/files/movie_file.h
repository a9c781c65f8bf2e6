// movie_file.h -- the .MOV file (the used front of the movie buffer) and the file-name prompt.
#pragma once

#include "control/types.h"

namespace vx {

// Reads one typed line, appends "." + defaultExtension when it has no dot, upper-cases it,
// rewrites it at the place where typing began and ends the line.
Text promptFileName(const Text& defaultExtension);
void loadMovie(const Text& name);
// Writes movie[1..moviePos]; returns the file status (0 when saved).
int saveMovie(const Text& name);
// As saveMovie, for a name that must be new: a file that has appeared under it meanwhile is left
// as it is (status statusFileExists).
int saveNewMovie(const Text& name);
void saveMovieDialog();

}  // namespace vx
