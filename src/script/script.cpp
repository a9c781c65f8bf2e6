// script.cpp -- the parser of headless scripts: one item per line, "#" starts a comment line.
//
//   type TEXT          every character after "type " as one key (UTF-8, each in code page 437)
//   key NAME [xN]      a character or a named key (Enter, Esc, F1..F10, Up, Alt+1, ...), N times
//   frames N           wait until N more images have been computed
//   mouse DX DY        motion in mickeys
//   buttons SET        none, or any of L, R, M
//   screenshot FILE, dump-vga FILE, dump-text FILE, dump-cells FILE
//   quit               the window counts as closed from here on
//
// After an item's arguments a word beginning with "#" starts a comment.
#include "script/script.h"

#include <array>
#include <charconv>
#include <optional>

#include "core/utf8.h"
#include "io/safe_text.h"
#include "pc/keyboard.h"
#include "pc/screen.h"

namespace vx {

namespace {

using Key = ScriptKey;

// The second byte stays zero, which the defaulted comparison of ScriptKey relies on, as it looks
// at both bytes whatever the size.
constexpr Key plain(uint8_t character) {
  return Key{1, {character, 0}};
}
// The leading 0 tells the program that a scan code follows, so both bytes count as one key.
constexpr Key extended(uint8_t scanCode) {
  return Key{2, {0, scanCode}};
}

struct NamedKey {
  std::string_view name;
  Key key;
};

// Built at the first call and then shared. The names are views of string literals, so they stay
// valid for the whole run.
const std::vector<NamedKey>& namedKeys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> k = {
        {"Enter", plain(keyEnter)},
        {"Esc", plain(keyEsc)},
        {"Space", plain(' ')},
        {"Backspace", plain(keyBackspace)},
        {"Tab", plain(keyTab)},
        {"Up", extended(scan::up)},
        {"Down", extended(scan::down)},
        {"Left", extended(scan::left)},
        {"Right", extended(scan::right)},
        {"PgUp", extended(scan::pgUp)},
        {"PgDn", extended(scan::pgDn)},
        {"Home", extended(scan::home)},
        {"End", extended(scan::end)},
        {"Ins", extended(scan::ins)},
        {"Del", extended(scan::del)},
    };
    static const std::array<std::string_view, 10> fNames = {"F1", "F2", "F3", "F4", "F5",
                                                            "F6", "F7", "F8", "F9", "F10"};
    // Counts on the scan codes of F1 to F10 being consecutive: i = 9 gives scan::f1 + 9 for F10.
    // The Alt+digit loop below needs the same of its nine codes.
    for (uint8_t i = 0; i < 10; ++i) k.push_back({fNames[i], extended(uint8_t(scan::f1 + i))});
    static const std::array<std::string_view, 9> altNames = {
        "Alt+1", "Alt+2", "Alt+3", "Alt+4", "Alt+5", "Alt+6", "Alt+7", "Alt+8", "Alt+9"};
    for (uint8_t i = 0; i < 9; ++i) k.push_back({altNames[i], extended(uint8_t(scan::alt1 + i))});
    return k;
  }();
  return keys;
}

// Folds only the ASCII letters. Bytes of longer UTF-8 sequences must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The words are views into text, so they must not outlive it. A text of blanks gives an empty
// list.
std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    // Trailing blanks leave i == start, and no word is added. No word is ever empty, so callers
    // may use front() unchecked.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

template <typename T>
std::optional<T> parseInteger(std::string_view word) {
  T value{};
  const char* first = word.data();
  const char* last = word.data() + word.size();
  // std::from_chars takes a minus for signed types but no plus, so "+5" is read from its second
  // character.
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  // end != last refuses "12a", where the reading stops at the "a". A number too large for T comes
  // back as an error and is refused too, not wrapped.
  if (error != std::errc{} || end != last || first == last) return std::nullopt;
  return value;
}

