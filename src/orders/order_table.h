// order_table.h -- the order codes at work: their names, their actions (executeOrder) and the
// effect table, all read from the order catalogue (core/order_catalogue.h).
#pragma once

#include "core/types.h"

namespace vx {

// 256 entries; nullptr where a code has no effect procedure.
extern const std::array<EffectProc, 256> effectTable;

// The display name of a code; codes without a name get "<unknown order N>".
Text orderName(OrderCode code);

// Carries the order out at once (fades run to their end inside this call).
void executeOrder(OrderCode code);

// The first code whose effectTable entry is the effect; 48 for none or no match.
OrderCode codeOfEffect(EffectProc effect);

}  // namespace vx
