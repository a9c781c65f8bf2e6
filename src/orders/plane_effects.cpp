// scaffold: replaced by the real implementation
#include "orders/effects.h"
#include <type_traits>

namespace vx {

void plasma1(PlanePtr) {}  // TODO: scaffold
void plasma2(PlanePtr) {}  // TODO: scaffold
void circuitBoard(PlanePtr) {}  // TODO: scaffold
void decreasingPlasma(PlanePtr) {}  // TODO: scaffold
void increasingPlasma(PlanePtr) {}  // TODO: scaffold
void interferenceXPlusY(PlanePtr) {}  // TODO: scaffold
void interferenceX(PlanePtr) {}  // TODO: scaffold
void interferenceY(PlanePtr) {}  // TODO: scaffold
void offsetPlasma(PlanePtr) {}  // TODO: scaffold
void interferenceMinusX(PlanePtr) {}  // TODO: scaffold
void interferenceMinusY(PlanePtr) {}  // TODO: scaffold
void incsort(PlanePtr) {}  // TODO: scaffold
void circuitBoard2(PlanePtr) {}  // TODO: scaffold
void abstractPlasmaLines(PlanePtr) {}  // TODO: scaffold
void gridIncreasingPlasma(PlanePtr) {}  // TODO: scaffold
void crystalize(PlanePtr) {}  // TODO: scaffold
void destructionOfStructure(PlanePtr) {}  // TODO: scaffold
void decreasingBubblePlasma(PlanePtr) {}  // TODO: scaffold
void interferenceXTimesY(PlanePtr) {}  // TODO: scaffold
void interferenceMinusXTimesY(PlanePtr) {}  // TODO: scaffold
void scrollLeft(PlanePtr) {}  // TODO: scaffold
void scrollRight(PlanePtr) {}  // TODO: scaffold
void scrollDown(PlanePtr) {}  // TODO: scaffold
void scrollUp(PlanePtr) {}  // TODO: scaffold
void colorRotationUp(PlanePtr) {}  // TODO: scaffold
void colorRotationDown(PlanePtr) {}  // TODO: scaffold
void addRandomValues(PlanePtr) {}  // TODO: scaffold
void complexMechano(PlanePtr) {}  // TODO: scaffold
void complexIceScroll(PlanePtr) {}  // TODO: scaffold
void gridColorRotationUp(PlanePtr) {}  // TODO: scaffold
void plasmaClouds(PlanePtr) {}  // TODO: scaffold
void increasingPlasmaShifted(PlanePtr) {}  // TODO: scaffold
void noOperation(PlanePtr) {}  // TODO: scaffold
void leadBackStepwise(PlanePtr) {}  // TODO: scaffold
void leadBackProportional(PlanePtr) {}  // TODO: scaffold
void zoom(PlanePtr) {}  // TODO: scaffold
void rZoom(PlanePtr) {}  // TODO: scaffold
void randomInterference(PlanePtr) {}  // TODO: scaffold

}  // namespace vx
