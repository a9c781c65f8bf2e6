// effect_table.h -- every plane effect once, in the order of `Effect` (the effects' rows of
// core/order_catalogue.h): its name, the form the program runs and its plain form. The dispatch
// reads the run form from here, the tests pair the two forms and the benchmarks time the run form.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "core/order_catalogue.h"
#include "core/types.h"
#include "display/palette.h"
#include "orders/effects.h"
#include "orders/effects_reference.h"
#include "orders/plane_procedures.h"

namespace vx {

struct PlaneForms {
  const char* name;  // the procedure's name
  EffectProc run;    // the form the program runs: SIMD or portable fast (core/simd.h)
  EffectProc plain;  // one pixel at a time (effects_reference.h); nullptr where no plane changes
};

struct EffectRow {
  Effect effect;
  PlaneForms forms;
};

namespace effect_table_detail {

// Both forms of every plane effect and step by its name (plane_procedures.h); the palette's
// effects change the DAC, not the plane, and have one form (display/palette.h).
#define VX_PLANE_FORMS(id) \
  { #id, id, reference::id }
#define VX_PLANE_EFFECT_ROW(id, ...) {Effect::id, VX_PLANE_FORMS(id)},
#define VX_PALETTE_EFFECT_ROW(id, ...) {Effect::id, {#id, id, nullptr}},
#define VX_PLANE_STEP_ROW(id) VX_PLANE_FORMS(id),

inline constexpr EffectRow rows[] = {
    VX_PLANE_EFFECTS(VX_PLANE_EFFECT_ROW)      //
    VX_PALETTE_EFFECTS(VX_PALETTE_EFFECT_ROW)  //
};

// The plane procedures that are no effect of their own: the zooms run once by their orders, the
// random interference is a step of the composites.
inline constexpr PlaneForms steps[] = {VX_PLANE_STEPS(VX_PLANE_STEP_ROW)};

#undef VX_PLANE_FORMS
#undef VX_PLANE_EFFECT_ROW
#undef VX_PALETTE_EFFECT_ROW
#undef VX_PLANE_STEP_ROW

constexpr bool inEnumOrder() {
  for (size_t i = 0; i < std::size(rows); ++i) {
    if (static_cast<size_t>(rows[i].effect) != i) return false;
  }
  return true;
}
static_assert(std::size(rows) == effectCount, "one row per effect");
static_assert(inEnumOrder(), "the rows in the order of Effect");

}  // namespace effect_table_detail

// Indexed by Effect.
inline constexpr const auto& effectRows = effect_table_detail::rows;
inline constexpr const auto& planeSteps = effect_table_detail::steps;

constexpr const PlaneForms& formsOf(Effect effect) {
  return effectRows[static_cast<size_t>(effect)].forms;
}

// Every procedure that changes the plane, with both its forms: the effects, then the steps.
inline std::vector<PlaneForms> planeProcedures() {
  std::vector<PlaneForms> all;
  for (const EffectRow& row : effectRows) {
    if (row.forms.plain != nullptr) all.push_back(row.forms);
  }
  all.insert(all.end(), std::begin(planeSteps), std::end(planeSteps));
  return all;
}

}  // namespace vx
