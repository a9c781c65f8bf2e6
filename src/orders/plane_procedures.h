// plane_procedures.h -- the names of the procedures that change the plane, for the declarations of
// both forms (effects.h, effects_reference.h) and the effect table: the plane effects of the
// catalogue (VX_PLANE_EFFECTS in core/order_catalogue.h) and the steps that are no effect of
// their own.
#pragma once

#include "core/order_catalogue.h"
#include "core/types.h"

// X(id): the zooms, run once by their orders, and the random interference, a step of the
// composites.
#define VX_PLANE_STEPS(X) X(zoom) X(rZoom) X(randomInterference)

// `void id(PlanePtr plane);` for every plane effect and step, in the namespace it stands in.
#define VX_DECLARE_PLANE_PROCEDURE(id, ...) void id(PlanePtr plane);
#define VX_DECLARE_PLANE_PROCEDURES            \
  VX_PLANE_EFFECTS(VX_DECLARE_PLANE_PROCEDURE) \
  VX_PLANE_STEPS(VX_DECLARE_PLANE_PROCEDURE)
