// playback.cpp -- movie playback: each pair's order is executed and its effect runs for the
// pair's count of frames; code 33 continues at another pair, code 34 hands over to the create
// loop for a substitute create. Playback never reads beyond the buffer's last position.
#include "control/playback.h"

#include <algorithm>

#include "control/create_loop.h"
#include "core/key_bindings.h"
#include "core/order_catalogue.h"
#include "core/program_status.h"
#include "display/palette.h"
#include "orders/order_table.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "screens/program_mode_screen.h"
#include "screens/save_menu.h"
#include "state/planes.h"
#include "state/state.h"

namespace vx {

namespace {

bool insideBuffer(uint16_t position) {
  return position >= 1 && position <= movieSize;
}

void runFrames(uint8_t count) {
  for (int i = 1; i <= count; ++i) {
    state.currentEffect(state.workPlane);
    state.currentRenderer(state.workPlane);
    ++state.computedImages;
    pollPlaybackKeys();
    if (state.stopPlayback) return;
  }
}

}  // namespace

void pollPlaybackKeys() {
  if (!keyPressed()) return;
  try {
    const uint8_t c = readKey();
    state.lastKey = c;
    const auto binding = playbackBinding(c);
    if (!binding) return;
    switch (binding->action) {
      case KeyAction::end:
        state.stopPlayback = true;
        break;
      case KeyAction::programMode:
        programModeScreen(state.playPos);
        break;
      case KeyAction::saveMenu:
        saveMenu();
        setGraphicsMode();
        loadPalette(state.currentPalette);
        state.currentRenderer(state.workPlane);
        break;
      case KeyAction::pause:
        programStatus().paused = true;
        waitUntilKeyWaiting();
        programStatus().paused = false;
        break;
      case KeyAction::order:
      case KeyAction::step:
      case KeyAction::xPlane:
        break;
    }
  } catch (const WindowClosed&) {
    // The input is over (the window was closed): playback ends as after ESC.
    state.stopPlayback = true;
  }
}

void playMovie() {
  // The hosts see a movie playing until playback ends, however it ends.
  struct Playing {
    Playing() { programStatus().playing = true; }
    ~Playing() {
      programStatus().playing = false;
      programStatus().paused = false;
    }
  } playing;
  std::copy_n(state.workPlane, planeSize, state.scratchPlane);
  state.stopPlayback = false;
  state.playPos = 0;
  state.currentEffect = effectTable[order::noOperation];  // the plane stays until the first order

  for (;;) {
    if (state.stopPlayback) return;
    ++state.playPos;
    pollPlaybackKeys();
    // A code needs its count slot behind it: a movie without end code ends at the buffer's end,
    // and so does a restart target or a moved position beyond it.
    if (!insideBuffer(state.playPos)) return;
    const OrderCode code = state.movie[state.playPos];
    const OrderAction action = orderAction(code);
    if (action == OrderAction::endOfMovie) return;
    if (state.playPos == movieSize) return;

    if (action == OrderAction::restart) {
      ++programStatus().passesOver;
      // Continue at pair k + 1: the next code read is at position 2k + 1.
      state.playPos = static_cast<uint16_t>(2 * state.movie[state.playPos + 1]);
      continue;
    }
    if (action == OrderAction::substituteCreate) {
      state.programModeText = "SUBST. CREATE";
      ++programStatus().handOvers;
      createLoop(state.playPos);
      state.playPos = static_cast<uint16_t>(state.moviePos - 1);
      state.programModeText = "PLAY MOVIE";
      continue;
    }
    executeOrder(code);
    ++state.playPos;
    runFrames(state.movie[state.playPos]);
  }
}

}  // namespace vx
