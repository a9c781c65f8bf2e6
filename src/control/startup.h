// startup.h -- the program's entry and exit: main sequence, command-line dispatch, the four
// starts, plane memory, the mouse reset, the graphics mode switch and the closing screen.
#pragma once

#include <string>
#include <vector>

#include "control/types.h"

namespace vx {

// The main sequence. args[0] is the program's path. Returns the exit code; a deep end
// (quit at a prompt, help screen, memory failure) unwinds to here as ProgramEnd.
int programMain(const std::vector<std::string>& args);

void dispatchCommandLine();
void helpScreen();
void xmStart();
void xdStart();
void standardStart();

void setGraphicsMode();
void resetMouse();
void allocateStandardPlanes();
void allocateXPlanes();
void freeAllPlanes();
void freeXPlanes();
void clearPlane(PlanePtr plane);
void fillWindowRandom(PlanePtr plane);
void writeComputedImages();

}  // namespace vx
