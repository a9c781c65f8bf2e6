// key_help.cpp -- the key help's text from the catalogue and the bindings, and its picture.
#include "host/key_help.h"

#include <algorithm>

#include "core/key_bindings.h"
#include "core/order_catalogue.h"
#include "core/utf8.h"
#include "host/host_commands.h"
#include "host/window_title.h"
#include "pc/font.h"
#include "pc/pc_key_map.h"
#include "pc/screen.h"

namespace vx {

namespace {

// Turns the key bindings, the order catalogue and the host's command keys into a short start hint,
// the buttons of a key panel and the full key help. All three take their words from keyName and
// keyActionText, and each walks the bindings in table order, so a changed binding shows up in all
// of them. Text is held as code page 437, one byte to a character cell, which is why widths are
// counted with size(). keyHelpPicture draws such lines with the PC font; notePicture first
// converts UTF-8 into them.
constexpr int keyWidth = 9;  // "Backspace"

// A text already at or over the width comes back whole; cutting is left to the caller.
std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// "key what" entries behind a label, two blanks apart, wrapped at the width under the label.
void addEntries(std::vector<HelpLine>& lines, const std::string& label,
                const std::vector<std::string>& entries, int columns) {
  std::string line = label;
  bool empty = true;
  for (const std::string& entry : entries) {
    // The 2 is the gap before the entry. With 40 columns, a label of 10 and entries of 12, 15 and
    // 5, the line grows to 22, then 39, and the third entry (46) starts a new line. The test for
    // empty lets an entry wider than the columns stand alone, uncut, instead of leaving a line
    // with only the label.
    if (!empty && line.size() + 2 + entry.size() > static_cast<size_t>(columns)) {
      lines.push_back({line, false});
      line = std::string(label.size(), ' ');
      empty = true;
    }
    line += (empty ? "" : "  ") + entry;
    empty = false;
  }
  // Without entries there is no line at all, so a label never stands alone.
  if (!empty) lines.push_back({line, false});
}

// The keys of a mode that are no order. Keys with the same action are named together ("F1 or
// ;"), Alt+1..Alt+9 as one.
std::vector<std::string> actionEntries(KeyMode mode, bool savesRecording) {
  std::vector<std::string> entries;
  // The first binding of each action met so far in this mode. Later ones are skipped, as the first
  // has already gathered their keys into its own entry.
  std::vector<const KeyBinding*> done;
  for (const KeyBinding& b : keyBindings) {
    if (b.mode != mode || b.action == KeyAction::order) continue;
    if (std::any_of(done.begin(), done.end(),
                    [&](const KeyBinding* d) { return d->action == b.action; })) {
      continue;
    }
    done.push_back(&b);
    std::string keys = keyName(b.key);
    for (const KeyBinding& other : keyBindings) {
      // Compares places in the table, not values, so both loops must take the bindings by
      // reference.
      if (&other != &b && other.mode == mode && other.action == b.action) {
        // One further X-plane key is enough to replace the name by the whole range. The range is
        // fixed text: if other keys are to carry the X-planes, it has to be changed here as well.
        if (b.action == KeyAction::xPlane) {
          keys = "Alt+1..Alt+9";
          break;
        }
        keys += " or " + keyName(other.key);
      }
    }
    entries.push_back(keys + " " + keyActionText(b, savesRecording));
  }
  return entries;
}

// The X-plane keys' text: "X-plane N becomes the start image"; brief, "X-plane 3 as start".
std::string xPlaneText(const std::string& plane, bool brief) {
  return "X-plane " + plane + (brief ? " as start" : " becomes the start image");
}

// An order's name without the mark of the orders that act at once.
std::string unmarked(const std::string& name) {
  // The blank is part of the mark, so a name that merely begins with the sign keeps it. A name
  // shorter than the mark simply compares unequal.
  const std::string mark = "\xFE ";
  return name.compare(0, mark.size(), mark) == 0 ? name.substr(mark.size()) : name;
}

// What a key that is no order does in every mode it has a binding in.
std::string keyDoes(Key key) {
  std::string does;
  for (const KeyMode mode : {KeyMode::create, KeyMode::paused, KeyMode::playback}) {
    const std::optional<KeyBinding> b = keyBinding(mode, key);
    if (!b || b->action == KeyAction::order) continue;
    std::string text = keyActionText(*b);
    if (b->action == KeyAction::xPlane) text = xPlaneText(std::to_string(b->plane), true);
    if (mode != KeyMode::create) {
      // Compared before the mode is put in front, since the create text carries no prefix. A key
      // that pauses in create and steps when paused keeps both: "pause", then "paused: step one
      // frame".
      const std::optional<KeyBinding> inCreate = keyBinding(KeyMode::create, key);
      if (inCreate && inCreate->action != KeyAction::order && keyActionText(*inCreate) == text) {
        continue;  // the same as in the picture
      }
      text = (mode == KeyMode::paused ? "paused: " : "playback: ") + text;
    }
    does += (does.empty() ? "" : " \xFA ") + text;
  }
  return does;
}

// The keys that are no order, under group: the X-planes' (Alt+1..Alt+9) or all the others.
void addOtherKeys(std::vector<KeyPanelButton>& buttons, const char* group, bool xPlanes) {
  std::vector<Key> done;
  for (const KeyBinding& b : keyBindings) {
    // The second test drops a binding when being an X-plane key differs from what this group asks
    // for, so the two groups never share a binding.
    if (b.action == KeyAction::order || (b.action == KeyAction::xPlane) != xPlanes) continue;
    if (b.mode == KeyMode::playback && !b.key.extended &&
        keyBinding(KeyMode::playback, Key::extendedKey(b.key.code))) {
      continue;  // playback's twin of an extended key
    }
    // A key bound in several modes gets one button, at its first place in the table; keyDoes
    // already gathers its other modes.
    if (std::find(done.begin(), done.end(), b.key) != done.end()) continue;
    done.push_back(b.key);
    const std::string does = keyDoes(b.key);
    const std::string title =
        b.action == KeyAction::xPlane ? xPlaneText(std::to_string(b.plane), false) : does;
    buttons.push_back({group, b.key, keyName(b.key), does, keyName(b.key) + ": " + title});
  }
}

// The order keys of one kind of order.
void addOrderKeys(std::vector<KeyPanelButton>& buttons, const char* group, OrderKind kind) {
  for (const KeyBinding& b : keyBindings) {
    if (b.mode != KeyMode::create || b.action != KeyAction::order) continue;
    const std::optional<OrderRow> row = orderRow(b.order);
    if (!row || row->kind != kind) continue;
    // The catalogue's helpName comes first here, while orderHelpName prefers name. The panel and
    // the help lines can therefore call the same order by different words.
    const std::string name = unmarked(row->helpName ? row->helpName : orderHelpName(b.order));
    buttons.push_back({group, b.key, keyName(b.key), name,
                       keyName(b.key) + ": " + name + " (order " + std::to_string(b.order) +
                           (row->recorded ? ")" : ", not recorded)")});
  }
}

// The orders a start hint offers to try: the whole plane to work on, two plasmas, a palette, a
// voxel view and colour rotation.
constexpr OrderCode hintOrders[] = {order::bigWindow,   order::plasma1, order::plasmaClouds,
                                    order::neonPalette, order::voxel,   order::colorRotationUp};

// The create loop's key of a binding that is no order, with what it does: "F10 save menu".
std::string createKeyEntry(KeyAction action, bool savesRecording) {
  // The first match in table order wins; the result is empty when create has no key for the
  // action.
  for (const KeyBinding& b : keyBindings) {
    if (b.mode == KeyMode::create && b.action == action) {
      return keyName(b.key) + " " + keyActionText(b, savesRecording);
    }
  }
  return "";
}

}  // namespace

std::vector<HelpLine> startHintLines(bool savesRecording) {
  std::vector<std::string> tries;
  for (const OrderCode code : hintOrders) {
    // Goes by hintOrders, so the hint keeps that order whatever the table's. An order without a
    // create key is left out, and one with several shows its first.
    for (const KeyBinding& b : keyBindings) {
      if (b.mode == KeyMode::create && b.action == KeyAction::order && b.order == code) {
        tries.push_back(keyName(b.key) + " " + unmarked(orderHelpName(code)));
        break;
      }
    }
  }
  std::vector<HelpLine> lines;
  addEntries(lines, "Try a key: ", tries, startHintColumns);
  std::string keyHelp;
  for (const HostCommandKey& k : hostCommandKeys) {
    if (k.command == HostCommand::keyHelp) keyHelp = std::string(k.keys) + " all keys";
  }
  std::vector<HelpLine> keys;
  addEntries(keys, "",
             {keyHelp, createKeyEntry(KeyAction::saveMenu, savesRecording),
              createKeyEntry(KeyAction::end, savesRecording)},
             startHintColumns);
  // These lines are built apart from the tries so that they alone get the heading colour.
  for (HelpLine& line : keys) line.heading = true;
  lines.insert(lines.end(), keys.begin(), keys.end());
  return lines;
}

// The row is a local copy but the pointer returned comes out of it, so the catalogue's texts must
// outlive the call.
const char* orderHelpName(OrderCode code) {
  const std::optional<OrderRow> row = orderRow(code);
  if (!row) return "?";
  if (row->name) return row->name;
  return row->helpName ? row->helpName : "?";
}

// The mode counts as well as the action: the pause action steps a frame when already paused, and
// end only stops a playback. Orders give an empty text, so callers filter them out and name them
// through the catalogue.
std::string keyActionText(const KeyBinding& b, bool savesRecording) {
  switch (b.action) {
    case KeyAction::pause:
      return b.mode == KeyMode::paused ? "step one frame" : "pause";
    case KeyAction::step:
      return "step one frame and run on";
    case KeyAction::end:
      if (b.mode == KeyMode::playback) return "stop";
      return savesRecording ? "end (a recording is saved)"
                            : std::string("end (") + creatingNote + ")";
    case KeyAction::programMode:
      return "program-mode screen";
    case KeyAction::saveMenu:
      return "save menu";
    case KeyAction::xPlane:
      // A literal N, because actionEntries uses this one text for the whole range of X-plane keys.
      return xPlaneText("N", false);
    case KeyAction::order:
      break;
  }
  return "";
}

// The host's own name for the key is tried first. The extended test must come before the last
// line, which takes the code for a character, whereas an extended key's code is a scan code.
std::string keyName(Key key) {
  if (const std::optional<HostPress> press = hostPressFor(key)) {
    const std::string name = namesOf(press->key).name;
    return press->mods.alt ? "Alt+" + name : name;
  }
  if (key.extended) return "scan " + std::to_string(key.code);
  if (key.code == keySpace) return "Space";
  return std::string(1, static_cast<char>(key.code));
}

std::vector<KeyPanelButton> keyPanelButtons() {
  // Rows stand in the panel's order. A row with a kind collects order keys, one without collects
  // the rest, and only there does xPlanes matter. An order whose kind has no row here gets no
  // button.
  struct Group {
    const char* name;
    std::optional<OrderKind> kind;  // the order keys of this kind; else the other keys
    bool xPlanes = false;
  };
  static const Group groups[] = {
      {"Effects", OrderKind::effect},       {"Palette", OrderKind::palette},
      {"Views", OrderKind::view},           {"Keys", std::nullopt},
      {"Window", OrderKind::window},        {"Picture", OrderKind::picture},
      {"Other orders", OrderKind::control}, {"X-planes", std::nullopt, true},
  };
  std::vector<KeyPanelButton> buttons;
  for (const Group& group : groups) {
    if (group.kind) {
      addOrderKeys(buttons, group.name, *group.kind);
    } else {
      addOtherKeys(buttons, group.name, group.xPlanes);
    }
  }
  return buttons;
}

std::vector<HelpLine> keyHelpLines(int columns, bool savesRecording) {
  std::vector<HelpLine> lines;
  const std::string title = "VORTANEX keys";
  const std::string closes = "Ctrl+F1 or Esc closes this help";
  // Pads the title so that the closing hint ends at the right edge: with 80 columns the title
  // fills 49 and the hint 31. That takes at least 44 columns, 13 for the title and 31 for the
  // hint.
  lines.push_back({padded(title, columns - closes.size()) + closes, true});
  lines.push_back({"", false});

  // The order keys, down the first column first.
  lines.push_back({"Orders (create and record; upper-case letters are the shifted keys)", true});
  std::vector<std::string> orders;
  for (const KeyBinding& b : keyBindings) {
    if (b.mode != KeyMode::create || b.action != KeyAction::order) continue;
    orders.push_back(padded(keyName(b.key), keyWidth) + " " + orderHelpName(b.order));
  }
  constexpr int orderColumns = 3;
  // Two gaps of two blanks come off first: 80 columns leave 76, so 25 for each column.
  const int width = (columns - 2 * (orderColumns - 1)) / orderColumns;
  // Rounded up, so that a remainder gets a row: 62 orders make 21 rows.
  const size_t rows = (orders.size() + orderColumns - 1) / orderColumns;
  for (size_t r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < orderColumns; ++c) {
      // Column c begins c * rows entries in: with 21 rows, the first line shows entries 0, 21 and
      // 42. Once an index is past the end, the columns to its right are too, so the loop can stop.
      const size_t i = c * rows + r;
      if (i >= orders.size()) break;
      if (c > 0) line += "  ";
      // Long names are cut to keep the columns aligned; the last column needs no padding.
      line += padded(orders[i].substr(0, width), c + 1 < orderColumns ? width : 0);
    }
    lines.push_back({line.substr(0, line.find_last_not_of(' ') + 1), false});
  }
  lines.push_back({"", false});

