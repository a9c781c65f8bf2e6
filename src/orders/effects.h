// effects.h -- the per-frame plane effects. Each takes the plane to work on (always workPlane)
// and changes only the pixels inside state.workWindow, row by row in place.
#pragma once

#include "core/types.h"

namespace vx {

// Neighbour filters, interferences, crystalize, incsort.
void plasma1(PlanePtr plane);                   // 7
void plasma2(PlanePtr plane);                   // 8
void circuitBoard(PlanePtr plane);              // 9
void decreasingPlasma(PlanePtr plane);          // 11
void increasingPlasma(PlanePtr plane);          // 12
void interferenceXPlusY(PlanePtr plane);        // 14
void interferenceX(PlanePtr plane);             // 15
void interferenceY(PlanePtr plane);             // 16
void offsetPlasma(PlanePtr plane);              // 17
void interferenceMinusX(PlanePtr plane);        // 18
void interferenceMinusY(PlanePtr plane);        // 19
void incsort(PlanePtr plane);                   // 20
void circuitBoard2(PlanePtr plane);             // 21
void abstractPlasmaLines(PlanePtr plane);       // 23
void gridIncreasingPlasma(PlanePtr plane);      // 24
void crystalize(PlanePtr plane);                // 26
void destructionOfStructure(PlanePtr plane);    // 28
void decreasingBubblePlasma(PlanePtr plane);    // 30
void interferenceXTimesY(PlanePtr plane);       // 36
void interferenceMinusXTimesY(PlanePtr plane);  // 37

// Scrolls, colour rotations, noise, zooms, composites, lead back, no operation.
void scrollLeft(PlanePtr plane);               // 1
void scrollRight(PlanePtr plane);              // 2
void scrollDown(PlanePtr plane);               // 3
void scrollUp(PlanePtr plane);                 // 4
void colorRotationUp(PlanePtr plane);          // 5
void colorRotationDown(PlanePtr plane);        // 6
void addRandomValues(PlanePtr plane);          // 10
void complexMechano(PlanePtr plane);           // 13
void complexIceScroll(PlanePtr plane);         // 22
void gridColorRotationUp(PlanePtr plane);      // 25
void plasmaClouds(PlanePtr plane);             // 27
void increasingPlasmaShifted(PlanePtr plane);  // 29
void noOperation(PlanePtr plane);              // 32 and 48
void leadBackStepwise(PlanePtr plane);         // 99
void leadBackProportional(PlanePtr plane);     // 100
void zoom(PlanePtr plane);                     // 253, applied once by the order
void rZoom(PlanePtr plane);                    // 254, applied once by the order
void randomInterference(PlanePtr plane);       // a step of the composites

}  // namespace vx
