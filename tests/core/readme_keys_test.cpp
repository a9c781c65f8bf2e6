// readme_keys_test.cpp -- the README's key tables and the manual page's key list against the key
// bindings and the order catalogue: every key they list does what it says, and every binding is
// listed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/key_bindings.h"
#include "core/order_catalogue.h"

namespace vx {
namespace {

// One binding as a comparable value: mode, extended, code, action, order, plane.
using Pair = std::tuple<int, bool, int, int, int, int>;

// Flattens a binding so that sets can sort and compare it. The extended flag keeps F1 and ";"
// apart, which share the code 59.
Pair pairOf(const KeyBinding& b) {
  return {static_cast<int>(b.mode),   b.key.extended, b.key.code,
          static_cast<int>(b.action), b.order,        b.plane};
}

std::string describe(const Pair& p) {
  // Both name lists are indexed by the numeric enum values, so they must follow the order of
  // KeyMode and KeyAction and grow with them.
  static const char* const modes[] = {"create", "paused", "playback"};
  static const char* const actions[] = {"order",       "pause",    "step",  "end",
                                        "programMode", "saveMenu", "xPlane"};
  const auto [mode, extended, code, action, order, plane] = p;
  std::string text = std::string(modes[mode]) + " " + (extended ? "extended " : "character ") +
                     std::to_string(code) + " -> " + actions[action];
  // The number is added just where the action uses it. Pairs that went through withoutOrder show
  // order 0 here.
  if (action == static_cast<int>(KeyAction::order)) text += " " + std::to_string(order);
  if (action == static_cast<int>(KeyAction::xPlane)) text += " " + std::to_string(plane);
  return text;
}

// The pairs only one side has, one line each.
std::string difference(const std::set<Pair>& readme, const std::set<Pair>& bound,
                       const std::string& document = "the README") {
  // Checks both directions, so an empty result means the sets are equal, and a failing test prints
  // every mismatch at once instead of stopping at the first.
  std::string text;
  for (const Pair& p : readme) {
    if (!bound.count(p)) text += "  only in " + document + ": " + describe(p) + "\n";
  }
  for (const Pair& p : bound) {
    if (!readme.count(p)) text += "  only in the bindings: " + describe(p) + "\n";
  }
  return text;
}

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  // A cell of spaces alone becomes empty; without this return, substr would throw on npos.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The cells of a table row "| a | b |".
std::vector<std::string> cellsOf(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  // Starts behind the opening bar and closes a cell at each bar that has no backslash before it.
  // "| F5 | |" gives "F5" and an empty cell, so columns keep their places; text behind the last
  // bar is dropped.
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '|' && line[i - 1] != '\\') {
      cells.push_back(trim(cell));
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  return cells;
}

// Backticks and markdown escapes off.
std::string plain(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '`') continue;
    // Steps over the backslash and copies the next character whatever it is, so an escaped
    // backtick survives while a bare one is dropped.
    if (s[i] == '\\' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

// The keys a key cell names ("`q`", "F5", "Alt+1..Alt+9"); fails the test on an unknown name.
std::vector<Key> keysOf(const std::string& cell) {
  // Keys written as words. Both spellings of ESC are accepted, since the README and the manual
  // page share this function.
  static const std::map<std::string, Key> named = {
      {"Right", Key::extendedKey(scan::right)},
      {"Left", Key::extendedKey(scan::left)},
      {"Up", Key::extendedKey(scan::up)},
      {"Down", Key::extendedKey(scan::down)},
      {"PgUp", Key::extendedKey(scan::pgUp)},
      {"PgDn", Key::extendedKey(scan::pgDn)},
      {"Backspace", Key::character(keyBackspace)},
      {"Enter", Key::character(keyEnter)},
      {"Space", Key::character(keySpace)},
      {"ESC", Key::character(keyEsc)},
      {"Esc", Key::character(keyEsc)},
  };
  // One character in backticks stands for itself, and case counts: `q` and `Q` are different keys.
  if (cell.size() == 3 && cell.front() == '`' && cell.back() == '`') {
    return {Key::character(cell[1])};
  }
  if (cell == "Alt+1..Alt+9") {
    std::vector<Key> keys;
    // Relies on the nine scan codes following one another from alt1.
    for (int n = 0; n < 9; ++n)
      keys.push_back(Key::extendedKey(static_cast<uint8_t>(scan::alt1 + n)));
    return keys;
  }
  // The digit test keeps stoi from throwing on other words with F. F1 to F10 have consecutive scan
  // codes, so F10 is 59 + 9 = 68; F11 and above fall through to the failure below.
  if (cell.size() >= 2 && cell[0] == 'F' && std::isdigit(static_cast<unsigned char>(cell[1]))) {
    const int n = std::stoi(cell.substr(1));
    if (n >= 1 && n <= 10) return {Key::extendedKey(static_cast<uint8_t>(scan::f1 + n - 1))};
  }
  if (const auto it = named.find(cell); it != named.end()) return {it->second};
  ADD_FAILURE() << "a key the test does not know: " << cell;
  // The failure is not fatal: the caller gets no keys and goes on with the remaining cells.
  return {};
}

// A name as the program-mode screen shows it, without the mark of the orders that act once.
std::string shownName(const char* name) {
  const std::string n = name;
  return n.rfind("\xFE ", 0) == 0 ? n.substr(2) : n;
}

// Table rows already split into cells, without header and rule lines. An order row holds key and
// order cells in turn; another row holds the key, its use in the picture and its use during
// playback.
struct Readme {
  std::vector<std::vector<std::string>> orderRows;  // the table under "| Key | Order |"
  std::vector<std::vector<std::string>> otherRows;  // the table under "| Key | In the picture |"
};

Readme readReadme() {
  std::ifstream in(std::string(VX_SOURCE_DIR) + "/README.md");
  std::string line;
  Readme readme;
  // Points to the table that body rows currently go to, or is null outside the two known tables.
  std::vector<std::vector<std::string>>* table = nullptr;
  bool inKeys = false;
  while (std::getline(in, line)) {
    // A "## " heading opens or closes the section. A "### " heading does not match the prefix and
    // leaves it open.
    if (line.rfind("## ", 0) == 0) inKeys = line == "## Keys";
    if (!inKeys) continue;
    // Only the start of the header is compared, so the pair of columns may be repeated to the
    // right.
    if (line.rfind("| Key | Order |", 0) == 0) {
      table = &readme.orderRows;
    } else if (line.rfind("| Key | In the picture |", 0) == 0) {
      table = &readme.otherRows;
    } else if (line.rfind("|---", 0) == 0) {
      // The rule line also starts with a bar and would be stored as a row if it reached the next
      // branch.
      continue;
    } else if (line.rfind("|", 0) == 0 && table) {
      table->push_back(cellsOf(line));
    } else {
      // A blank line or plain text ends the table, so the rows of a later table with an unknown
      // header are not added to this one.
      table = nullptr;
    }
  }
  return readme;
}

// "pause; while paused, each Enter steps one frame": the create or paused bindings it gives.
void addPictureBindings(const Key& key, const std::string& text, std::set<Pair>& out) {
  // Each phrase between semicolons gives one binding. "pause; while paused, each Enter steps one
  // frame" gives Enter twice: as pause in create mode and as pause in paused mode.
  std::stringstream phrases(text);
  std::string phrase;
  while (std::getline(phrases, phrase, ';')) {
    phrase = trim(phrase);
    // The action is a placeholder that every branch reaching the insert replaces.
    KeyBinding b{KeyMode::create, key, KeyAction::order};
    if (phrase.rfind("while paused", 0) == 0) {
      b.mode = KeyMode::paused;
      // Stepping by Enter stays paused and is the pause action again; just the key that also runs
      // on has the step action.
      b.action = phrase.find("run on") != std::string::npos ? KeyAction::step : KeyAction::pause;
    } else if (phrase.rfind("pause", 0) == 0) {
      b.action = KeyAction::pause;
    } else if (phrase.rfind("end", 0) == 0) {
      b.action = KeyAction::end;
    } else if (phrase.rfind("program-mode screen", 0) == 0) {
      b.action = KeyAction::programMode;
    } else if (phrase.rfind("save menu", 0) == 0) {
      b.action = KeyAction::saveMenu;
    } else if (phrase.rfind("X-plane", 0) == 0) {
      b.action = KeyAction::xPlane;
      // Alt+3 has the code alt1 + 2 and so gives plane 3.
      b.plane = static_cast<uint8_t>(key.code - scan::alt1 + 1);
    } else {
      ADD_FAILURE() << "the README says what the test cannot read: " << phrase;
      continue;
    }
    out.insert(pairOf(b));
  }
}

// "save menu (so does `D`)": the playback bindings, the key's and the one named in brackets.
void addPlaybackBindings(const Key& key, const std::string& text, std::set<Pair>& out) {
  // An empty cell means that the key does nothing during playback.
  if (text.empty()) return;
  KeyBinding b{KeyMode::playback, key, KeyAction::order};
  if (text.rfind("pause", 0) == 0) {
    b.action = KeyAction::pause;
  } else if (text.rfind("stop", 0) == 0) {
    b.action = KeyAction::end;
  } else if (text.rfind("program-mode screen", 0) == 0) {
    b.action = KeyAction::programMode;
  } else if (text.rfind("save menu", 0) == 0) {
    b.action = KeyAction::saveMenu;
  } else {
    ADD_FAILURE() << "the README says what the test cannot read: " << text;
    return;
  }
  out.insert(pairOf(b));
  // The searched text is 10 characters long, so the key's character stands at also + 10. It gets
  // the same action: for F10, "D" is the character whose value 68 equals the scan code.
  if (const auto also = text.find("(so does `"); also != std::string::npos) {
    b.key = Key::character(text[also + 10]);
    out.insert(pairOf(b));
  }
}

TEST(ReadmeKeys, TheOrderTableNamesEachOrderKeyWithItsCodeAndName) {
  const Readme readme = readReadme();
  ASSERT_FALSE(readme.orderRows.empty()) << "no key table under \"## Keys\" in the README";
  std::set<Pair> listed;
  for (const auto& row : readme.orderRows) {
    // Key and order cells come in pairs, side by side.
    ASSERT_EQ(row.size() % 2, 0u);
    for (size_t i = 0; i + 1 < row.size(); i += 2) {
      // A pair without a key just fills up a shorter column.
      if (row[i].empty()) continue;
      const std::string order = plain(row[i + 1]);
      // stoi stops at the first character that is no digit, so the order cell has to begin with
      // the code; the text behind the first space is the name.
      const int code = std::stoi(order);
      const std::string text = order.substr(order.find(' ') + 1);
      const auto catalogued = orderRow(static_cast<OrderCode>(code));
      ASSERT_TRUE(catalogued) << "code " << code << " is no order";
      if (catalogued->name) {
        const std::string name = shownName(catalogued->name);
        // A remark may follow the name after a dash. A bare prefix test would also let "Plasma 10"
        // pass for "Plasma 1".
        EXPECT_TRUE(text == name || text.rfind(name + " — ", 0) == 0)
            << "code " << code << ": the README says \"" << text << "\", the program \"" << name
            << "\"";
      }
      for (const Key& key : keysOf(row[i])) {
        // The mode is create, as the order keys are bound there alone. A key listed under the
        // wrong code shows up in the difference twice, once from each side.
        listed.insert(pairOf({KeyMode::create, key, KeyAction::order, catalogued->code}));
      }
    }
  }
  std::set<Pair> bound;
  for (const KeyBinding& b : keyBindings) {
    if (b.action == KeyAction::order) bound.insert(pairOf(b));
  }
  EXPECT_EQ(difference(listed, bound), "");
}

TEST(ReadmeKeys, TheOtherKeysDoWhatTheReadmeSaysInThePictureAndDuringPlayback) {
  const Readme readme = readReadme();
  ASSERT_FALSE(readme.otherRows.empty()) << "no table of the other keys in the README";
  std::set<Pair> listed;
  for (const auto& row : readme.otherRows) {
    ASSERT_EQ(row.size(), 3u);
    for (const Key& key : keysOf(row[0])) {
      if (!row[1].empty()) addPictureBindings(key, row[1], listed);
      addPlaybackBindings(key, row[2], listed);
    }
  }
  std::set<Pair> bound;
  // Takes the bindings the order table leaves out, so the two tests together cover the whole of
  // keyBindings.
  for (const KeyBinding& b : keyBindings) {
    if (b.action != KeyAction::order) bound.insert(pairOf(b));
  }
  EXPECT_EQ(difference(listed, bound), "");
}

// The manual page's key list: each ".TP" entry's key line (".B F1", ".BR q \" / \" w",
// ".BR 1 \" .. \" 6", ".B \"Q W E R\"") with the text under it, and the playback paragraph.
struct ManPage {
  std::vector<std::pair<std::vector<Key>, std::string>> entries;  // create and paused
  std::string playback;  // "During playback: Esc stops, ..."
};

// Roff escapes and font requests off: "\-" is "-", "\(aq" is "'".
std::string unroff(std::string s) {
  // The search goes on behind the replacement, so inserted text is not scanned again. Requests at
  // the start of a line, such as .B, are cut by the callers.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\\(aq", "'"},
                                 {"\\(lq", "\""},
                                 {"\\(rq", "\""},
                                 {"\\-", "-"}}) {
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
  }
  return s;
}

// The words of a ".B"/".BR" line, its quoted separators dropped or kept as ".." ranges.
std::vector<Key> manKeysOf(const std::string& line) {
  // Cuts the request name up to the first space. For ".BR q \" / \" w" the words left after the
  // loop below are q and w.
  std::string rest = unroff(line.substr(line.find(' ') + 1));
  std::vector<std::string> words;
  std::string word;
  std::stringstream in(rest);
  while (in >> word) {
    if (word == "\"" || word == "/" || word == "\"/\"") continue;
    // Quotes around a group stick to its outer words: in "Q W E R" the first word loses its
    // opening quote and the last its closing one.
    if (word.front() == '"') word.erase(0, 1);
    if (!word.empty() && word.back() == '"') word.pop_back();
    if (!word.empty()) words.push_back(word);
  }
  std::vector<Key> keys;
  for (size_t i = 0; i < words.size(); ++i) {
    // The quotes around the dots are gone by now, so a range is three words: 1, .. and 6 give the
    // six characters from 1 to 6.
    if (i + 2 < words.size() && words[i + 1] == "..") {
      if (words[i] == "Alt+1" && words[i + 2] == "Alt+9") {
        for (const Key& k : keysOf("Alt+1..Alt+9")) keys.push_back(k);
      } else if (words[i].size() == 1 && words[i + 2].size() == 1) {
        for (char c = words[i][0]; c <= words[i + 2][0]; ++c) keys.push_back(Key::character(c));
      } else {
        ADD_FAILURE() << "a key range the test cannot read: " << line;
      }
      // With the loop's own step this passes all three words. It also runs after a failure, so the
      // ends of an unreadable range are not taken as single keys.
      i += 2;
      continue;
    }
    // keysOf takes a lone character just in backticks; longer words such as F1 or Space are looked
    // up by name.
    const std::string cell = words[i].size() == 1 ? "`" + words[i] + "`" : words[i];
    for (const Key& k : keysOf(cell)) keys.push_back(k);
  }
  return keys;
}

// Reads the section line by line: .TP announces a key line, the line after it opens an entry, and
// further lines are added to that entry's text until a request or paragraph ends it. A missing
// file gives an empty result, which the test asserts against.
ManPage readManPage() {
  std::ifstream in(std::string(VX_SOURCE_DIR) + "/data/vortanex.6");
  std::string line;
  ManPage man;
  bool inKeys = false;
  bool keyLineNext = false;
  std::string* text = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind(".SH", 0) == 0) {
      inKeys = line == ".SH KEYS";
      text = nullptr;
      continue;
    }
    if (!inKeys) continue;
    // Reading ends here for good, so the playback paragraph has to stand before this one.
    if (line.rfind("Window keys", 0) == 0) break;  // the window's own keys are no binding
    if (line.rfind(".TP", 0) == 0) {
      keyLineNext = true;
      text = nullptr;
    } else if (keyLineNext) {
      man.entries.push_back({manKeysOf(line), ""});
      // This pointer into the vector would dangle after the next push_back, but a new entry is
      // only added after a .TP line, which clears it first.
      text = &man.entries.back().second;
      keyLineNext = false;
    } else if (line.rfind(".PP", 0) == 0) {
      text = nullptr;
    } else if (line.rfind("During playback:", 0) == 0) {
      text = &man.playback;
      *text = line;
    } else if (text) {
      // Lines are joined with one space, so a phrase broken across lines or set in bold is still
      // found as a whole.
      if (line.rfind(".B ", 0) == 0) line = line.substr(3);
      *text += (text->empty() ? "" : " ") + unroff(line);
    }
  }
  return man;
}

