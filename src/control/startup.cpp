// scaffold: replaced by the real implementation
#include "control/startup.h"

namespace vx {

int programMain(const std::vector<std::string>&) { return {}; }  // TODO: scaffold
void dispatchCommandLine() {}  // TODO: scaffold
void helpScreen() {}  // TODO: scaffold
void xmStart() {}  // TODO: scaffold
void xdStart() {}  // TODO: scaffold
void standardStart() {}  // TODO: scaffold
void setGraphicsMode() {}  // TODO: scaffold
void resetMouse() {}  // TODO: scaffold
void allocateStandardPlanes() {}  // TODO: scaffold
void allocateXPlanes() {}  // TODO: scaffold
void freeAllPlanes() {}  // TODO: scaffold
void freeXPlanes() {}  // TODO: scaffold
void clearPlane(PlanePtr) {}  // TODO: scaffold
void fillWindowRandom(PlanePtr) {}  // TODO: scaffold
void writeComputedImages() {}  // TODO: scaffold

}  // namespace vx
