// order_table.cpp -- the order catalogue at work: the names, the actions (executeOrder) and the
// table of effect procedures by code with its inverse, read from the catalogue's rows and the
// effect table.
#include "orders/order_table.h"

#include "core/order_catalogue.h"
#include "display/palette.h"
#include "display/presets.h"
#include "display/renderers.h"
#include "orders/effect_table.h"
#include "orders/effects.h"
#include "state/state.h"
#include "state/text_helpers.h"

namespace vx {

namespace {

// Starts from all null entries and fills the slots of selectEffect rows, so a code whose row has
// another action stays null here even though executeOrder handles it. If two rows share a code,
// the later one wins.
constexpr std::array<EffectProc, 256> buildEffectTable() {
  std::array<EffectProc, 256> t{};
  for (const OrderRow& row : orderRows) {
    if (row.action == OrderAction::selectEffect) t[row.code] = formsOf(row.effect).run;
  }
  return t;
}

void selectWindow(const WorkWindow& window) {
  state.workWindow = window;
}

}  // namespace

// The header's extern declaration gives this table external linkage; a namespace-scope const would
// otherwise be local to its file.
const std::array<EffectProc, 256> effectTable = buildEffectTable();

Text orderName(OrderCode code) {
  const auto row = orderRow(code);
  // A row whose name is null falls through to the placeholder, just like a missing row.
  if (row && row->name) return row->name;
  return "<unknown order " + numberText(code) + ">";
}

OrderCode codeOfEffect(EffectProc effect) {
  // Empty slots are null too, so without this test the search would return the first code that has
  // no effect.
  if (effect == nullptr) return order::notInList;
  // Ascending order settles shared procedures: if codes 3 and 7 held the same one, both would map
  // back to 3.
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
      // Only stores the procedure; nothing runs on the plane here.
      state.currentEffect = effectTable[code];
      break;
    case OrderAction::selectNoOperation:
      // A real procedure rather than null, so currentEffect stays callable.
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
      // Runs once on the work plane during this call and leaves currentEffect as it was.
      zoom(state.workPlane);
      break;
    case OrderAction::rZoom:
      rZoom(state.workPlane);
      break;
    // Listed by name instead of under a default, so compiler switch warnings can report an action
    // added without a case.
    case OrderAction::nothing:
    case OrderAction::endOfMovie:
    case OrderAction::restart:
    case OrderAction::substituteCreate:
      break;  // movie control, or no change
  }
}

}  // namespace vx