// "Pause; each further Enter steps one frame.": the bindings an entry gives; every key with
// another text runs an order (which one the README's table checks by code).
void addManBindings(const std::vector<Key>& keys, const std::string& text, std::set<Pair>& out) {
  for (const Key& key : keys) {
    // Text that matches no phrase below leaves the action at order. A reworded entry for another
    // key therefore appears as a mismatch in the final comparison, not as a failure here.
    KeyBinding b{KeyMode::create, key, KeyAction::order};
    if (text.rfind("Pause;", 0) == 0) {
      // One entry stands for two bindings: create mode's is added here, paused mode's by the
      // insert at the end. If the wording about further Enters is missing, the assertion leaves
      // the function and skips the entry's other keys.
      out.insert(pairOf({KeyMode::create, key, KeyAction::pause}));
      ASSERT_NE(text.find("further Enter steps one frame"), std::string::npos) << text;
      b = {KeyMode::paused, key, KeyAction::pause};
    } else if (text.rfind("(Paused) step one frame and run on", 0) == 0) {
      b = {KeyMode::paused, key, KeyAction::step};
    } else if (text.rfind("End", 0) == 0) {
      b.action = KeyAction::end;
    } else if (text.rfind("The program-mode screen", 0) == 0) {
      b.action = KeyAction::programMode;
    } else if (text.rfind("The save menu", 0) == 0) {
      b.action = KeyAction::saveMenu;
    } else if (text.rfind("X-plane", 0) == 0) {
      b.action = KeyAction::xPlane;
      b.plane = static_cast<uint8_t>(key.code - scan::alt1 + 1);
    }
    // The order field keeps its default, which has to be 0 to match the pairs from withoutOrder.
    out.insert(pairOf(b));
  }
}

