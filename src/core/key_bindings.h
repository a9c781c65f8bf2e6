// key_bindings.h -- what a key does in each mode: an order, or an action that is no order. The
// create loop and playback read them; the README's key table lists the same pairs.
#pragma once

#include <cstdint>
#include <optional>

#include "core/keys.h"
#include "core/order_catalogue.h"
#include "core/types.h"

namespace vx {

enum class KeyMode : uint8_t {
  create,    // the picture while creating or recording
  paused,    // the create loop paused: these come first, every other key acts as in create
  playback,  // a movie playing
};

enum class KeyAction : uint8_t {
  order,        // runs `order` (and records it in create mode)
  pause,        // create: pause; paused: step one frame and stay paused; playback: pause
  step,         // paused: step one frame and run on
  end,          // create: end (a recording is saved); playback: stop
  programMode,  // the program-mode screen
  saveMenu,     // the save menu
  xPlane,       // X-plane `plane` becomes the start image
};

struct KeyBinding {
  KeyMode mode;
  Key key;
  KeyAction action;
  OrderCode order = 0;  // KeyAction::order
  uint8_t plane = 0;    // KeyAction::xPlane
};

namespace bindings_detail {

using M = KeyMode;
using KA = KeyAction;

constexpr KeyBinding ord(char c, OrderCode code) {
  return {M::create, Key::character(c), KA::order, code};
}
constexpr KeyBinding ordX(uint8_t scanCode, OrderCode code) {
  return {M::create, Key::extendedKey(scanCode), KA::order, code};
}
constexpr KeyBinding plane(uint8_t n) {
  return {M::create, Key::extendedKey(static_cast<uint8_t>(scan::alt1 + n - 1)), KA::xPlane, 0, n};
}

inline constexpr KeyBinding rows[] = {
    // Create: the order keys. Upper-case letters are the shifted keys.
    ordX(scan::right, order::scrollLeft),
    ordX(scan::left, order::scrollRight),
    ordX(scan::up, order::scrollDown),
    ordX(scan::down, order::scrollUp),
    ord('+', order::colorRotationUp),
    ord('-', order::colorRotationDown),
    ord('q', order::plasma1),
    ord('w', order::plasma2),
    ord('p', order::circuitBoard),
    ord('r', order::addRandomValues),
    ord('f', order::decreasingPlasma),
    ord('a', order::increasingPlasma),
    ord('m', order::complexMechano),
    ord('d', order::interferenceXPlusY),
    ord('x', order::interferenceX),
    ord('y', order::interferenceY),
    ord('g', order::offsetPlasma),
    ord('X', order::interferenceMinusX),
    ord('Y', order::interferenceMinusY),
    ord('i', order::incsort),
    ord('k', order::circuitBoard2),
    ord('v', order::complexIceScroll),
    ord('h', order::abstractPlasmaLines),
    ord('e', order::gridIncreasingPlasma),
    ord('t', order::gridColorRotationUp),
    ord(':', order::crystalize),
    ord('c', order::plasmaClouds),
    ord('s', order::destructionOfStructure),
    ord('l', order::increasingPlasmaShifted),
    ord('n', order::decreasingBubblePlasma),
    ord('\b', order::noOperation),
    ord('j', order::interferenceXTimesY),
    ord('J', order::interferenceMinusXTimesY),
    ord('A', order::startPalette),
    ord('Q', order::vulcanoPalette),
    ord('W', order::neonPalette),
    ord('E', order::chromPalette),
    ord('R', order::radarPalette),
    ord('Z', order::mysticBluePalette),
    ord('L', order::lightColorsPalette),
    ord('U', order::softColorsPalette),
    ord('G', order::landscapePalette),
    ord('F', order::fiktivPalette),
    ord('S', order::systemPalette),
    ord('B', order::blackWhitePalette),
    ord('D', order::dosDefaultPalette),
    ordX(scan::pgUp, order::bigWindow),
    ordX(scan::pgDn, order::smallWindow),
    ord('\'', order::leadBackStepwise),
    ord('#', order::leadBackProportional),
    ord('1', order::invertBit1),
    ord('2', order::invertBit2),
    ord('3', order::invertBit4),
    ord('4', order::invertBit8),
    ord('5', order::invertBit16),
    ord('6', order::invertBit32),
    ord('0', order::invertPalette),
    ord('?', order::randomPalette),
    ord('*', order::shiftPalette),
    ord('>', order::interpolatePaletteUp),
    ord('<', order::interpolatePaletteDown),
    ord('=', order::interpolatePaletteOnce),
    ordX(scan::f2, order::flat2D),
    ordX(scan::f3, order::voxel),
    ordX(scan::f4, order::lineView),
    ordX(scan::f5, order::voxelMoving),
    ordX(scan::f6, order::mouseInfluence),
    ordX(scan::f7, order::magicPicture),
    ordX(scan::f8, order::starView),
    ordX(scan::f9, order::steepVoxel),
    ord('.', order::zoom),
    ord('z', order::rZoom),
    // Create: the keys that are no order.
    {M::create, Key::character(keyEnter), KA::pause},
    {M::create, Key::character(keyEsc), KA::end},
    {M::create, Key::extendedKey(scan::f1), KA::programMode},
    {M::create, Key::extendedKey(scan::f10), KA::saveMenu},
    plane(1),
    plane(2),
    plane(3),
    plane(4),
    plane(5),
    plane(6),
    plane(7),
    plane(8),
    plane(9),
    // Paused: Enter steps and stays paused, Space steps and runs on.
    {M::paused, Key::character(keyEnter), KA::pause},
    {M::paused, Key::character(keySpace), KA::step},
    // Playback reads the buffer byte by byte: an extended key's 0 does nothing and its scan code
    // acts as the character of the same value, so F1 and ";" (59) and F10 and "D" (68) are one.
    {M::playback, Key::character(keyEsc), KA::end},
    {M::playback, Key::character(keyEnter), KA::pause},
    {M::playback, Key::extendedKey(scan::f1), KA::programMode},
    {M::playback, Key::character(';'), KA::programMode},
    {M::playback, Key::extendedKey(scan::f10), KA::saveMenu},
    {M::playback, Key::character('D'), KA::saveMenu},
};

}  // namespace bindings_detail

inline constexpr const auto& keyBindings = bindings_detail::rows;

// What the key does in the mode; nothing for a key without a binding there.
constexpr std::optional<KeyBinding> keyBinding(KeyMode mode, Key key) {
  for (const KeyBinding& b : keyBindings) {
    if (b.mode == mode && b.key == key) return b;
  }
  return std::nullopt;
}

// Playback's binding for one byte of the buffer: the character of that value, or the extended
// key whose scan code it is.
constexpr std::optional<KeyBinding> playbackBinding(uint8_t byte) {
  if (auto b = keyBinding(KeyMode::playback, Key::character(byte))) return b;
  return keyBinding(KeyMode::playback, Key::extendedKey(byte));
}

namespace bindings_detail {

// Each key once per mode; every bound order has a row in the catalogue; in playback a character
// and the extended key of the same value do the same, since playback cannot tell them apart.
constexpr bool bindingsConsistent() {
  for (size_t i = 0; i < std::size(rows); ++i) {
    if (rows[i].action == KA::order && !orderRow(rows[i].order)) return false;
    for (size_t j = i + 1; j < std::size(rows); ++j) {
      if (rows[i].mode == rows[j].mode && rows[i].key == rows[j].key) return false;
    }
    if (rows[i].mode == M::playback) {
      const Key twin{!rows[i].key.extended, rows[i].key.code};
      const auto other = keyBinding(M::playback, twin);
      if (other && other->action != rows[i].action) return false;
    }
  }
  return true;
}
static_assert(bindingsConsistent(), "one binding per key and mode");

}  // namespace bindings_detail

}  // namespace vx
