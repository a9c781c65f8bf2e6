// scaffold: replaced by the real implementation
#include "files/image_files.h"
#include <type_traits>

namespace vx {

void readRawFile(const Text&, PlanePtr) {}  // TODO: scaffold
void readPaletteFile(const Text&) {}  // TODO: scaffold
void loadXPlane(int) {}  // TODO: scaffold
void saveImageDialog() {}  // TODO: scaffold
void savePaletteDialog() {}  // TODO: scaffold
void quitProgram() {}  // TODO: scaffold

}  // namespace vx