// One key named in a `key` item: a single character, or a key name.
std::optional<Key> parseKeyName(std::string_view name) {
  // The names are tried first and ignore case. Each is longer than one character, so a single
  // letter falls through to the code below and keeps its case: "a" and "A" are different keys.
  for (const NamedKey& k : namedKeys()) {
    if (equalsIgnoringCase(name, k.name)) return k.key;
  }
  const auto codePoints = decodeUtf8(name);
  if (!codePoints || codePoints->size() != 1) return std::nullopt;
  const uint8_t character = unicodeToCp437((*codePoints)[0]);
  // The lower bound also catches 0, the result for a character without a code page 437 form.
  // Enter, Esc, Tab and Backspace are reached by name instead.
  if (character < 0x20 || character == 0x7F) return std::nullopt;  // printable ones only
  return plain(character);
}

// Made afresh for each item line. When a parse function returns false, error holds the message,
// while item may be half filled and texts may have grown, so the caller has to drop both.
struct LineParser {
  ScriptItem item;
  std::string error;
  std::string& texts;  // the script's texts, which a `type` or an output item adds to

  // The words of an item must be exactly `count` arguments, then at most a comment.
  bool expectArguments(const std::vector<std::string_view>& words, size_t count) {
    // words[0] is the item's keyword, hence the + 1: "mouse 3 4" has three words for two
    // arguments.
    if (words.size() < count + 1) {
      error = quotedWord(words[0]) + " needs " + std::to_string(count) +
              (count == 1 ? " argument" : " arguments");
      return false;
    }
    // Only the word after the last argument is looked at. In "frames 5 # wait here" the "#" ends
    // the item, but in "screenshot #1.png" the word is the argument itself and names the file.
    if (words.size() > count + 1 && words[count + 1].front() != '#') {
      error = "unexpected " + quotedWord(words[count + 1]) + " after " + quotedWord(words[0]);
      return false;
    }
    return true;
  }

  // Takes the raw rest of the line instead of its words, so repeated blanks, trailing blanks and
  // "#" are typed as they stand.
  bool parseType(std::string_view rest) {
    item.kind = ScriptItem::Kind::type;
    if (!validUtf8(rest)) {
      error = "the text of \"type\" is not valid UTF-8";
      return false;
    }
    if (rest.empty()) {
      error = "\"type\" needs a text";
      return false;
    }
    // An offset and not a pointer, because texts may move in memory as this and later items add to
    // it.
    item.text = static_cast<uint32_t>(texts.size());
    size_t at = 0;
    while (at < rest.size()) {
      uint32_t cp = 0;
      // The result can be ignored, as validUtf8 has already passed the whole text. The call moves
      // at on to the next character.
      decodeUtf8At(rest, at, cp);
      const uint8_t character = unicodeToCp437(cp);
      if (character == 0) {
        error = "character U+" + hex(cp) + " has no code page 437 form";
        return false;
      }
      texts += static_cast<char>(character);
    }
    // Counts code page 437 characters, not UTF-8 bytes: "é" is two bytes in the script but one
    // character, and so one key, here.
    item.count = static_cast<uint32_t>(texts.size() - item.text);
    return true;
  }

  static bool validUtf8(std::string_view text) {
    size_t at = 0;
    uint32_t cp = 0;
    while (at < text.size()) {
      if (!decodeUtf8At(text, at, cp)) return false;
    }
    return true;
  }

  // Gives at least four digits, as code points are usually written: 0xE9 becomes "00E9", while
  // 0x1F600 keeps its five digits. The do loop makes sure that 0 yields a digit.
  static std::string hex(uint32_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string s;
    do {
      s.insert(s.begin(), digits[value & 15]);
      value >>= 4;
    } while (value != 0);
    while (s.size() < 4) s.insert(s.begin(), '0');
    return s;
  }

