// movie_file.h -- the .MOV file (the used front of the movie buffer) and the file-name prompt.
#pragma once

#include <string>

#include "core/types.h"

namespace vx {

// Reads one typed line, appends "." + defaultExtension when it has no dot, upper-cases it,
// rewrites it at the place where typing began and ends the line.
Text promptFileName(const Text& defaultExtension);
void loadMovie(const Text& name);
// Writes movie[1..moviePos]; returns the file status (0 when saved).
int saveMovie(const Text& name);
// As saveMovie, for a name that must be new: a file that has appeared under it meanwhile is left
// as it is (status statusFileExists). written (when given): the path it was saved to.
int saveNewMovie(const Text& name, std::string* written = nullptr);
// Closes the buffer for writing as the save dialog does: the open pair gets the frame count and
// an end code follows where there is room. Returns the number of bytes to write from movie[1].
uint16_t closeMovieForSaving();
// The prompt after a failed movie operation: " Error <status><words><name>!".
void movieErrorPrompt(int status, const char* words, const Text& name);

}  // namespace vx
