// script_fuzz.cpp -- any text through the headless script parser. A script is refused with a
// line number and a message, or gives items whose fields hold what the run relies on.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "script/script.h"

namespace {

// Aborting is what makes libFuzzer report the input as a crash; returning would count it as
// passed.
[[noreturn]] void fail(const char* what, int line) {
  std::fprintf(stderr, "vx fuzz: script parser: %s (line %d)\n", what, line);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  const vx::ScriptParseResult result = vx::parseScript(text);
  if (result.errorLine != 0) {
    if (result.errorLine < 1 || result.errorLine > lines)
      fail("error line outside", result.errorLine);
    if (result.error.empty()) fail("refused without a message", result.errorLine);
    return 0;
  }
  int previousLine = 0;
  for (const vx::ScriptItem& item : result.items) {
    // Equal line numbers pass, so items may share a line, but they must stay in script order.
    if (item.line < 1 || item.line > lines || item.line < previousLine)
      fail("item line", item.line);
    previousLine = item.line;
    switch (item.kind) {
      case vx::ScriptItem::Kind::key:
      case vx::ScriptItem::Kind::type:
        if (result.keysOf(item) == 0) fail("key item without keys", item.line);
        if (item.kind == vx::ScriptItem::Kind::key && item.count > vx::maxKeyRepeat)
          fail("repeat over the cap", item.line);
        // Added in 64 bits, so a 32-bit offset and count cannot wrap round to a small sum and
        // pass.
        if (item.kind == vx::ScriptItem::Kind::type &&
            item.text + uint64_t{item.count} > result.texts.size())
          fail("typed text outside the texts", item.line);
        // Samples at most 64 keys, so a huge repeat stays cheap: 1000 keys give a stride of 16 and
        // 63 lookups, while up to 63 keys are all checked.
        for (size_t i = 0; i < result.keysOf(item); i += 1 + result.keysOf(item) / 64) {
          const vx::ScriptKey key = result.keyOf(item, i);
          if (key.size == 0 || key.size > 2) fail("key of bad length", item.line);
          // The create loop's handleKey reads a 0 as the sign that a scan code follows.
          if (key.size == 2 && key.bytes[0] != 0) fail("extended key without its 0", item.line);
        }
        break;
      case vx::ScriptItem::Kind::screenshot:
      case vx::ScriptItem::Kind::dumpVga:
      case vx::ScriptItem::Kind::dumpText:
      case vx::ScriptItem::Kind::dumpCells:
        if (result.pathOf(item).empty() || item.text + uint64_t{item.count} > result.texts.size())
          fail("output item without a file", item.line);
        break;
      // The remaining kinds get only the line check above.
      default:
        break;
    }
  }
  return 0;
}
