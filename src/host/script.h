// script.h -- the headless script: one item per line (type, key, frames, mouse, buttons,
// screenshot, dump-vga, dump-text, dump-cells, quit). A public, documented format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct ScriptItem {
  enum class Kind {
    key,         // keys: one entry per key to deliver (extended keys as 0, scan code)
    frames,      // count
    mouse,       // dx, dy
    buttons,     // count holds the button bits
    screenshot,  // path
    dumpVga,
    dumpText,
    dumpCells,
    quit,
  };
  Kind kind = Kind::quit;
  int line = 0;  // line number in the script, for messages
  // For key items: the keys in order; each entry is one key (1 or 2 characters).
  std::vector<std::vector<uint8_t>> keys;
  int64_t count = 0;
  int32_t dx = 0;
  int32_t dy = 0;
  std::string path;
};

struct ScriptParseResult {
  std::vector<ScriptItem> items;
  int errorLine = 0;  // 0: no error
  std::string error;  // the message for a malformed line (its number is errorLine)
};

ScriptParseResult parseScript(std::string_view text);

}  // namespace vx