// "Esc stops, Enter pauses (further Enters step), F1 or ; opens the program-mode screen": each
// phrase's leading keys ("or" between them) and what they do.
void addManPlaybackBindings(const std::string& paragraph, std::set<Pair>& out) {
  std::stringstream phrases(paragraph.substr(paragraph.find(':') + 1));
  std::string phrase;
  // Phrases are split at commas, so a remark in brackets must not contain one.
  while (std::getline(phrases, phrase, ',')) {
    std::stringstream words(phrase);
    std::vector<std::string> keyWords;
    std::string word;
    std::string rest;
    while (words >> word) {
      if (word == "or") continue;
      // Words count as keys until the first one that is none; from there on everything belongs to
      // the description. "F1 or ; opens the program-mode screen" gives the keys F1 and ";" and the
      // rest "opens the program-mode screen".
      if (!rest.empty() || (word != ";" && word != "D" && word != "Esc" && word != "Enter" &&
                            word.rfind("F", 0) != 0)) {
        rest += (rest.empty() ? "" : " ") + word;
      } else {
        keyWords.push_back(word.size() == 1 ? "`" + word + "`" : word);
      }
    }
    KeyBinding b{KeyMode::playback, Key{}, KeyAction::order};
    // Compares beginnings, so a remark in brackets or a closing full stop does no harm.
    if (rest.rfind("stops", 0) == 0) {
      b.action = KeyAction::end;
    } else if (rest.rfind("pauses", 0) == 0) {
      b.action = KeyAction::pause;
    } else if (rest.rfind("opens the program-mode screen", 0) == 0) {
      b.action = KeyAction::programMode;
    } else if (rest.rfind("the save menu", 0) == 0) {
      b.action = KeyAction::saveMenu;
    } else {
      ADD_FAILURE() << "the manual page says what the test cannot read: " << phrase;
      continue;
    }
    EXPECT_FALSE(keyWords.empty()) << phrase;
    for (const std::string& k : keyWords) {
      for (const Key& key : keysOf(k)) {
        // The empty key set above is replaced for each key of the phrase, so all of them share one
        // action.
        b.key = key;
        out.insert(pairOf(b));
      }
    }
  }
}

// The order a key runs is not part of the comparison: the manual page names orders in words.
Pair withoutOrder(Pair p) {
  // Element 4 is the order in Pair; a change to the tuple's layout has to be followed here.
  std::get<4>(p) = 0;
  return p;
}

TEST(ManPageKeys, TheKeyListNamesEveryBindingOfCreatePausedAndPlayback) {
  const ManPage man = readManPage();
  ASSERT_FALSE(man.entries.empty()) << "no key list under \".SH KEYS\" in the manual page";
  ASSERT_FALSE(man.playback.empty()) << "no playback keys in the manual page";
  std::set<Pair> listed;
  for (const auto& [keys, text] : man.entries) {
    EXPECT_FALSE(keys.empty()) << text;
    addManBindings(keys, text, listed);
  }
  addManPlaybackBindings(man.playback, listed);
  std::set<Pair> bound;
  // Clearing the order merges no two keys, because mode, flag and code stay in the pair.
  for (const KeyBinding& b : keyBindings) bound.insert(withoutOrder(pairOf(b)));
  EXPECT_EQ(difference(listed, bound, "the manual page"), "");
}

}  // namespace
}  // namespace vx
