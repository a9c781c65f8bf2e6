// presets.h -- the twelve preset palettes that the fade orders 51..62 use as targets.
#pragma once

#include "core/order_catalogue.h"
#include "core/types.h"

namespace vx {

const Palette& vulcanoPalette();      // 51, the default start palette
const Palette& neonPalette();         // 52
const Palette& chromPalette();        // 53
const Palette& radarPalette();        // 54; entry 254 is set at start-up
const Palette& mysticBluePalette();   // 55
const Palette& lightColorsPalette();  // 56
const Palette& softColorsPalette();   // 57
const Palette& landscapePalette();    // 58
const Palette& fiktivPalette();       // 59
const Palette& systemPalette();       // 60, the 6-6-6 cube
const Palette& blackWhitePalette();   // 61
const Palette& dosDefaultPalette();   // 62, the palette the VGA BIOS loads with mode 13h

const Palette& presetPalette(Preset preset);
// The preset that a fade order (51..62) targets; the start palette for any other code.
const Palette& presetForOrder(OrderCode code);

}  // namespace vx
