// key_help.h -- the key help a host shows over the running picture (Ctrl+F1): every order key
// with its order's name, the keys that are no order in create and playback, and the host's own
// keys, made from the order catalogue, the key bindings and the host commands. The host draws it
// over the picture; it never reaches the program, its movie, its screenshots or captures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/key_bindings.h"
#include "core/keys.h"
#include "core/types.h"

namespace vx {

struct HelpLine {
  std::string text;  // code page 437
  bool heading = false;
};

// The key's name as the help and the README write it: "q", "Right", "PgUp", "Backspace", "F2",
// "Alt+1", "Enter", "Esc", "Space".
std::string keyName(Key key);

// An order's name as the help shows it (code page 437, "■ " marks included): the catalogue's
// name, its help name where it has no name ("Steep voxel view"), "?" for a code the program does
// not know.
const char* orderHelpName(OrderCode code);

// What a key that is no order does in its mode: "pause", "stop", "program-mode screen", ...
// ("X-plane N becomes the start image" for each of Alt+1..Alt+9). savesRecording: the run saves
// its create loop's orders at the end ("end (a recording is saved)"); else Esc says that they go
// to no file ("end (creating - F10 saves)").
std::string keyActionText(const KeyBinding& binding, bool savesRecording = true);

// One button of a panel of keys to press (the web page's key panel): its group, the key, its
// name, what it does, and the longer text for its title, in code page 437 without the "\xFE "
// mark. Each key once; playback's twins of F1 and F10 (";" and "D") are those keys.
struct KeyPanelButton {
  const char* group = "";
  Key key;
  std::string label;
  std::string does;
  std::string title;
};
// The panel's buttons in the order a newcomer needs their groups: the effects, palettes and
// views first, then the keys that are no order (end, pause, the text screens; with what they
// do in each mode: "pause \xFA paused: step one frame"), the windows and pictures, the other
// orders, and the X-planes, which need a start with them, last.
std::vector<KeyPanelButton> keyPanelButtons();

// The help in lines of at most `columns` characters: the order keys in three columns, then the
// other keys of create, paused and playback, then the host's keys.
inline constexpr int keyHelpColumns = 128;
std::vector<HelpLine> keyHelpLines(int columns = keyHelpColumns, bool savesRecording = true);

// The hint a create start in a window or the page shows over the picture for a while (until the
// first key, startHintSeconds at most): a few order keys to try, then the key help's key, the save
// menu's and the end's, each key and its text from the key tables as the key help has them, in
// lines of at most startHintColumns characters. savesRecording: as keyActionText's.
inline constexpr int startHintColumns = 72;
inline constexpr double startHintSeconds = 8.0;
std::vector<HelpLine> startHintLines(bool savesRecording = true);

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, straight (not premultiplied) alpha
};

// The lines in the 8 x 16 screen font on a dark, see-through panel with a margin of one cell:
// (columns + 2) * 8 x (lines + 2) * 16 pixels. Headings in yellow, the rest in light grey.
RgbaImage keyHelpPicture(const std::vector<HelpLine>& lines, int columns = keyHelpColumns);

// A note on the same panel (the end of a run's word on the files it saved), its UTF-8 text in the
// screen font ("?" for a character the font has not), a line for each "\n"-separated part.
RgbaImage notePicture(const std::string& utf8);

}  // namespace vx
