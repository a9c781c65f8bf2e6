// order_catalogue.h -- every order code in one table: its name, what it does, whether the create
// loop records it, and its kind. The order table (names, effects, the dispatcher), the key
// bindings, playback and the export read their knowledge of the codes from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/types.h"

namespace vx {

// The plane effects, one per procedure (the orders layer gives each its procedures in
// orders/effect_table.h): the neighbour filters, interferences, crystalize and incsort; the
// scrolls, colour rotations, composites and lead-backs; the palette's two.
enum class Effect : uint8_t {
  plasma1,
  plasma2,
  circuitBoard,
  decreasingPlasma,
  increasingPlasma,
  interferenceXPlusY,
  interferenceX,
  interferenceY,
  offsetPlasma,
  interferenceMinusX,
  interferenceMinusY,
  incsort,
  circuitBoard2,
  abstractPlasmaLines,
  gridIncreasingPlasma,
  crystalize,
  destructionOfStructure,
  decreasingBubblePlasma,
  interferenceXTimesY,
  interferenceMinusXTimesY,
  scrollLeft,
  scrollRight,
  scrollDown,
  scrollUp,
  colorRotationUp,
  colorRotationDown,
  addRandomValues,
  complexMechano,
  complexIceScroll,
  gridColorRotationUp,
  plasmaClouds,
  increasingPlasmaShifted,
  noOperation,
  leadBackStepwise,
  leadBackProportional,
  interpolatePaletteUp,
  interpolatePaletteDown,  // the last: effectCount below counts up to it
};
inline constexpr size_t effectCount = static_cast<size_t>(Effect::interpolatePaletteDown) + 1;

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

// The action's name as data/order_codes.txt gives it.
constexpr const char* orderActionName(OrderAction action) {
  switch (action) {
    case OrderAction::nothing:
      return "nothing";
    case OrderAction::selectEffect:
      return "selectEffect";
    case OrderAction::selectNoOperation:
      return "selectNoOperation";
    case OrderAction::fadeToStartPalette:
      return "fadeToStartPalette";
    case OrderAction::fadeToPreset:
      return "fadeToPreset";
    case OrderAction::selectBigWindow:
      return "selectBigWindow";
    case OrderAction::selectSmallWindow:
      return "selectSmallWindow";
    case OrderAction::invertPaletteBits:
      return "invertPaletteBits";
    case OrderAction::randomPalette:
      return "randomPalette";
    case OrderAction::shiftPalette:
      return "shiftPalette";
    case OrderAction::interpolateOnce:
      return "interpolateOnce";
    case OrderAction::selectView:
      return "selectView";
    case OrderAction::switchVoxelMoving:
      return "switchVoxelMoving";
    case OrderAction::switchMouseInfluence:
      return "switchMouseInfluence";
    case OrderAction::zoom:
      return "zoom";
    case OrderAction::rZoom:
      return "rZoom";
    case OrderAction::endOfMovie:
      return "endOfMovie";
    case OrderAction::restart:
      return "restart";
    case OrderAction::substituteCreate:
      return "substituteCreate";
  }
  return "?";
}

enum class OrderKind : uint8_t { effect, palette, window, view, picture, control };

struct OrderRow {
  OrderCode code;
  const char* id;    // the order's name in code and data (order::plasma2, data/order_codes.txt)
  const char* name;  // as the program shows it; nullptr where the code has none
  OrderAction action;
  bool recorded;  // the create loop writes it into the movie
  OrderKind kind;
  Effect effect = Effect::noOperation;  // selectEffect
  View view = View::flat2D;             // selectView
  Preset preset = Preset::vulcano;      // fadeToPreset
  uint8_t argument = 0;                 // invertPaletteBits, shiftPalette
  // The name the hosts' key help shows where `name` does not tell the order apart or is none.
  const char* helpName = nullptr;
};

namespace catalogue_detail {

// "■" is code page 437 byte 0xFE: the names of orders that act at once.
#define VX_MARK "\xFE "

using A = OrderAction;
using K = OrderKind;

constexpr OrderRow fx(OrderCode code, const char* id, const char* name, Effect effect) {
  return {code, id, name, A::selectEffect, true, K::effect, effect};
}
constexpr OrderRow pal(OrderCode code, const char* id, const char* name, A action,
                       uint8_t argument = 0) {
  return {code,
          id,
          name,
          action,
          true,
          K::palette,
          Effect::noOperation,
          View::flat2D,
          Preset::vulcano,
          argument};
}
constexpr OrderRow preset(OrderCode code, const char* id, const char* name, Preset p) {
  return {code, id, name, A::fadeToPreset, true, K::palette, Effect::noOperation, View::flat2D, p};
}
constexpr OrderRow view(OrderCode code, const char* id, const char* name, View v,
                        bool recorded = true) {
  return {code, id, name, A::selectView, recorded, K::view, Effect::noOperation, v};
}
constexpr OrderRow helpAs(OrderRow row, const char* helpName) {
  row.helpName = helpName;
  return row;
}

// Names exactly as the program shows them, "pallette" and inner quotes included. Code 135 has an
// action but no name, and 99 and 100 share one name: the key help names them apart.
inline constexpr OrderRow rows[] = {
    {0, "end", "<END>", A::endOfMovie, true, K::control},
    fx(1, "scrollLeft", "Scroll Left", Effect::scrollLeft),
    fx(2, "scrollRight", "Scroll Right", Effect::scrollRight),
    fx(3, "scrollDown", "Scroll Down", Effect::scrollDown),
    fx(4, "scrollUp", "Scroll Up", Effect::scrollUp),
    fx(5, "colorRotationUp", "Color Rotation Up", Effect::colorRotationUp),
    fx(6, "colorRotationDown", "Color Rotation Down", Effect::colorRotationDown),
    fx(7, "plasma1", "Plasma1", Effect::plasma1),
    fx(8, "plasma2", "Plasma2", Effect::plasma2),
    fx(9, "circuitBoard", "Circuit Board", Effect::circuitBoard),
    fx(10, "addRandomValues", "Add random values", Effect::addRandomValues),
    fx(11, "decreasingPlasma", "Decreasing Plasma", Effect::decreasingPlasma),
    fx(12, "increasingPlasma", "Increasing Plasma", Effect::increasingPlasma),
    fx(13, "complexMechano", "Complex \"Mechano\"", Effect::complexMechano),
    fx(14, "interferenceXPlusY", "Interference +X+Y", Effect::interferenceXPlusY),
    fx(15, "interferenceX", "Interference +X", Effect::interferenceX),
    fx(16, "interferenceY", "Interference +Y", Effect::interferenceY),
    fx(17, "offsetPlasma", "Offset Plasma", Effect::offsetPlasma),
    fx(18, "interferenceMinusX", "Interference -X", Effect::interferenceMinusX),
    fx(19, "interferenceMinusY", "Interference -Y", Effect::interferenceMinusY),
    fx(20, "incsort", "Incsort", Effect::incsort),
    fx(21, "circuitBoard2", "Circuit Board 2", Effect::circuitBoard2),
    fx(22, "complexIceScroll", "Complex \"Ice Scroll\"", Effect::complexIceScroll),
    fx(23, "abstractPlasmaLines", "Abstract Plasma Lines", Effect::abstractPlasmaLines),
    fx(24, "gridIncreasingPlasma", "Grid Increasing Plasma", Effect::gridIncreasingPlasma),
    fx(25, "gridColorRotationUp", "Grid Color Rotation Up", Effect::gridColorRotationUp),
    fx(26, "crystalize", "Crystalize", Effect::crystalize),
    fx(27, "plasmaClouds", "Plasma Clouds", Effect::plasmaClouds),
    fx(28, "destructionOfStructure", "Destruction of structure", Effect::destructionOfStructure),
    fx(29, "increasingPlasmaShifted", "Increasing Plasma (shifted)",
       Effect::increasingPlasmaShifted),
    fx(30, "decreasingBubblePlasma", "Decreasing Bubble Plasma", Effect::decreasingBubblePlasma),
    fx(32, "noOperation", "<no operation>", Effect::noOperation),
    {33, "restart", "<restart>", A::restart, true, K::control},
    {34, "substituteCreate", "<activate CREATE mode>", A::substituteCreate, true, K::control},
    fx(36, "interferenceXTimesY", "Interference +X*Y", Effect::interferenceXTimesY),
    fx(37, "interferenceMinusXTimesY", "Interference -X*Y", Effect::interferenceMinusXTimesY),
    {48, "notInList", "<!Pointer not in list!>", A::selectNoOperation, true, K::control},
    pal(50, "startPalette", "Set start-pallette", A::fadeToStartPalette),
    preset(51, "vulcanoPalette", "Set Vulcano pallette", Preset::vulcano),
    preset(52, "neonPalette", "Set Neon pallette", Preset::neon),
    preset(53, "chromPalette", "Set Chrom pallette", Preset::chrom),
    preset(54, "radarPalette", "Set Radar pallette", Preset::radar),
    preset(55, "mysticBluePalette", "Set MysticBlue pallette", Preset::mysticBlue),
    preset(56, "lightColorsPalette", "Set LightColors pallette", Preset::lightColors),
    preset(57, "softColorsPalette", "Set SoftColors pallette", Preset::softColors),
    preset(58, "landscapePalette", "Set Landscape pallette", Preset::landscape),
    preset(59, "fiktivPalette", "Set Fiktiv pallette", Preset::fiktiv),
    preset(60, "systemPalette", "Set System pallette (6-6-6)", Preset::system),
    preset(61, "blackWhitePalette", "Set Black-white pallette", Preset::blackWhite),
    preset(62, "dosDefaultPalette", "Set Dos default pallette", Preset::dosDefault),
    {63, "bigWindow", VX_MARK "Set big window", A::selectBigWindow, true, K::window},
    {64, "smallWindow", VX_MARK "Set small window", A::selectSmallWindow, true, K::window},
    helpAs(fx(99, "leadBackStepwise", "Lead back to start image", Effect::leadBackStepwise),
           "Lead back to start image, stepwise"),
    helpAs(
        fx(100, "leadBackProportional", "Lead back to start image", Effect::leadBackProportional),
        "Lead back to start image, proportional"),
    pal(101, "invertBit1", VX_MARK "Invert Bit 1 of pallette", A::invertPaletteBits, 1),
    pal(102, "invertBit2", VX_MARK "Invert Bit 2 of pallette", A::invertPaletteBits, 2),
    pal(103, "invertBit4", VX_MARK "Invert Bit 4 of pallette", A::invertPaletteBits, 4),
    pal(104, "invertBit8", VX_MARK "Invert Bit 8 of pallette", A::invertPaletteBits, 8),
    pal(105, "invertBit16", VX_MARK "Invert Bit 16 of pallette", A::invertPaletteBits, 16),
    pal(106, "invertBit32", VX_MARK "Invert Bit 32 of pallette", A::invertPaletteBits, 32),
    pal(109, "invertPalette", VX_MARK "Invert active pallette", A::invertPaletteBits, 63),
    pal(111, "randomPalette", VX_MARK "Random pallette", A::randomPalette),
    pal(112, "shiftPalette", VX_MARK "Shift pallette (48)", A::shiftPalette, 48),
    {116, "interpolatePaletteUp", "Interpolate pallette (up)", A::selectEffect, true, K::palette,
     Effect::interpolatePaletteUp},
    {117, "interpolatePaletteDown", "Interpolate pallette (down)", A::selectEffect, true,
     K::palette, Effect::interpolatePaletteDown},
    pal(118, "interpolatePaletteOnce", VX_MARK "Interpolate pallette", A::interpolateOnce),
    view(128, "flat2D", VX_MARK "Set 2D mode", View::flat2D, false),
    view(129, "voxel", VX_MARK "Set Voxel-Mode", View::voxel, false),
    view(130, "lineView", VX_MARK "Set Line-Mode", View::lineView),
    {131, "voxelMoving", VX_MARK "Switch Voxel moving on/off", A::switchVoxelMoving, true, K::view},
    {132, "mouseInfluence", VX_MARK "Switch Mouse influence on/off", A::switchMouseInfluence, true,
     K::view},
    view(133, "magicPicture", VX_MARK "Set MagicPicture Mode", View::magicPicture),
    view(134, "starView", VX_MARK "Set Star-Mode", View::starView),
    helpAs(view(135, "steepVoxel", nullptr, View::steepVoxel), "Steep voxel view"),
    {253, "zoom", VX_MARK "Zoom", A::zoom, true, K::picture},
    {254, "rZoom", VX_MARK "R-Zoom", A::rZoom, true, K::picture},
    {255, "noChange", "<no change>", A::nothing, true, K::control},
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

constexpr bool idsDiffer() {
  for (size_t i = 0; i < std::size(rows); ++i) {
    for (size_t j = i + 1; j < std::size(rows); ++j) {
      if (std::string_view(rows[i].id) == rows[j].id) return false;
    }
  }
  return true;
}
static_assert(idsDiffer(), "one id per order code");

// The code of the row with this id; a name without a row does not compile.
consteval OrderCode codeNamed(std::string_view id) {
  for (const OrderRow& row : rows) {
    if (row.id == id) return row.code;
  }
  throw "no order has this id";
}

}  // namespace catalogue_detail

inline constexpr const auto& orderRows = catalogue_detail::rows;

// The codes by their ids, for the key bindings and the program's own use.
namespace order {
#define VX_ORDER(id) inline constexpr OrderCode id = catalogue_detail::codeNamed(#id)
VX_ORDER(end);
VX_ORDER(scrollLeft);
VX_ORDER(scrollRight);
VX_ORDER(scrollDown);
VX_ORDER(scrollUp);
VX_ORDER(colorRotationUp);
VX_ORDER(colorRotationDown);
VX_ORDER(plasma1);
VX_ORDER(plasma2);
VX_ORDER(circuitBoard);
VX_ORDER(addRandomValues);
VX_ORDER(decreasingPlasma);
VX_ORDER(increasingPlasma);
VX_ORDER(complexMechano);
VX_ORDER(interferenceXPlusY);
VX_ORDER(interferenceX);
VX_ORDER(interferenceY);
VX_ORDER(offsetPlasma);
VX_ORDER(interferenceMinusX);
VX_ORDER(interferenceMinusY);
VX_ORDER(incsort);
VX_ORDER(circuitBoard2);
VX_ORDER(complexIceScroll);
VX_ORDER(abstractPlasmaLines);
VX_ORDER(gridIncreasingPlasma);
VX_ORDER(gridColorRotationUp);
VX_ORDER(crystalize);
VX_ORDER(plasmaClouds);
VX_ORDER(destructionOfStructure);
VX_ORDER(increasingPlasmaShifted);
VX_ORDER(decreasingBubblePlasma);
VX_ORDER(noOperation);
VX_ORDER(restart);
VX_ORDER(substituteCreate);
VX_ORDER(interferenceXTimesY);
VX_ORDER(interferenceMinusXTimesY);
VX_ORDER(notInList);  // the name of an effect the table does not hold
VX_ORDER(startPalette);
VX_ORDER(vulcanoPalette);
VX_ORDER(neonPalette);
VX_ORDER(chromPalette);
VX_ORDER(radarPalette);
VX_ORDER(mysticBluePalette);
VX_ORDER(lightColorsPalette);
VX_ORDER(softColorsPalette);
VX_ORDER(landscapePalette);
VX_ORDER(fiktivPalette);
VX_ORDER(systemPalette);
VX_ORDER(blackWhitePalette);
VX_ORDER(dosDefaultPalette);
VX_ORDER(bigWindow);
VX_ORDER(smallWindow);
VX_ORDER(leadBackStepwise);
VX_ORDER(leadBackProportional);
VX_ORDER(invertBit1);
VX_ORDER(invertBit2);
VX_ORDER(invertBit4);
VX_ORDER(invertBit8);
VX_ORDER(invertBit16);
VX_ORDER(invertBit32);
VX_ORDER(invertPalette);
VX_ORDER(randomPalette);
VX_ORDER(shiftPalette);
VX_ORDER(interpolatePaletteUp);
VX_ORDER(interpolatePaletteDown);
VX_ORDER(interpolatePaletteOnce);
VX_ORDER(flat2D);
VX_ORDER(voxel);
VX_ORDER(lineView);
VX_ORDER(voxelMoving);
VX_ORDER(mouseInfluence);
VX_ORDER(magicPicture);
VX_ORDER(starView);
VX_ORDER(steepVoxel);
VX_ORDER(zoom);
VX_ORDER(rZoom);
VX_ORDER(noChange);  // closes a pair that reached 255 frames
#undef VX_ORDER
inline constexpr OrderCode startEffect = increasingPlasma;  // the first pair of a recording
}  // namespace order

// The row of a code; nothing for a code the program does not know.
constexpr std::optional<OrderRow> orderRow(OrderCode code) {
  for (const OrderRow& row : orderRows) {
    if (row.code == code) return row;
  }
  return std::nullopt;
}

// The code of the order with this id; nothing for an id no order has.
constexpr std::optional<OrderCode> orderCodeOf(std::string_view id) {
  for (const OrderRow& row : orderRows) {
    if (row.id == id) return row.code;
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
