// script.h -- the headless script: one item per line (type, key, frames, mouse, buttons,
// screenshot, dump-vga, dump-text, dump-cells, quit). A public, documented format.
//
// Its form in memory grows with the script's lines, never with what they ask for: a repeated key
// is one item with its count, a typed text is held once, as its characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// One key as the program reads it: a character, or an extended key's 0 and scan code.
struct ScriptKey {
  uint8_t size = 0;  // 1 or 2
  std::array<uint8_t, 2> bytes{};

  std::vector<uint8_t> characters() const { return {bytes.begin(), bytes.begin() + size}; }
  bool operator==(const ScriptKey&) const = default;
};

struct ScriptItem {
  enum class Kind : uint8_t {
    key,         // `key`: key, count times
    type,        // `type`: count characters, each one key, at text in Script::texts
    frames,      // count
    mouse,       // dx, dy
    buttons,     // count holds the button bits
    screenshot,  // the path: count characters at text in Script::texts
    dumpVga,
    dumpText,
    dumpCells,
    quit,
  };
  Kind kind = Kind::quit;
  ScriptKey key;
  int32_t line = 0;    // line number in the script, for messages
  uint32_t count = 0;  // what the kind says
  int32_t dx = 0;
  int32_t dy = 0;
  uint32_t text = 0;  // where a `type` item's characters or an output's path start in texts
};

// Items stay small: a script of the largest size allowed fits the web page's memory.
static_assert(sizeof(ScriptItem) <= 24);

struct Script {
  std::vector<ScriptItem> items;
  std::string texts;  // the characters of the `type` items (code page 437) and the output paths

  // The keys an item gives: a `key` item its count, a `type` item one per character, others none.
  size_t keysOf(const ScriptItem& item) const;
  // Its key number i (below keysOf(item)).
  ScriptKey keyOf(const ScriptItem& item, size_t i) const;
  // An output item's file.
  std::string_view pathOf(const ScriptItem& item) const;
};

struct ScriptParseResult : Script {
  int errorLine = 0;  // 0: no error
  std::string error;  // the message for a malformed line (its number is errorLine)
};

ScriptParseResult parseScript(std::string_view text);

// The most `key NAME xN` repeats a key.
inline constexpr uint32_t maxKeyRepeat = 100000;

}  // namespace vx
