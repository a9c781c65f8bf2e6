// renderers.cpp -- the six display modes, the voxel camera and the mouse influence.
// Every renderer but render2D builds its picture in scratchPlane and ends with one block
// copy of it; the two voxel views also move the camera and apply the button effects.
#include "display/renderers.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "control/startup.h"
#include "control/state.h"
#include "platform/mouse.h"
#include "platform/vga.h"

namespace vx {

namespace {

// The camera range that keeps the viewed patch (40 x 40 from row cameraY + 40) and the
// button-effect window (41 x 41) inside the plane.
constexpr int cameraXMax = planeWidth - 41;   // 279
constexpr int cameraYMax = planeHeight - 81;  // 119

// Holds the camera inside the plane. A value that has wrapped below 0 (read as a signed
// 16-bit number) stops at 0, one past the far edge at the maximum.
void holdCameraInPlane() {
  auto hold = [](uint16_t& v, int max) {
    const int s = static_cast<int16_t>(v);
    v = static_cast<uint16_t>(std::clamp(s, 0, max));
  };
  hold(state.cameraX, cameraXMax);
  hold(state.cameraY, cameraYMax);
}

void moveCamera() {
  if (state.voxelMoving) driftCamera();
  if (state.mouseInfluence) applyMouseInfluence();
}

// Columns x1..x2, rows y1..y2 of scratchPlane (inclusive) set to colour, rows outer.
inline void fillRect(int x1, int y1, int x2, int y2, uint8_t colour) {
  PlanePtr s = state.scratchPlane;
  if (x2 - x1 == 7) {
    // The voxel spans are 8 columns wide: one 8-byte store per row.
    const uint64_t pattern = colour * 0x0101010101010101ull;
    for (int y = y1; y <= y2; ++y) std::memcpy(s + y * planeWidth + x1, &pattern, 8);
    return;
  }
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) s[y * planeWidth + x] = colour;
}

// The voxel landscape of one renderer: heightOf maps a sample to h, drawn decides whether a
// sample that rises above the last drawn one is drawn.
template <typename HeightOf, typename Drawn>
void drawVoxelColumns(PlanePtr plane, HeightOf heightOf, Drawn drawn) {
  const uint8_t* patch = plane + state.cameraY * planeWidth + state.cameraX;
  for (int i = 0; i < 40; ++i) {
    const uint8_t* sample = patch + i;
    int16_t last = static_cast<int16_t>(heightOf(sample[79 * planeWidth]) - 2 * 79);
    for (int n = 78; n >= 40; --n) {
      const uint8_t p = sample[n * planeWidth];
      const int16_t h = static_cast<int16_t>(heightOf(p) - 2 * n);
      if (h > last && drawn(h)) {
        // Rows below 199 do not exist: a span reaching past the plane is cut at its last row.
        fillRect(8 * i, 50 - h, 8 * i + 7, std::min(50 - last, planeHeight - 1), p);
        last = h;
      }
    }
  }
}

}  // namespace

void showPlane(PlanePtr plane) {
  writeFrameBuffer(plane);
}

void render2D(PlanePtr plane) {
  showPlane(plane);
}

void fillScratchRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
  fillRect(x1, y1, x2, y2, colour);
}

void driftCamera() {
  const WorkWindow& w = state.workWindow;
  state.cameraX = static_cast<uint16_t>(state.cameraX + (state.cameraXForward ? 1 : -1));
  state.cameraY = static_cast<uint16_t>(state.cameraY + (state.cameraYForward ? 1 : -1));
  // A step past the plane's edge (possible after the mouse left the camera at an edge) is
  // taken back before the turn checks, so the camera turns there instead of wrapping.
  holdCameraInPlane();
  if (state.cameraX <= w.xStart)
    state.cameraXForward = true;
  else if (static_cast<uint16_t>(w.xEnd - 40) <= state.cameraX)
    state.cameraXForward = false;
  if (state.cameraY <= w.yStart)
    state.cameraYForward = true;
  else if (static_cast<uint16_t>(w.yEnd - 80) <= state.cameraY)
    state.cameraYForward = false;
}

