// order_table.cpp -- the order catalogue at work: the names, the actions (executeOrder) and the
// table of effect procedures with its inverse, each read from the catalogue's rows.
#include "orders/order_table.h"

#include "core/order_catalogue.h"
#include "display/palette.h"
#include "display/presets.h"
#include "display/renderers.h"
#include "orders/effects.h"
#include "state/state.h"
#include "state/text_helpers.h"

namespace vx {

namespace {

constexpr EffectProc procedureOf(Effect effect) {
  switch (effect) {
    case Effect::scrollLeft:
      return scrollLeft;
    case Effect::scrollRight:
      return scrollRight;
    case Effect::scrollDown:
      return scrollDown;
    case Effect::scrollUp:
      return scrollUp;
    case Effect::colorRotationUp:
      return colorRotationUp;
    case Effect::colorRotationDown:
      return colorRotationDown;
    case Effect::plasma1:
      return plasma1;
    case Effect::plasma2:
      return plasma2;
    case Effect::circuitBoard:
      return circuitBoard;
    case Effect::addRandomValues:
      return addRandomValues;
    case Effect::decreasingPlasma:
      return decreasingPlasma;
    case Effect::increasingPlasma:
      return increasingPlasma;
    case Effect::complexMechano:
      return complexMechano;
    case Effect::interferenceXPlusY:
      return interferenceXPlusY;
    case Effect::interferenceX:
      return interferenceX;
    case Effect::interferenceY:
      return interferenceY;
    case Effect::offsetPlasma:
      return offsetPlasma;
    case Effect::interferenceMinusX:
      return interferenceMinusX;
    case Effect::interferenceMinusY:
      return interferenceMinusY;
    case Effect::incsort:
      return incsort;
    case Effect::circuitBoard2:
      return circuitBoard2;
    case Effect::complexIceScroll:
      return complexIceScroll;
    case Effect::abstractPlasmaLines:
      return abstractPlasmaLines;
    case Effect::gridIncreasingPlasma:
      return gridIncreasingPlasma;
    case Effect::gridColorRotationUp:
      return gridColorRotationUp;
    case Effect::crystalize:
      return crystalize;
    case Effect::plasmaClouds:
      return plasmaClouds;
    case Effect::destructionOfStructure:
      return destructionOfStructure;
    case Effect::increasingPlasmaShifted:
      return increasingPlasmaShifted;
    case Effect::decreasingBubblePlasma:
      return decreasingBubblePlasma;
    case Effect::noOperation:
      return noOperation;
    case Effect::interferenceXTimesY:
      return interferenceXTimesY;
    case Effect::interferenceMinusXTimesY:
      return interferenceMinusXTimesY;
    case Effect::leadBackStepwise:
      return leadBackStepwise;
    case Effect::leadBackProportional:
      return leadBackProportional;
    case Effect::interpolatePaletteUp:
      return interpolatePaletteUp;
    case Effect::interpolatePaletteDown:
      return interpolatePaletteDown;
  }
  return noOperation;
}

constexpr std::array<EffectProc, 256> buildEffectTable() {
  std::array<EffectProc, 256> t{};
  for (const OrderRow& row : orderRows) {
    if (row.action == OrderAction::selectEffect) t[row.code] = procedureOf(row.effect);
  }
  return t;
}

void selectWindow(const WorkWindow& window) { state.workWindow = window; }

}  // namespace

const std::array<EffectProc, 256> effectTable = buildEffectTable();

Text orderName(OrderCode code) {
  const auto row = orderRow(code);
  if (row && row->name) return row->name;
  return "<unknown order " + numberText(code) + ">";
}

OrderCode codeOfEffect(EffectProc effect) {
  if (effect == nullptr) return order::notInList;
  for (int code = 0; code < 256; ++code) {
    if (effectTable[code] == effect) return static_cast<OrderCode>(code);
  }
  return order::notInList;
}

void executeOrder(OrderCode code) {
  const auto row = orderRow(code);
  if (!row) return;  // codes without a row change nothing
  switch (row->action) {
    case OrderAction::selectEffect:
      state.currentEffect = effectTable[code];
      break;
    case OrderAction::selectNoOperation:
      state.currentEffect = noOperation;
      break;
    case OrderAction::fadeToStartPalette:
      fadeToPalette(state.startPalette, 50);
      break;
    case OrderAction::fadeToPreset:
      fadeToPalette(presetPalette(row->preset), 50);
      break;
    case OrderAction::selectBigWindow:
      selectWindow(bigWindow);
      break;
    case OrderAction::selectSmallWindow:
      selectWindow(smallWindow);
      break;
    case OrderAction::invertPaletteBits:
      invertPaletteBits(row->argument);
      break;
    case OrderAction::randomPalette:
      randomPalette();
      break;
    case OrderAction::shiftPalette:
      shiftPalette(row->argument);
      break;
    case OrderAction::interpolateOnce:
      interpolatePaletteOnce();
      break;
    case OrderAction::selectView:
      state.currentRenderer = rendererOf(row->view);
      break;
    case OrderAction::switchVoxelMoving:
      state.voxelMoving = !state.voxelMoving;
      break;
    case OrderAction::switchMouseInfluence:
      state.mouseInfluence = !state.mouseInfluence;
      break;
    case OrderAction::zoom:
      zoom(state.workPlane);
      break;
    case OrderAction::rZoom:
      rZoom(state.workPlane);
      break;
    case OrderAction::nothing:
    case OrderAction::endOfMovie:
    case OrderAction::restart:
    case OrderAction::substituteCreate:
      break;  // movie control, or no change
  }
}

}  // namespace vx