  bool parseKey(const std::vector<std::string_view>& words) {
    item.kind = ScriptItem::Kind::key;
    if (words.size() < 2) {
      error = "\"key\" needs a key name";
      return false;
    }
    // The word after "key" is always read as a key, so "key #" presses "#" and "key x" presses
    // "x". Repeats and comments are looked for only from the third word on.
    const auto key = parseKeyName(words[1]);
    if (!key) {
      error = "unknown key " + quotedWord(words[1]);
      return false;
    }
    int64_t repeat = 1;
    size_t used = 2;
    if (words.size() > 2 && (words[2].front() == 'x' || words[2].front() == 'X')) {
      // Read as a signed 64-bit number, so that x0, x-1 and x100001 all reach the range check. A
      // bare "x" leaves an empty word, which parseInteger refuses. What passes fits the 32-bit
      // count.
      const auto n = parseInteger<int64_t>(words[2].substr(1));
      if (!n || *n < 1 || *n > maxKeyRepeat) {
        error = "bad repeat " + quotedWord(words[2]) + " (xN with N from 1 to " +
                std::to_string(maxKeyRepeat) + ")";
        return false;
      }
      repeat = *n;
      used = 3;
    }
    if (words.size() > used && words[used].front() != '#') {
      error = "unexpected " + quotedWord(words[used]) + " after the key";
      return false;
    }
    item.key = *key;
    item.count = static_cast<uint32_t>(repeat);
    return true;
  }

  bool parseFrames(const std::vector<std::string_view>& words) {
    item.kind = ScriptItem::Kind::frames;
    if (!expectArguments(words, 1)) return false;
    // The unsigned type makes "-1" an error. 0 is accepted, and such an item is done as soon as it
    // is reached.
    const auto n = parseInteger<uint32_t>(words[1]);
    if (!n) {
      error = "bad frame count " + quotedWord(words[1]);
      return false;
    }
    item.count = *n;
    return true;
  }

  bool parseMouse(const std::vector<std::string_view>& words) {
    item.kind = ScriptItem::Kind::mouse;
    if (!expectArguments(words, 2)) return false;
    const auto dx = parseInteger<int32_t>(words[1]);
    const auto dy = parseInteger<int32_t>(words[2]);
    if (!dx || !dy) {
      error = "bad mouse motion " + quotedWord(words[1]) + " " + quotedWord(words[2]);
      return false;
    }
    item.dx = *dx;
    item.dy = *dy;
    return true;
  }

  bool parseButtons(const std::vector<std::string_view>& words) {
    item.kind = ScriptItem::Kind::buttons;
    if (!expectArguments(words, 1)) return false;
    item.count = 0;
    // Tested as a whole word before the letters, since "n" is no button and would be refused in
    // the loop.
    if (equalsIgnoringCase(words[1], "none")) return true;
    // The bits are combined with OR, so order and repeats don't matter: "LR" and "rl" both give 3,
    // "LL" gives 1.
    for (char c : words[1]) {
      switch (c) {
        case 'L':
        case 'l':
          item.count |= 1;
          break;
        case 'R':
        case 'r':
          item.count |= 2;
          break;
        case 'M':
        case 'm':
          item.count |= 4;
          break;
        default:
          error = "bad button set " + quotedWord(words[1]) + " (none, or L, R, M)";
          return false;
      }
    }
    return true;
  }

  // The path is a single word and so cannot contain blanks. Its bytes are kept as written, without
  // the code page conversion that typed text gets, though both share texts.
  bool parseOutput(const std::vector<std::string_view>& words, ScriptItem::Kind kind) {
    item.kind = kind;
    if (!expectArguments(words, 1)) return false;
    item.text = static_cast<uint32_t>(texts.size());
    item.count = static_cast<uint32_t>(words[1].size());
    texts += words[1];
    return true;
  }

