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

// Every effect in one row, X(id, code, name[, helpName]), in the order of `Effect`. The id names
// its `Effect`, its order (order::id) and, in the orders layer, its procedure in both forms
// (orders/effects.h, orders/effects_reference.h) and its row of orders/effect_table.h; the code,
// the name as the program shows it and the key help's name, where the name does not tell the
// effect apart, make its row of the catalogue below. The effect table, its tests and the
// benchmarks take the effects in this order.
//
// The plane effects: the neighbour filters, interferences, crystalize and incsort; the scrolls,
// colour rotations, composites and lead-backs.
#define VX_PLANE_EFFECTS(X)                                                                 \
  X(plasma1, 7, "Plasma1")                                                                  \
  X(plasma2, 8, "Plasma2")                                                                  \
  X(circuitBoard, 9, "Circuit Board")                                                       \
  X(decreasingPlasma, 11, "Decreasing Plasma")                                              \
  X(increasingPlasma, 12, "Increasing Plasma")                                              \
  X(interferenceXPlusY, 14, "Interference +X+Y")                                            \
  X(interferenceX, 15, "Interference +X")                                                   \
  X(interferenceY, 16, "Interference +Y")                                                   \
  X(offsetPlasma, 17, "Offset Plasma")                                                      \
  X(interferenceMinusX, 18, "Interference -X")                                              \
  X(interferenceMinusY, 19, "Interference -Y")                                              \
  X(incsort, 20, "Incsort")                                                                 \
  X(circuitBoard2, 21, "Circuit Board 2")                                                   \
  X(abstractPlasmaLines, 23, "Abstract Plasma Lines")                                       \
  X(gridIncreasingPlasma, 24, "Grid Increasing Plasma")                                     \
  X(crystalize, 26, "Crystalize")                                                           \
  X(destructionOfStructure, 28, "Destruction of structure")                                 \
  X(decreasingBubblePlasma, 30, "Decreasing Bubble Plasma")                                 \
  X(interferenceXTimesY, 36, "Interference +X*Y")                                           \
  X(interferenceMinusXTimesY, 37, "Interference -X*Y")                                      \
  X(scrollLeft, 1, "Scroll Left")                                                           \
  X(scrollRight, 2, "Scroll Right")                                                         \
  X(scrollDown, 3, "Scroll Down")                                                           \
  X(scrollUp, 4, "Scroll Up")                                                               \
  X(colorRotationUp, 5, "Color Rotation Up")                                                \
  X(colorRotationDown, 6, "Color Rotation Down")                                            \
  X(addRandomValues, 10, "Add random values")                                               \
  X(complexMechano, 13, "Complex \"Mechano\"")                                              \
  X(complexIceScroll, 22, "Complex \"Ice Scroll\"")                                         \
  X(gridColorRotationUp, 25, "Grid Color Rotation Up")                                      \
  X(plasmaClouds, 27, "Plasma Clouds")                                                      \
  X(increasingPlasmaShifted, 29, "Increasing Plasma (shifted)")                             \
  X(noOperation, 32, "<no operation>")                                                      \
  X(leadBackStepwise, 99, "Lead back to start image", "Lead back to start image, stepwise") \
  X(leadBackProportional, 100, "Lead back to start image", "Lead back to start image, proportional")

// The palette's two, which change the DAC, not the plane; they come last.
#define VX_PALETTE_EFFECTS(X)                               \
  X(interpolatePaletteUp, 116, "Interpolate pallette (up)") \
  X(interpolatePaletteDown, 117, "Interpolate pallette (down)")

#define VX_EFFECT_ENUMERATOR(id, ...) id,
enum class Effect : uint8_t {
  VX_PLANE_EFFECTS(VX_EFFECT_ENUMERATOR) VX_PALETTE_EFFECTS(VX_EFFECT_ENUMERATOR)
};
#undef VX_EFFECT_ENUMERATOR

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
constexpr OrderRow effectRow(OrderCode code, const char* id, const char* name, K kind,
                             Effect effect, const char* helpName = nullptr) {
  return helpAs({code, id, name, A::selectEffect, true, kind, effect}, helpName);
}

