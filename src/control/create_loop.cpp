// create_loop.cpp -- the create/record loop: one effect and one render per frame, every order
// key executed at once and recorded with the frames the previous order ran.
//
// Movie buffer: pairs (order code at an odd position, frame count at the next); code 0 ends it.
// moviePos is the count slot of the open pair. A recording keeps room for the open pair's count
// and the terminator: at most 7499 pairs, the terminator at position 14999 at the latest.
#include "control/create_loop.h"

#include <cstring>

#include "display/palette.h"
#include "files/image_files.h"
#include "orders/order_table.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "screens/program_mode_screen.h"
#include "screens/save_menu.h"
#include "state/planes.h"
#include "state/state.h"

namespace vx {

namespace {

// The last count slot a new pair may open at: its terminator then lands on 14999.
constexpr uint16_t lastOpenCountSlot = movieSize - 2;

const char* const bufferFullNote = "movie buffer full - orders are not recorded";

void putMovieByte(uint32_t pos, uint8_t value) {
  if (pos >= 1 && pos <= movieSize) state.movie[pos] = value;
}

bool roomForAnotherPair() { return state.moviePos + 2 <= lastOpenCountSlot; }

// Plain keys: character -> order code (0 where the key has no order).
constexpr std::array<OrderCode, 256> buildPlainKeys() {
  std::array<OrderCode, 256> t{};
  const std::pair<char, OrderCode> keys[] = {
      {'+', 5},   {'-', 6},   {'q', 7},   {'w', 8},   {'p', 9},   {'r', 10},  {'f', 11},
      {'a', 12},  {'m', 13},  {'d', 14},  {'x', 15},  {'y', 16},  {'g', 17},  {'X', 18},
      {'Y', 19},  {'i', 20},  {'k', 21},  {'v', 22},  {'h', 23},  {'e', 24},  {'t', 25},
      {':', 26},  {'c', 27},  {'s', 28},  {'l', 29},  {'n', 30},  {'\b', 32}, {'j', 36},
      {'J', 37},  {'A', 50},  {'Q', 51},  {'W', 52},  {'E', 53},  {'R', 54},  {'Z', 55},
      {'L', 56},  {'U', 57},  {'G', 58},  {'F', 59},  {'S', 60},  {'B', 61},  {'D', 62},
      {'\'', 99}, {'#', 100}, {'1', 101}, {'2', 102}, {'3', 103}, {'4', 104}, {'5', 105},
      {'6', 106}, {'0', 109}, {'?', 111}, {'*', 112}, {'>', 116}, {'<', 117}, {'=', 118},
      {'.', 253}, {'z', 254},
  };
  for (const auto& [key, code] : keys) t[static_cast<uint8_t>(key)] = code;
  return t;
}
constexpr std::array<OrderCode, 256> plainKeys = buildPlainKeys();

// Extended keys that give an order: scan code -> order code.
OrderCode extendedOrder(uint8_t scanCode) {
  switch (scanCode) {
    case scan::f2: return 128;
    case scan::f3: return 129;
    case scan::f4: return 130;
    case scan::f5: return 131;
    case scan::f6: return 132;
    case scan::f7: return 133;
    case scan::f8: return 134;
    case scan::f9: return 135;
    case scan::up: return 3;
    case scan::pgUp: return 63;
    case scan::left: return 2;
    case scan::right: return 1;
    case scan::down: return 4;
    case scan::pgDn: return 64;
    default: return 0;
  }
}

void redrawAfterTextScreen() {
  setGraphicsMode();
  loadPalette(state.currentPalette);
  state.currentRenderer(state.workPlane);
}

void handleExtendedKey(uint8_t scanCode) {
  if (scanCode == scan::f1) {
    programModeScreen(state.moviePos);
  } else if (scanCode == scan::f10) {
    saveMenu();
    redrawAfterTextScreen();
  } else if (scanCode >= scan::alt1 && scanCode <= scan::alt1 + 8) {
    loadXPlane(scanCode - scan::alt1 + 1);
  } else if (OrderCode code = extendedOrder(scanCode); code != 0) {
    recordOrder(code);
  }
}

struct LoopState {
  bool quit = false;
  bool paused = false;
};

void handleKey(uint8_t c, LoopState& loop) {
  if (c == 0) {
    handleExtendedKey(readKey());
  } else if (c == keyEnter) {
    loop.paused = true;
  } else if (c == keyEsc) {
    loop.quit = true;
  } else if (OrderCode code = plainKeys[c]; code != 0) {
    recordOrder(code);
  }
}

// One frame's count; a full buffer holds the open pair at 255 frames.
void countFrame() {
  if (state.frameCount < 255) ++state.frameCount;
}

void runningFrame(LoopState& loop) {
  countFrame();                            // count the frame for the open pair
  state.currentEffect(state.workPlane);    // effect
  state.currentRenderer(state.workPlane);  // render
  ++state.computedImages;
  if (state.frameCount == 255) recordOrder(255);  // close a long pair
  if (keyPressed()) handleKey(readKey(), loop);   // look once at the keyboard, never wait
}

void pausedStep(LoopState& loop) {
  state.currentRenderer(state.workPlane);  // show the current image
  const uint8_t c = readKey();
  if (c == keyEnter || c == ' ') {  // step one frame, not rendered here
    countFrame();
    state.currentEffect(state.workPlane);
    ++state.computedImages;
    if (state.frameCount == 255) recordOrder(255);
  }
  loop.paused = false;
  handleKey(c, loop);  // Enter pauses again; any other key resumes running
}

}  // namespace

OrderCode createKeyOrder(uint8_t character) { return plainKeys[character]; }

OrderCode createExtendedKeyOrder(uint8_t scanCode) { return extendedOrder(scanCode); }

void recordOrder(OrderCode code) {
  const bool recorded = code != 128 && code != 129;
  if (recorded && !roomForAnotherPair()) {
    machine().titleNote = bufferFullNote;  // refused: neither executed nor recorded
    return;
  }
  executeOrder(code);
  if (!recorded) return;
  putMovieByte(state.moviePos, static_cast<uint8_t>(state.frameCount));
  ++state.moviePos;
  putMovieByte(state.moviePos, code);
  ++state.moviePos;
  state.frameCount = 0;
  machine().titleNote = roomForAnotherPair() ? "" : bufferFullNote;
}

void createLoop(uint16_t startPos) {
  state.frameCount = 0;
  std::memcpy(state.scratchPlane, state.workPlane, planeSize);
  state.moviePos = static_cast<uint16_t>(startPos + 1);
  LoopState loop;
  if (startPos > 1) {
    loop.paused = true;
  } else {
    putMovieByte(startPos, 12);
  }
  machine().titleNote = roomForAnotherPair() ? "" : bufferFullNote;
  try {
    while (!loop.quit) {
      if (loop.paused) {
        pausedStep(loop);
      } else {
        runningFrame(loop);
      }
    }
  } catch (const WindowClosed&) {
    // The window was closed: end as ESC would, so the recording is kept.
  }
  putMovieByte(state.moviePos, static_cast<uint8_t>(state.frameCount));
  ++state.moviePos;
  if (startPos == 1) putMovieByte(state.moviePos, 0);
  machine().titleNote.clear();
}

}  // namespace vx