  // The line must hold at least one word, or words[0] would not exist; forEachItemLine passes only
  // such lines. Keywords are matched with their case, unlike key names.
  bool parse(std::string_view line) {
    const auto words = splitWords(line);
    const std::string_view keyword = words[0];
    if (keyword == "type") {
      // The keyword is the line's first word, so the first match is the keyword itself. Just one
      // blank after it is skipped: "type  a" with two blanks types a blank and then "a".
      const size_t at = line.find("type") + 4;
      if (at >= line.size() || (line[at] != ' ' && line[at] != '\t')) {
        error = "\"type\" needs a text";
        return false;
      }
      return parseType(line.substr(at + 1));
    }
    if (keyword == "key") return parseKey(words);
    if (keyword == "frames") return parseFrames(words);
    if (keyword == "mouse") return parseMouse(words);
    if (keyword == "buttons") return parseButtons(words);
    if (keyword == "screenshot") return parseOutput(words, ScriptItem::Kind::screenshot);
    if (keyword == "dump-vga") return parseOutput(words, ScriptItem::Kind::dumpVga);
    if (keyword == "dump-text") return parseOutput(words, ScriptItem::Kind::dumpText);
    if (keyword == "dump-cells") return parseOutput(words, ScriptItem::Kind::dumpCells);
    if (keyword == "quit") {
      item.kind = ScriptItem::Kind::quit;
      return expectArguments(words, 0);
    }
    error = "unknown item " + quotedWord(keyword);
    return false;
  }
};

}  // namespace

namespace {

// Calls each(lineNumber, line) for the lines that hold an item (not blank, not a comment), the
// line without its line end and leading blanks; stops when each returns false.
template <typename Each>
void forEachItemLine(std::string_view text, Each each) {
  int lineNumber = 0;
  size_t pos = 0;
  // A byte-order mark, as some editors write at the start of UTF-8 text, is no part of line 1.
  if (text.starts_with("\xEF\xBB\xBF")) pos = 3;
  while (pos < text.size()) {
    // A last line without a line end runs to the end of the text. Then pos becomes size + 1, which
    // ends the loop.
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Blank and comment lines are counted too, so the numbers in messages match those an editor
    // shows.
    ++lineNumber;
    // Without this, the carriage return of a CR LF line end would stay on the last word or in the
    // typed text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    if (!each(lineNumber, line.substr(first))) return;
  }
}

}  // namespace

ScriptParseResult parseScript(std::string_view text) {
  ScriptParseResult result;
  size_t itemLines = 0;
  // The first pass only counts; the comma operator makes the lambda return true, so it goes
  // through every line.
  forEachItemLine(text, [&](int, std::string_view) { return ++itemLines, true; });
  result.items.reserve(itemLines);  // one item per such line, and no more room than that
  forEachItemLine(text, [&](int lineNumber, std::string_view line) {
    LineParser parser{{}, {}, result.texts};
    parser.item.line = lineNumber;
    if (!parser.parse(line)) {
      // A failed parse gives no partial script: items and texts are emptied, and parsing stops at
      // the first bad line.
      result.items = {};
      result.texts = {};
      result.errorLine = lineNumber;
      result.error = parser.error;
      return false;
    }
    result.items.push_back(parser.item);
    return true;
  });
  result.texts.shrink_to_fit();
  return result;
}

// In the other kinds count means frames, button bits or the length of a path, so it must not be
// taken for a number of keys.
size_t Script::keysOf(const ScriptItem& item) const {
  const bool givesKeys = item.kind == ScriptItem::Kind::key || item.kind == ScriptItem::Kind::type;
  return givesKeys ? item.count : 0;
}

ScriptKey Script::keyOf(const ScriptItem& item, size_t i) const {
  if (item.kind == ScriptItem::Kind::key) return item.key;
  // The cast keeps codes from 0x80 up positive where char is signed.
  return plain(static_cast<uint8_t>(texts[item.text + i]));
}

// The view points into texts, so it is valid only while this Script lives and its texts stay
// unchanged. For kinds other than outputs the range names no path.
std::string_view Script::pathOf(const ScriptItem& item) const {
  return std::string_view(texts).substr(item.text, item.count);
}

}  // namespace vx
