// planes.h -- the planes' memory, the graphics mode switch and the quit that frees them: what
// the start-up, the screens and the file prompts share.
#pragma once

#include "core/types.h"

namespace vx {

void setGraphicsMode();
// The three standard planes and the X-planes; ends the program when the three do not fit.
void allocateStandardPlanes();
// X-planes 1..xPlaneCount as far as memory lasts; xPlaneCount becomes the number that fitted.
void allocateXPlanes();
void freeAllPlanes();
void freeXPlanes();
void clearPlane(PlanePtr plane);
// Frees every plane and ends the program with exit code 0 (unwinds as ProgramEnd).
[[noreturn]] void quitProgram();

}  // namespace vx
