// effects.h -- the per-frame plane effects, the forms the program runs. Each takes the plane to
// work on (always workPlane) and changes only the pixels inside state.workWindow, row by row in
// place. effect_table.h gives each its Effect and its plain form.
#pragma once

#include "core/types.h"
#include "orders/plane_procedures.h"

namespace vx {

// Every plane effect and step (plane_procedures.h), each `void id(PlanePtr plane)`.
VX_DECLARE_PLANE_PROCEDURES

}  // namespace vx