  lines.push_back({"Other keys", true});
  addEntries(lines, "Create:   ", actionEntries(KeyMode::create, savesRecording), columns);
  addEntries(lines, "Paused:   ", actionEntries(KeyMode::paused, savesRecording), columns);
  addEntries(lines, "Playback: ", actionEntries(KeyMode::playback, savesRecording), columns);
  std::vector<std::string> host;
  for (const HostCommandKey& k : hostCommandKeys)
    host.push_back(std::string(k.keys) + " " + k.does);
  addEntries(lines, "Window:   ", host, columns);
  return lines;
}

RgbaImage notePicture(const std::string& utf8) {
  std::vector<HelpLine> lines{{"", true}};
  size_t at = 0;
  while (at < utf8.size()) {
    uint32_t codePoint = 0;
    // Nothing else in the loop moves `at`, so the decoder has to advance it on malformed bytes
    // too. Those bytes, and characters the code page lacks, become '?'.
    const bool decoded = decodeUtf8At(utf8, at, codePoint);
    if (decoded && codePoint == '\n') {
      lines.push_back({"", true});
      continue;
    }
    const uint8_t c = decoded ? unicodeToCp437(codePoint) : 0;
    lines.back().text.push_back(c != 0 ? static_cast<char>(c) : '?');
  }
  // The widest line sets the width, so keyHelpPicture cuts nothing off a note.
  size_t columns = 0;
  for (const HelpLine& line : lines) columns = std::max(columns, line.text.size());
  return keyHelpPicture(lines, static_cast<int>(columns));
}

