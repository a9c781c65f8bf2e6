// order_catalogue.h -- every order code in one table: its name, what it does, whether the create
// loop records it, and its kind. The order table (names, effects, the dispatcher), the key
// bindings, playback and the export read their knowledge of the codes from here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/types.h"

namespace vx {

// The plane effects, one per procedure (the orders layer gives each its procedure).
enum class Effect : uint8_t {
  scrollLeft,
  scrollRight,
  scrollDown,
  scrollUp,
  colorRotationUp,
  colorRotationDown,
  plasma1,
  plasma2,
  circuitBoard,
  addRandomValues,
  decreasingPlasma,
  increasingPlasma,
  complexMechano,
  interferenceXPlusY,
  interferenceX,
  interferenceY,
  offsetPlasma,
  interferenceMinusX,
  interferenceMinusY,
  incsort,
  circuitBoard2,
  complexIceScroll,
  abstractPlasmaLines,
  gridIncreasingPlasma,
  gridColorRotationUp,
  crystalize,
  plasmaClouds,
  destructionOfStructure,
  increasingPlasmaShifted,
  decreasingBubblePlasma,
  noOperation,
  interferenceXTimesY,
  interferenceMinusXTimesY,
  leadBackStepwise,
  leadBackProportional,
  interpolatePaletteUp,
  interpolatePaletteDown,
};

// The views (the display layer gives each its renderer).
enum class View : uint8_t { flat2D, voxel, lineView, magicPicture, starView, steepVoxel };

// The preset palettes (the display layer gives each its colours).
enum class Preset : uint8_t {
  vulcano,
  neon,
  chrom,
  radar,
  mysticBlue,
  lightColors,
  softColors,
  landscape,
  fiktiv,
  system,
  blackWhite,
  dosDefault,
};

enum class OrderAction : uint8_t {
  nothing,               // changes nothing
  selectEffect,          // `effect` runs from the next frame on
  selectNoOperation,     // noOperation runs, though the code is no effect of the effect table
  fadeToStartPalette,    // fade to the start palette
  fadeToPreset,          // fade to `preset`
  selectBigWindow,       // the work window becomes the whole plane
  selectSmallWindow,     // the work window becomes the small centre window
  invertPaletteBits,     // invert the bits `argument` of every channel
  randomPalette,         // a new random palette
  shiftPalette,          // shift the palette by `argument` bytes
  interpolateOnce,       // smooth the palette once
  selectView,            // `view` shows the plane from the next frame on
  switchVoxelMoving,     // the camera drift on/off
  switchMouseInfluence,  // the mouse influence on/off
  zoom,                  // zoom the plane once
  rZoom,                 // zoom the plane once with noise
  endOfMovie,            // the movie ends here
  restart,               // playback continues at pair k + 1, k the pair's count byte
  substituteCreate,      // playback hands over to the create loop
};

enum class OrderKind : uint8_t { effect, palette, window, view, picture, control };

struct OrderRow {
  OrderCode code;
  const char* name;  // as the program shows it; nullptr where the code has none
  OrderAction action;
  bool recorded;  // the create loop writes it into the movie
  OrderKind kind;
  Effect effect = Effect::noOperation;  // selectEffect
  View view = View::flat2D;             // selectView
  Preset preset = Preset::vulcano;      // fadeToPreset
  uint8_t argument = 0;                 // invertPaletteBits, shiftPalette
};

// Codes the program itself names.
namespace order {
inline constexpr OrderCode end = 0;
inline constexpr OrderCode startEffect = 12;  // Increasing Plasma: the first pair of a recording
inline constexpr OrderCode noOperation = 32;
inline constexpr OrderCode restart = 33;
inline constexpr OrderCode substituteCreate = 34;
inline constexpr OrderCode notInList = 48;  // the name of an effect the table does not hold
inline constexpr OrderCode flat2D = 128;
inline constexpr OrderCode noChange = 255;  // closes a pair that reached 255 frames
}  // namespace order

namespace catalogue_detail {

// "■" is code page 437 byte 0xFE: the names of orders that act at once.
#define VX_MARK "\xFE "

using A = OrderAction;
using K = OrderKind;

constexpr OrderRow fx(OrderCode code, const char* name, Effect effect) {
  return {code, name, A::selectEffect, true, K::effect, effect};
}
constexpr OrderRow pal(OrderCode code, const char* name, A action, uint8_t argument = 0) {
  return {
      code,    name, action, true, K::palette, Effect::noOperation, View::flat2D, Preset::vulcano,
      argument};
}
constexpr OrderRow preset(OrderCode code, const char* name, Preset p) {
  return {code, name, A::fadeToPreset, true, K::palette, Effect::noOperation, View::flat2D, p};
}
constexpr OrderRow view(OrderCode code, const char* name, View v, bool recorded = true) {
  return {code, name, A::selectView, recorded, K::view, Effect::noOperation, v};
}

// Names exactly as the program shows them, "pallette" and inner quotes included. Code 135 has an
// action but no name, and 99 and 100 share one name.
inline constexpr OrderRow rows[] = {
    {0, "<END>", A::endOfMovie, true, K::control},
    fx(1, "Scroll Left", Effect::scrollLeft),
    fx(2, "Scroll Right", Effect::scrollRight),
    fx(3, "Scroll Down", Effect::scrollDown),
    fx(4, "Scroll Up", Effect::scrollUp),
    fx(5, "Color Rotation Up", Effect::colorRotationUp),
    fx(6, "Color Rotation Down", Effect::colorRotationDown),
    fx(7, "Plasma1", Effect::plasma1),
    fx(8, "Plasma2", Effect::plasma2),
    fx(9, "Circuit Board", Effect::circuitBoard),
    fx(10, "Add random values", Effect::addRandomValues),
    fx(11, "Decreasing Plasma", Effect::decreasingPlasma),
    fx(12, "Increasing Plasma", Effect::increasingPlasma),
    fx(13, "Complex \"Mechano\"", Effect::complexMechano),
    fx(14, "Interference +X+Y", Effect::interferenceXPlusY),
    fx(15, "Interference +X", Effect::interferenceX),
    fx(16, "Interference +Y", Effect::interferenceY),
    fx(17, "Offset Plasma", Effect::offsetPlasma),
    fx(18, "Interference -X", Effect::interferenceMinusX),
    fx(19, "Interference -Y", Effect::interferenceMinusY),
    fx(20, "Incsort", Effect::incsort),
    fx(21, "Circuit Board 2", Effect::circuitBoard2),
    fx(22, "Complex \"Ice Scroll\"", Effect::complexIceScroll),
    fx(23, "Abstract Plasma Lines", Effect::abstractPlasmaLines),
    fx(24, "Grid Increasing Plasma", Effect::gridIncreasingPlasma),
    fx(25, "Grid Color Rotation Up", Effect::gridColorRotationUp),
    fx(26, "Crystalize", Effect::crystalize),
    fx(27, "Plasma Clouds", Effect::plasmaClouds),
    fx(28, "Destruction of structure", Effect::destructionOfStructure),
    fx(29, "Increasing Plasma (shifted)", Effect::increasingPlasmaShifted),
    fx(30, "Decreasing Bubble Plasma", Effect::decreasingBubblePlasma),
    fx(32, "<no operation>", Effect::noOperation),
    {33, "<restart>", A::restart, true, K::control},
    {34, "<activate CREATE mode>", A::substituteCreate, true, K::control},
    fx(36, "Interference +X*Y", Effect::interferenceXTimesY),
    fx(37, "Interference -X*Y", Effect::interferenceMinusXTimesY),
    {48, "<!Pointer not in list!>", A::selectNoOperation, true, K::control},
    pal(50, "Set start-pallette", A::fadeToStartPalette),
    preset(51, "Set Vulcano pallette", Preset::vulcano),
    preset(52, "Set Neon pallette", Preset::neon),
    preset(53, "Set Chrom pallette", Preset::chrom),
    preset(54, "Set Radar pallette", Preset::radar),
    preset(55, "Set MysticBlue pallette", Preset::mysticBlue),
    preset(56, "Set LightColors pallette", Preset::lightColors),
    preset(57, "Set SoftColors pallette", Preset::softColors),
    preset(58, "Set Landscape pallette", Preset::landscape),
    preset(59, "Set Fiktiv pallette", Preset::fiktiv),
    preset(60, "Set System pallette (6-6-6)", Preset::system),
    preset(61, "Set Black-white pallette", Preset::blackWhite),
    preset(62, "Set Dos default pallette", Preset::dosDefault),
    {63, VX_MARK "Set big window", A::selectBigWindow, true, K::window},
    {64, VX_MARK "Set small window", A::selectSmallWindow, true, K::window},
    fx(99, "Lead back to start image", Effect::leadBackStepwise),
    fx(100, "Lead back to start image", Effect::leadBackProportional),
    pal(101, VX_MARK "Invert Bit 1 of pallette", A::invertPaletteBits, 1),
    pal(102, VX_MARK "Invert Bit 2 of pallette", A::invertPaletteBits, 2),
    pal(103, VX_MARK "Invert Bit 4 of pallette", A::invertPaletteBits, 4),
    pal(104, VX_MARK "Invert Bit 8 of pallette", A::invertPaletteBits, 8),
    pal(105, VX_MARK "Invert Bit 16 of pallette", A::invertPaletteBits, 16),
    pal(106, VX_MARK "Invert Bit 32 of pallette", A::invertPaletteBits, 32),
    pal(109, VX_MARK "Invert active pallette", A::invertPaletteBits, 63),
    pal(111, VX_MARK "Random pallette", A::randomPalette),
    pal(112, VX_MARK "Shift pallette (48)", A::shiftPalette, 48),
    {116, "Interpolate pallette (up)", A::selectEffect, true, K::palette,
     Effect::interpolatePaletteUp},
    {117, "Interpolate pallette (down)", A::selectEffect, true, K::palette,
     Effect::interpolatePaletteDown},
    pal(118, VX_MARK "Interpolate pallette", A::interpolateOnce),
    view(128, VX_MARK "Set 2D mode", View::flat2D, false),
    view(129, VX_MARK "Set Voxel-Mode", View::voxel, false),
    view(130, VX_MARK "Set Line-Mode", View::lineView),
    {131, VX_MARK "Switch Voxel moving on/off", A::switchVoxelMoving, true, K::view},
    {132, VX_MARK "Switch Mouse influence on/off", A::switchMouseInfluence, true, K::view},
    view(133, VX_MARK "Set MagicPicture Mode", View::magicPicture),
    view(134, VX_MARK "Set Star-Mode", View::starView),
    view(135, nullptr, View::steepVoxel),
    {253, VX_MARK "Zoom", A::zoom, true, K::picture},
    {254, VX_MARK "R-Zoom", A::rZoom, true, K::picture},
    {255, "<no change>", A::nothing, true, K::control},
};

#undef VX_MARK

// Every code at most once, in rising order (so a row can be found by its code alone).
constexpr bool rowsRise() {
  for (size_t i = 1; i < std::size(rows); ++i) {
    if (rows[i - 1].code >= rows[i].code) return false;
  }
  return true;
}
static_assert(rowsRise(), "one row per order code, in rising order");

}  // namespace catalogue_detail

inline constexpr const auto& orderRows = catalogue_detail::rows;

// The row of a code; nothing for a code the program does not know.
constexpr std::optional<OrderRow> orderRow(OrderCode code) {
  for (const OrderRow& row : orderRows) {
    if (row.code == code) return row;
  }
  return std::nullopt;
}

constexpr OrderAction orderAction(OrderCode code) {
  const auto row = orderRow(code);
  return row ? row->action : OrderAction::nothing;
}

// Whether the create loop records the order (the unknown codes count as recorded).
constexpr bool orderRecorded(OrderCode code) {
  const auto row = orderRow(code);
  return !row || row->recorded;
}

}  // namespace vx
