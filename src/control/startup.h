// startup.h -- the program's entry and exit: the start values, the main sequence, the
// command-line dispatch, the four starts, the mouse reset and the closing screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"

namespace vx {

// The main sequence. args[0] is the program's path. Returns the exit code; a deep end
// (quit at a prompt, help screen, memory failure) unwinds to here as ProgramEnd.
int programMain(const std::vector<std::string>& args);

// Gives every variable of the program's state its start value (and clears the rest), as at
// program start.
void resetState();

// While a new movie is being recorded: the bytes the end of the recording would save now (the
// open pair closed, then the end code) and the name it saves them under; false when nothing
// records. The recording goes on unchanged; a host that may be closed without warning keeps them.
bool recordingSoFar(std::string& name, std::vector<uint8_t>& bytes);

// The start image of a standard start: every pixel of the work window a draw random(156).
void fillWindowRandom(PlanePtr plane);

}  // namespace vx