void applyMouseInfluence() {
  int16_t cx = 0;
  int16_t dx = 0;
  mouseReadMotion(cx, dx);
  // An arithmetic shift: -1..-7 mickeys move by -1, +1..+7 not at all; no remainder is kept.
  state.cameraX = static_cast<uint16_t>(state.cameraX + (cx >> 3));
  state.cameraY = static_cast<uint16_t>(state.cameraY + (dx >> 3));
  holdCameraInPlane();
  const uint16_t buttons = mouseButtonState();
  if (buttons == 1) applyButtonEffect(state.leftButtonEffect);
  if (buttons == 2) applyButtonEffect(state.rightButtonEffect);
}

void applyButtonEffect(EffectProc effect) {
  if (!effect) return;  // a button bound to an order without an effect does nothing
  const WorkWindow saved = state.workWindow;
  state.workWindow = {state.cameraX, static_cast<uint16_t>(state.cameraY + 40),
                      static_cast<uint16_t>(state.cameraX + 40),
                      static_cast<uint16_t>(state.cameraY + 80)};
  effect(state.workPlane);
  state.workWindow = saved;
}

void renderVoxel(PlanePtr plane) {
  clearPlane(state.scratchPlane);
  moveCamera();
  drawVoxelColumns(
      plane, [](uint8_t p) { return std::max(p >> 2, 16); }, [](int16_t) { return true; });
  showPlane(state.scratchPlane);
}

void renderSteepVoxel(PlanePtr plane) {
  clearPlane(state.scratchPlane);
  moveCamera();
  drawVoxelColumns(
      plane, [](uint8_t p) { return p >> 1; }, [](int16_t h) { return h < 0; });
  showPlane(state.scratchPlane);
}

void renderStarView(PlanePtr plane) {
  // The screen row of each value; values 0 and 200 belong to row 200, below the picture,
  // and are not drawn.
  static const auto rowOffset = [] {
    std::array<int, 256> t{};
    for (int v = 0; v < 256; ++v) {
      const int row = 200 - v % 200;
      t[v] = row < planeHeight ? row * planeWidth : -1;
    }
    return t;
  }();
  PlanePtr s = state.scratchPlane;
  clearPlane(s);
  // Row by row, so where two values share a dot (1 and 201, say) the lower pixel wins.
  for (int y = 0; y < planeHeight; ++y) {
    const uint8_t* in = plane + y * planeWidth;
    for (int x = 0; x < planeWidth; ++x) {
      const uint8_t p = in[x];
      const int offset = rowOffset[p];
      if (offset >= 0) s[offset + x] = p;
    }
  }
  showPlane(s);
}

void renderLineView(PlanePtr plane) {
  PlanePtr s = state.scratchPlane;
  clearPlane(s);
  for (int y = 100; y <= 196; y += 4) {
    const int w = (4 * y + 5) / 10;                // 0.4 y, rounded
    const int k = (2 * planeWidth + w) / (2 * w);  // 320 / w, rounded
    for (int j = 1; j <= w; ++j) {
      const uint8_t p = plane[y * planeWidth + 160 - w / 2 + j];
      // k * j may pass column 319: the dot then lands on the next screen row.
      s[(36 + p / 2) * planeWidth + k * j] = p;
    }
  }
  showPlane(s);
}

void renderMagicPicture(PlanePtr) {
  // The depth map is workPlane itself (every caller passes it): each pixel past column 40
  // repeats the already final pixel s columns to its left, s from the byte that follows it.
  static const auto repeat = [] {
    std::array<uint8_t, 256> t{};
    for (int d = 0; d < 256; ++d) t[d] = static_cast<uint8_t>(40 - d / 24);
    return t;
  }();
  const PlanePtr w = state.workPlane;
  PlanePtr s = state.scratchPlane;
  for (int y = 0; y < planeHeight; ++y) {
    const int row = y * planeWidth;
    std::memcpy(s + row, w + row, 41);
    // The last pixel of the plane has no byte after it: it serves as its own depth sample.
    const int end = y == planeHeight - 1 ? planeWidth - 1 : planeWidth;
    for (int x = 41; x < end; ++x) s[row + x] = s[row + x - repeat[w[row + x + 1]]];
    if (end < planeWidth) s[row + end] = s[row + end - repeat[w[row + end]]];
  }
  showPlane(s);
}

}  // namespace vx
