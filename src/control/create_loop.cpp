// create_loop.cpp -- the create/record loop: one effect and one render per frame, every order
// key executed at once and recorded with the frames the previous order ran.
//
// Movie buffer: pairs (order code at an odd position, frame count at the next); code 0 ends it.
// moviePos is the count slot of the open pair. A recording keeps room for the open pair's count
// and the terminator: at most 7499 pairs, the terminator at position 14999 at the latest.
#include "control/create_loop.h"

#include <cstring>

#include "core/key_bindings.h"
#include "core/order_catalogue.h"
#include "core/program_status.h"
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

void putMovieByte(uint32_t pos, uint8_t value) {
  if (pos >= 1 && pos <= movieSize) state.movie[pos] = value;
}

bool roomForAnotherPair() {
  return state.moviePos + 2 <= lastOpenCountSlot;
}

void redrawAfterTextScreen() {
  setGraphicsMode();
  loadPalette(state.currentPalette);
  state.currentRenderer(state.workPlane);
}

// One frame's count; a full buffer holds the open pair at 255 frames.
void countFrame() {
  if (state.frameCount < 255) ++state.frameCount;
}

struct LoopState {
  bool quit = false;
  bool paused = false;
};

// One frame while paused: counted and computed, not rendered here.
void stepOneFrame() {
  countFrame();
  state.currentEffect(state.workPlane);
  ++state.computedImages;
  if (state.frameCount == 255) recordOrder(order::noChange);
}

void act(const KeyBinding& binding, LoopState& loop) {
  switch (binding.action) {
    case KeyAction::order:
      recordOrder(binding.order);
      break;
    case KeyAction::pause:
      if (loop.paused) stepOneFrame();  // paused: one frame, and stay paused
      loop.paused = true;
      break;
    case KeyAction::step:  // paused: one frame, and run on
      stepOneFrame();
      loop.paused = false;
      break;
    case KeyAction::end:
      loop.quit = true;
      break;
    case KeyAction::programMode:
      programModeScreen(state.moviePos);
      break;
    case KeyAction::saveMenu:
      saveMenu();
      redrawAfterTextScreen();
      break;
    case KeyAction::xPlane:
      loadXPlane(binding.plane);
      break;
  }
}

// A key read in create mode, running or paused: a character, or 0 and then the extended key's
// scan code. While paused the paused keys come first; every other key acts as in create and the
// loop runs on.
void handleKey(uint8_t c, LoopState& loop) {
  const Key key = c == 0 ? Key::extendedKey(readKey()) : Key::character(c);
  if (loop.paused) {
    if (const auto binding = keyBinding(KeyMode::paused, key)) return act(*binding, loop);
    loop.paused = false;
  }
  if (const auto binding = keyBinding(KeyMode::create, key)) act(*binding, loop);
}

void runningFrame(LoopState& loop) {
  countFrame();                            // count the frame for the open pair
  state.currentEffect(state.workPlane);    // effect
  state.currentRenderer(state.workPlane);  // render
  ++state.computedImages;
  if (state.frameCount == 255) recordOrder(order::noChange);  // close a long pair
  if (keyPressed()) handleKey(readKey(), loop);  // look once at the keyboard, never wait
}

void pausedStep(LoopState& loop) {
  state.currentRenderer(state.workPlane);  // show the current image
  handleKey(readKey(), loop);              // Enter steps and stays paused; Space steps and runs on
}

}  // namespace

void recordOrder(OrderCode code) {
  const bool recorded = orderRecorded(code);
  if (recorded && !roomForAnotherPair()) {
    programStatus().bufferFull = true;  // refused: neither executed nor recorded
    return;
  }
  executeOrder(code);
  if (!recorded) return;
  putMovieByte(state.moviePos, static_cast<uint8_t>(state.frameCount));
  ++state.moviePos;
  putMovieByte(state.moviePos, code);
  ++state.moviePos;
  state.frameCount = 0;
  programStatus().bufferFull = !roomForAnotherPair();
}

void createLoop(uint16_t startPos) {
  state.frameCount = 0;
  std::memcpy(state.scratchPlane, state.workPlane, planeSize);
  state.moviePos = static_cast<uint16_t>(startPos + 1);
  LoopState loop;
  programStatus().recording = true;
  programStatus().created = true;
  if (startPos > 1) {
    loop.paused = true;
  } else {
    putMovieByte(startPos, order::startEffect);
  }
  programStatus().bufferFull = !roomForAnotherPair();
  try {
    while (!loop.quit) {
      programStatus().paused = loop.paused;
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
  programStatus().bufferFull = false;
  programStatus().recording = false;
  programStatus().paused = false;
}

}  // namespace vx
