// effects.h -- the per-frame plane effects, the forms the program runs. Each takes the plane to
// work on (always workPlane) and changes only the pixels inside state.workWindow, row by row in
// place. effect_table.h gives each its Effect and its plain form.
#pragma once

#include "core/types.h"

namespace vx {

// Neighbour filters, interferences, crystalize, incsort.
void plasma1(PlanePtr plane);
void plasma2(PlanePtr plane);
void circuitBoard(PlanePtr plane);
void decreasingPlasma(PlanePtr plane);
void increasingPlasma(PlanePtr plane);
void interferenceXPlusY(PlanePtr plane);
void interferenceX(PlanePtr plane);
void interferenceY(PlanePtr plane);
void offsetPlasma(PlanePtr plane);
void interferenceMinusX(PlanePtr plane);
void interferenceMinusY(PlanePtr plane);
void incsort(PlanePtr plane);
void circuitBoard2(PlanePtr plane);
void abstractPlasmaLines(PlanePtr plane);
void gridIncreasingPlasma(PlanePtr plane);
void crystalize(PlanePtr plane);
void destructionOfStructure(PlanePtr plane);
void decreasingBubblePlasma(PlanePtr plane);
void interferenceXTimesY(PlanePtr plane);
void interferenceMinusXTimesY(PlanePtr plane);

// Scrolls, colour rotations, noise, zooms, composites, lead back, no operation.
void scrollLeft(PlanePtr plane);
void scrollRight(PlanePtr plane);
void scrollDown(PlanePtr plane);
void scrollUp(PlanePtr plane);
void colorRotationUp(PlanePtr plane);
void colorRotationDown(PlanePtr plane);
void addRandomValues(PlanePtr plane);
void complexMechano(PlanePtr plane);
void complexIceScroll(PlanePtr plane);
void gridColorRotationUp(PlanePtr plane);
void plasmaClouds(PlanePtr plane);
void increasingPlasmaShifted(PlanePtr plane);
void noOperation(PlanePtr plane);
void leadBackStepwise(PlanePtr plane);
void leadBackProportional(PlanePtr plane);
void zoom(PlanePtr plane);                // applied once by the order
void rZoom(PlanePtr plane);               // applied once by the order
void randomInterference(PlanePtr plane);  // a step of the composites

}  // namespace vx
