// key_help.cpp -- the key help's text from the catalogue and the bindings, and its picture.
#include "host/key_help.h"

#include <algorithm>

#include "core/key_bindings.h"
#include "core/order_catalogue.h"
#include "core/utf8.h"
#include "host/host_commands.h"
#include "host/window_title.h"
#include "pc/font.h"
#include "pc/screen.h"

namespace vx {

namespace {

constexpr int keyWidth = 9;  // "Backspace"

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
    if (!empty && line.size() + 2 + entry.size() > static_cast<size_t>(columns)) {
      lines.push_back({line, false});
      line = std::string(label.size(), ' ');
      empty = true;
    }
    line += (empty ? "" : "  ") + entry;
    empty = false;
  }
  if (!empty) lines.push_back({line, false});
}

// The keys of a mode that are no order. Keys with the same action are named together ("F1 or
// ;"), Alt+1..Alt+9 as one.
std::vector<std::string> actionEntries(KeyMode mode, bool savesRecording) {
  std::vector<std::string> entries;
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
      if (&other != &b && other.mode == mode && other.action == b.action) {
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

}  // namespace

const char* orderHelpName(OrderCode code) {
  const std::optional<OrderRow> row = orderRow(code);
  if (!row) return "?";
  if (row->name) return row->name;
  return row->action == OrderAction::selectView && row->view == View::steepVoxel
             ? "Steep voxel view"
             : "?";
}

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
      return "X-plane N becomes the start image";
    case KeyAction::order:
      break;
  }
  return "";
}

std::string keyName(Key key) {
  if (key.extended) {
    const uint8_t c = key.code;
    if (c >= scan::f1 && c <= scan::f10) return "F" + std::to_string(c - scan::f1 + 1);
    if (c >= scan::alt1 && c < scan::alt1 + 9) return "Alt+" + std::to_string(c - scan::alt1 + 1);
    switch (c) {
      case scan::home:
        return "Home";
      case scan::up:
        return "Up";
      case scan::pgUp:
        return "PgUp";
      case scan::left:
        return "Left";
      case scan::right:
        return "Right";
      case scan::end:
        return "End";
      case scan::down:
        return "Down";
      case scan::pgDn:
        return "PgDn";
      case scan::ins:
        return "Ins";
      case scan::del:
        return "Del";
      default:
        return "scan " + std::to_string(c);
    }
  }
  switch (key.code) {
    case keyEnter:
      return "Enter";
    case keyEsc:
      return "Esc";
    case keyBackspace:
      return "Backspace";
    case keyTab:
      return "Tab";
    case keySpace:
      return "Space";
    default:
      return std::string(1, static_cast<char>(key.code));
  }
}

std::vector<HelpLine> keyHelpLines(int columns, bool savesRecording) {
  std::vector<HelpLine> lines;
  const std::string title = "VORTANEX keys";
  const std::string closes = "Ctrl+F1 or Esc closes this help";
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
  const int width = (columns - 2 * (orderColumns - 1)) / orderColumns;
  const size_t rows = (orders.size() + orderColumns - 1) / orderColumns;
  for (size_t r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < orderColumns; ++c) {
      const size_t i = c * rows + r;
      if (i >= orders.size()) break;
      if (c > 0) line += "  ";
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
  std::string text;
  size_t at = 0;
  while (at < utf8.size()) {
    uint32_t codePoint = 0;
    const uint8_t c = decodeUtf8At(utf8, at, codePoint) ? unicodeToCp437(codePoint) : 0;
    text.push_back(c != 0 ? static_cast<char>(c) : '?');
  }
  return keyHelpPicture({{text, true}}, static_cast<int>(text.size()));
}

RgbaImage keyHelpPicture(const std::vector<HelpLine>& lines, int columns) {
  constexpr int cellW = 8;
  constexpr int cellH = 16;
  RgbaImage image;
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
    for (size_t col = 0; col < text.size() && col < static_cast<size_t>(columns); ++col) {
      const auto& glyph = fontGlyphs[static_cast<uint8_t>(text[col])];
      for (int y = 0; y < cellH; ++y) {
        for (int x = 0; x < cellW; ++x) {
          if (!(glyph[y] & (0x80 >> x))) continue;
          const size_t px =
              (static_cast<size_t>((row + 1) * cellH + y) * image.width + (col + 1) * cellW + x) *
              4;
          image.rgba[px] = ink[0];
          image.rgba[px + 1] = ink[1];
          image.rgba[px + 2] = ink[2];
          image.rgba[px + 3] = 255;
        }
      }
    }
  }
  return image;
}

}  // namespace vx
