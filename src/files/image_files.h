// image_files.h -- .RAW images and .PAL palettes, X-plane loading, their dialogs and prompts.
#pragma once

#include "control/types.h"

namespace vx {

void readRawFile(const Text& name, PlanePtr plane);
void readPaletteFile(const Text& name);
void loadXPlane(int n);
void saveImageDialog();
void savePaletteDialog();
// Frees every plane and ends the program with exit code 0 (unwinds as ProgramEnd).
[[noreturn]] void quitProgram();

}  // namespace vx