RgbaImage keyHelpPicture(const std::vector<HelpLine>& lines, int columns) {
  constexpr int cellW = 8;
  constexpr int cellH = 16;
  RgbaImage image;
  // One empty cell is left as a border on every side: 80 columns and 30 lines give 656 by 512
  // pixels.
  image.width = (columns + 2) * cellW;
  image.height = (static_cast<int>(lines.size()) + 2) * cellH;
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  for (size_t i = 0; i < image.rgba.size(); i += 4) {  // the panel: dark blue, see-through
    image.rgba[i] = 0;
    image.rgba[i + 1] = 0;
    image.rgba[i + 2] = 40;
    image.rgba[i + 3] = 236;
  }
  for (size_t row = 0; row < lines.size(); ++row) {
    const uint8_t ink[3] = {static_cast<uint8_t>(lines[row].heading ? 255 : 224),
                            static_cast<uint8_t>(lines[row].heading ? 224 : 224),
                            static_cast<uint8_t>(lines[row].heading ? 64 : 224)};
    const std::string& text = lines[row].text;
    // Text beyond the columns is cut here, which keeps the writes below out of the border and
    // inside the image.
    for (size_t col = 0; col < text.size() && col < static_cast<size_t>(columns); ++col) {
      // The cast keeps codes from 0x80 up from becoming negative indexes where char is signed.
      const auto& glyph = fontGlyphs[static_cast<uint8_t>(text[col])];
      for (int y = 0; y < cellH; ++y) {
        for (int x = 0; x < cellW; ++x) {
          // The top bit is the leftmost pixel. Clear bits leave the panel as it was filled.
          if (!(glyph[y] & (0x80 >> x))) continue;
          const size_t px =
              (static_cast<size_t>((row + 1) * cellH + y) * image.width + (col + 1) * cellW + x) *
              4;
          image.rgba[px] = ink[0];
          image.rgba[px + 1] = ink[1];
          image.rgba[px + 2] = ink[2];
          // Letters are fully opaque, so they stay solid while the panel lets the picture behind
          // it through.
          image.rgba[px + 3] = 255;
        }
      }
    }
  }
  return image;
}

}  // namespace vx
