// key_bindings.h -- what a key does in each mode: an order, or an action that is no order. The
// create loop and playback read them; the README's key table lists the same pairs.
#pragma once

#include <cstdint>
#include <optional>

#include "core/keys.h"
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
    ordX(scan::right, 1),
    ordX(scan::left, 2),
    ordX(scan::up, 3),
    ordX(scan::down, 4),
    ord('+', 5),
    ord('-', 6),
    ord('q', 7),
    ord('w', 8),
    ord('p', 9),
    ord('r', 10),
    ord('f', 11),
    ord('a', 12),
    ord('m', 13),
    ord('d', 14),
    ord('x', 15),
    ord('y', 16),
    ord('g', 17),
    ord('X', 18),
    ord('Y', 19),
    ord('i', 20),
    ord('k', 21),
    ord('v', 22),
    ord('h', 23),
    ord('e', 24),
    ord('t', 25),
    ord(':', 26),
    ord('c', 27),
    ord('s', 28),
    ord('l', 29),
    ord('n', 30),
    ord('\b', 32),
    ord('j', 36),
    ord('J', 37),
    ord('A', 50),
    ord('Q', 51),
    ord('W', 52),
    ord('E', 53),
    ord('R', 54),
    ord('Z', 55),
    ord('L', 56),
    ord('U', 57),
    ord('G', 58),
    ord('F', 59),
    ord('S', 60),
    ord('B', 61),
    ord('D', 62),
    ordX(scan::pgUp, 63),
    ordX(scan::pgDn, 64),
    ord('\'', 99),
    ord('#', 100),
    ord('1', 101),
    ord('2', 102),
    ord('3', 103),
    ord('4', 104),
    ord('5', 105),
    ord('6', 106),
    ord('0', 109),
    ord('?', 111),
    ord('*', 112),
    ord('>', 116),
    ord('<', 117),
    ord('=', 118),
    ordX(scan::f2, 128),
    ordX(scan::f3, 129),
    ordX(scan::f4, 130),
    ordX(scan::f5, 131),
    ordX(scan::f6, 132),
    ordX(scan::f7, 133),
    ordX(scan::f8, 134),
    ordX(scan::f9, 135),
    ord('.', 253),
    ord('z', 254),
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

// Each key once per mode; in playback a character and the extended key of the same value do the
// same, since playback cannot tell them apart.
constexpr bool bindingsConsistent() {
  for (size_t i = 0; i < std::size(rows); ++i) {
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
