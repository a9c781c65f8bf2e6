// state.h -- all the global state of the program in one declared place, with its start values.
// "Clear the variable area and give the start values" is resetState() (control/startup.h), which
// also gives the four procedures their start values: this layer lies below the effects and
// renderers they point to.
#pragma once

#include <vector>

#include "core/command_line.h"
#include "core/types.h"

namespace vx {

struct State {
  // Planes (allocated at start, freed at the end).
  PlanePtr workPlane = nullptr;
  PlanePtr scratchPlane = nullptr;
  PlanePtr startPlane = nullptr;
  std::array<PlanePtr, 11> xPlanes{};  // X-plane 1..10; slot 0 unused
  uint8_t xPlaneCount = 1;

  WorkWindow workWindow = smallWindow;
  EffectProc currentEffect = nullptr;      // start: increasingPlasma, order 12
  RendererProc currentRenderer = nullptr;  // start: render2D, order 128
  EffectProc leftButtonEffect = nullptr;   // start: decreasingPlasma, order 11
  EffectProc rightButtonEffect = nullptr;  // start: destructionOfStructure, order 28

  Palette currentPalette{};
  Palette startPalette{};
  Palette radarPalette{};  // the Radar preset: stored black, entry 254 lit by the start-up

  MovieBuffer movie{};
  uint16_t moviePos = 0;
  uint16_t frameCount = 0;
  bool recordingOpen = false;  // a new movie records: the end of the run saves it
  // Playback: before a pair the position of the code about to be read, while a pair's frames
  // run the position of its count. The program-mode screen may move it.
  uint16_t playPos = 0;

  bool voxelMoving = false;
  bool mouseInfluence = false;
  uint16_t cameraX = 140;
  uint16_t cameraY = 60;
  bool cameraXForward = true;
  bool cameraYForward = true;

  uint32_t computedImages = 0;

  std::array<Text, maxProgramArguments + 1> params{};  // 0: the path; 1..paramCount: the arguments
  uint8_t paramCount = 0;
  Text programModeText;
  Text xPlaneStatusText;

  bool stopPlayback = false;
  uint8_t lastKey = 0;

  uint32_t randomState = 0;  // the one pseudo-random generator, never reseeded

  // Lines the closing screen adds after the count of computed images (a failed final save).
  std::vector<Text> closingNotes;
};

// The one instance, for the whole run.
extern State state;

}  // namespace vx
