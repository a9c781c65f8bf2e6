// effect_table.h -- every plane effect once, in the order of `Effect`: its name, the form the
// program runs and its plain form. The dispatch reads the run form from here, the tests pair the
// two forms and the benchmarks time the run form.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "core/order_catalogue.h"
#include "core/types.h"
#include "display/palette.h"
#include "orders/effects.h"
#include "orders/effects_reference.h"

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

#define VX_EFFECT(name)            \
  {                                \
    Effect::name, {                \
#name, name, reference::name \
    }                              \
  }

inline constexpr EffectRow rows[] = {
    VX_EFFECT(plasma1),
    VX_EFFECT(plasma2),
    VX_EFFECT(circuitBoard),
    VX_EFFECT(decreasingPlasma),
    VX_EFFECT(increasingPlasma),
    VX_EFFECT(interferenceXPlusY),
    VX_EFFECT(interferenceX),
    VX_EFFECT(interferenceY),
    VX_EFFECT(offsetPlasma),
    VX_EFFECT(interferenceMinusX),
    VX_EFFECT(interferenceMinusY),
    VX_EFFECT(incsort),
    VX_EFFECT(circuitBoard2),
    VX_EFFECT(abstractPlasmaLines),
    VX_EFFECT(gridIncreasingPlasma),
    VX_EFFECT(crystalize),
    VX_EFFECT(destructionOfStructure),
    VX_EFFECT(decreasingBubblePlasma),
    VX_EFFECT(interferenceXTimesY),
    VX_EFFECT(interferenceMinusXTimesY),
    VX_EFFECT(scrollLeft),
    VX_EFFECT(scrollRight),
    VX_EFFECT(scrollDown),
    VX_EFFECT(scrollUp),
    VX_EFFECT(colorRotationUp),
    VX_EFFECT(colorRotationDown),
    VX_EFFECT(addRandomValues),
    VX_EFFECT(complexMechano),
    VX_EFFECT(complexIceScroll),
    VX_EFFECT(gridColorRotationUp),
    VX_EFFECT(plasmaClouds),
    VX_EFFECT(increasingPlasmaShifted),
    VX_EFFECT(noOperation),
    VX_EFFECT(leadBackStepwise),
    VX_EFFECT(leadBackProportional),
    // The palette's effects change the DAC, not the plane: one form.
    {Effect::interpolatePaletteUp, {"interpolatePaletteUp", interpolatePaletteUp, nullptr}},
    {Effect::interpolatePaletteDown, {"interpolatePaletteDown", interpolatePaletteDown, nullptr}},
};

// The plane procedures that are no effect of their own: the zooms run once by their orders, the
// random interference is a step of the composites.
inline constexpr PlaneForms steps[] = {
    {"zoom", zoom, reference::zoom},
    {"rZoom", rZoom, reference::rZoom},
    {"randomInterference", randomInterference, reference::randomInterference},
};

#undef VX_EFFECT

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