// The orders that select an effect, from the effects' rows, in the order of `Effect`.
#define VX_PLANE_EFFECT_ROW(id, code, name, ...) \
  effectRow(code, #id, name, K::effect, Effect::id __VA_OPT__(, ) __VA_ARGS__),
#define VX_PALETTE_EFFECT_ROW(id, code, name, ...) \
  effectRow(code, #id, name, K::palette, Effect::id __VA_OPT__(, ) __VA_ARGS__),
inline constexpr OrderRow effectOrders[] = {
    VX_PLANE_EFFECTS(VX_PLANE_EFFECT_ROW)      //
    VX_PALETTE_EFFECTS(VX_PALETTE_EFFECT_ROW)  //
};
#undef VX_PLANE_EFFECT_ROW
#undef VX_PALETTE_EFFECT_ROW

// The other orders, by code. Names exactly as the program shows them, "pallette" and inner quotes
// included (the effects' too). Code 135 has an action but no name, and the effects 99 and 100
// share one name: the key help names them apart.
inline constexpr OrderRow otherOrders[] = {
    {0, "end", "<END>", A::endOfMovie, true, K::control},
    {33, "restart", "<restart>", A::restart, true, K::control},
    {34, "substituteCreate", "<activate CREATE mode>", A::substituteCreate, true, K::control},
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
    pal(101, "invertBit1", VX_MARK "Invert Bit 1 of pallette", A::invertPaletteBits, 1),
    pal(102, "invertBit2", VX_MARK "Invert Bit 2 of pallette", A::invertPaletteBits, 2),
    pal(103, "invertBit4", VX_MARK "Invert Bit 4 of pallette", A::invertPaletteBits, 4),
    pal(104, "invertBit8", VX_MARK "Invert Bit 8 of pallette", A::invertPaletteBits, 8),
    pal(105, "invertBit16", VX_MARK "Invert Bit 16 of pallette", A::invertPaletteBits, 16),
    pal(106, "invertBit32", VX_MARK "Invert Bit 32 of pallette", A::invertPaletteBits, 32),
    pal(109, "invertPalette", VX_MARK "Invert active pallette", A::invertPaletteBits, 63),
    pal(111, "randomPalette", VX_MARK "Random pallette", A::randomPalette),
    pal(112, "shiftPalette", VX_MARK "Shift pallette (48)", A::shiftPalette, 48),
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

// Every order, by code: the effects' rows among the others'.
constexpr auto byCode() {
  std::array<OrderRow, std::size(effectOrders) + std::size(otherOrders)> all{};
  size_t n = 0;
  for (int code = 0; code < 256; ++code) {
    for (const OrderRow& row : effectOrders) {
      if (row.code == code) all[n++] = row;
    }
    for (const OrderRow& row : otherOrders) {
      if (row.code == code) all[n++] = row;
    }
  }
  return all;
}
inline constexpr auto rows = byCode();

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
inline constexpr size_t effectCount = std::size(catalogue_detail::effectOrders);

// The codes by their ids, for the key bindings and the program's own use.
namespace order {
// The effects' codes, from their rows.
#define VX_EFFECT_ORDER(id, code, ...) inline constexpr OrderCode id = code;
VX_PLANE_EFFECTS(VX_EFFECT_ORDER)
VX_PALETTE_EFFECTS(VX_EFFECT_ORDER)
#undef VX_EFFECT_ORDER
// The other orders' codes, by their ids.
#define VX_ORDER(id) inline constexpr OrderCode id = catalogue_detail::codeNamed(#id)
VX_ORDER(end);
VX_ORDER(restart);
VX_ORDER(substituteCreate);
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
VX_ORDER(invertBit1);
VX_ORDER(invertBit2);
VX_ORDER(invertBit4);
VX_ORDER(invertBit8);
VX_ORDER(invertBit16);
VX_ORDER(invertBit32);
VX_ORDER(invertPalette);
VX_ORDER(randomPalette);
VX_ORDER(shiftPalette);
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
