// machine.h -- the emulated PC's state, shared by both backends, and the backend interface.
// A backend only presents this state (a window, or nothing) and feeds it input.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace vx {

// Thrown by a key wait once the window is closed (or a script has run out): the loops turn it
// into the end of the run in order (a recording is closed and saved as after ESC).
struct WindowClosed {};

enum class VideoMode { text, graphics };

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 7;
};

inline constexpr int textColumns = 80;
inline constexpr int textRows = 25;

class Backend {
 public:
  virtual ~Backend() = default;
  // The program looks at the keyboard and the buffer is empty. wait = false: a keyPressed test;
  // the backend may push keys and returns at once. wait = true: the program waits for a key; the
  // backend returns after pushing at least one key or after setting machine().closed, or throws
  // ProgramEnd (core/program_end.h: a script error).
  virtual void keyboardLook(bool wait) = 0;
  // The program has just taken one character out of the keyboard buffer.
  virtual void keyConsumed() {}
  // A block copy into the frame buffer has finished (one frame shown): pace and present.
  virtual void frameShown() {}
  // Input status port 3DAh, bit 3: is a vertical retrace in progress now.
  virtual bool inRetrace() = 0;
  // The program ends (normal end or not): pending output runs on the final screen.
  virtual void programEnded() {}
};

struct Machine {
  VideoMode mode = VideoMode::text;

  // VGA: mode 13h frame buffer and DAC (6-bit channels, index/data port cycle).
  std::array<uint8_t, 64000> frameBuffer{};
  std::array<uint8_t, 768> dac{};
  uint8_t dacWriteIndex = 0;
  uint8_t dacComponent = 0;  // 0 red, 1 green, 2 blue: the next data write

  // Text console: cells, window (1-based screen coordinates, inclusive), cursor, attribute.
  std::array<Cell, textColumns * textRows> cells{};
  int windowLeft = 1;
  int windowTop = 1;
  int windowRight = textColumns;
  int windowBottom = textRows;
  int cursorColumn = 1;  // screen coordinates, 1-based
  int cursorRow = 1;
  uint8_t attribute = 7;
  uint8_t startAttribute = 7;  // the attribute found at program start
  bool typingLine = false;     // a line is being typed: the window shows a blinking cursor
  std::string pendingInput;    // rest of the last typed line, not yet taken by a reader
  bool hasPendingInput = false;

  // Keyboard: BIOS-style buffer of characters (extended keys as 0, scan code).
  std::deque<uint8_t> keyBuffer;
  bool closed = false;  // the window was closed / the script has no more items

  // Mouse driver: motion counters in mickeys since the last read, button state.
  int32_t mickeysX = 0;
  int32_t mickeysY = 0;
  uint16_t buttons = 0;

  // DOS: the files a save put in place, as absolute paths, each once, in the order first saved.
  // The hosts say at the end of a run what it saved.
  std::vector<std::string> filesSaved;

  // Change counters, so a backend presents only what changed.
  uint64_t frameVersion = 0;
  uint64_t dacVersion = 0;
  uint64_t textVersion = 0;

  Backend* backend = nullptr;
};

Machine& machine();
// Powers the machine on again: text mode, empty console and buffers, black DAC. Keeps the
// backend.
void resetMachine();
void setBackend(Backend* backend);

}  // namespace vx
