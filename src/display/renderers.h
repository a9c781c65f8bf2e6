// renderers.h -- the six display modes, the voxel camera and the mouse influence.
// Every renderer but render2D builds its picture in scratchPlane and shows that.
#pragma once

#include "core/order_catalogue.h"
#include "core/types.h"

namespace vx {

void render2D(PlanePtr plane);            // 128 "Normal mode"
void renderVoxel(PlanePtr plane);         // 129 "Voxel mode"
void renderLineView(PlanePtr plane);      // 130 "Star mode II"
void renderMagicPicture(PlanePtr plane);  // 133 "Magic picture mode"
void renderStarView(PlanePtr plane);      // 134 "Star mode I"
void renderSteepVoxel(PlanePtr plane);    // 135 "<Unknown>"

RendererProc rendererOf(View view);

// Sets columns x1..x2, rows y1..y2 (inclusive) of scratchPlane to colour.
void fillScratchRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);
void driftCamera();
void applyMouseInfluence();
void applyButtonEffect(EffectProc effect);

}  // namespace vx
