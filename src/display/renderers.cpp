// scaffold: replaced by the real implementation
#include "display/renderers.h"
#include <type_traits>

namespace vx {

void render2D(PlanePtr) {}  // TODO: scaffold
void renderVoxel(PlanePtr) {}  // TODO: scaffold
void renderLineView(PlanePtr) {}  // TODO: scaffold
void renderMagicPicture(PlanePtr) {}  // TODO: scaffold
void renderStarView(PlanePtr) {}  // TODO: scaffold
void renderSteepVoxel(PlanePtr) {}  // TODO: scaffold
void showPlane(PlanePtr) {}  // TODO: scaffold
void fillScratchRect(uint16_t, uint16_t, uint16_t, uint16_t, uint8_t) {}  // TODO: scaffold
void driftCamera() {}  // TODO: scaffold
void applyMouseInfluence() {}  // TODO: scaffold
void applyButtonEffect(EffectProc) {}  // TODO: scaffold

}  // namespace vx
