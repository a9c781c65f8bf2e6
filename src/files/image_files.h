// image_files.h -- .RAW images and .PAL palettes and X-plane loading.
#pragma once

#include "core/types.h"

namespace vx {

void readRawFile(const Text& name, PlanePtr plane);
void readPaletteFile(const Text& name);
void loadXPlane(int n);

}  // namespace vx
