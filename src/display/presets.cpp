// scaffold: replaced by the real implementation
#include "display/presets.h"
#include <type_traits>

namespace vx {

const Palette& vulcanoPalette() { static std::remove_cvref_t<const Palette&> v{}; return v; }  // TODO: scaffold
const Palette& neonPalette() { static std::remove_cvref_t<const Palette&> v{}; return v; }  // TODO: scaffold
const Palette& chromPalette() { static std::remove_cvref_t<const Palette&> v{}; return v; }  // TODO: scaffold
Palette& radarPalette() { static std::remove_cvref_t<Palette&> v{}; return v; }  // TODO: scaffold
const Palette& mysticBluePalette() { static std::remove_cvref_t<const Palette&> v{}; return v; }  // TODO: scaffold
const Palette& lightColorsPalette() { static std::remove_cvref_t<const Palette&> v{}; return v; }  // TODO: scaffold
const Palette& softColorsPalette() { static std::remove_cvref_t<const Palette&> v{}; return v; }  // TODO: scaffold
const Palette& landscapePalette() { static std::remove_cvref_t<const Palette&> v{}; return v; }  // TODO: scaffold
const Palette& fiktivPalette() { static std::remove_cvref_t<const Palette&> v{}; return v; }  // TODO: scaffold
const Palette& systemPalette() { static std::remove_cvref_t<const Palette&> v{}; return v; }  // TODO: scaffold
const Palette& blackWhitePalette() { static std::remove_cvref_t<const Palette&> v{}; return v; }  // TODO: scaffold
const Palette& dosDefaultPalette() { static std::remove_cvref_t<const Palette&> v{}; return v; }  // TODO: scaffold
const Palette& presetForOrder(OrderCode) { static std::remove_cvref_t<const Palette&> v{}; return v; }  // TODO: scaffold

}  // namespace vx
