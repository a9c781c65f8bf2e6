// planes.cpp -- plane memory from the emulated heap, the mode 13h switch and the quit.
#include "state/planes.h"

#include <cstring>

#include "core/program_end.h"
#include "pc/console.h"
#include "pc/heap.h"
#include "pc/machine.h"
#include "pc/vga.h"
#include "state/state.h"

namespace vx {

namespace {

constexpr size_t standardPlanesBytes = 3 * planeSize;

void freePlane(PlanePtr& plane) {
  if (plane) heapFree(plane);
  plane = nullptr;
}

}  // namespace

void setGraphicsMode() {
  setMode13h();
}

void clearPlane(PlanePtr plane) {
  std::memset(plane, 0, planeSize);
}

void allocateStandardPlanes() {
  if (heapLargestFreeBlock() < standardPlanesBytes) {
    writeLine(" Not enough memory for the standart planes!");
    throw ProgramEnd{0};
  }
  state.workPlane = heapAllocate(planeSize);
  state.scratchPlane = heapAllocate(planeSize);
  state.startPlane = heapAllocate(planeSize);
  allocateXPlanes();
}

void allocateXPlanes() {
  for (int i = 1; i <= state.xPlaneCount; ++i) {
    if (heapLargestFreeBlock() >= static_cast<size_t>(planeSize)) {
      state.xPlanes[i] = heapAllocate(planeSize);
      continue;
    }
    state.xPlaneCount = static_cast<uint8_t>(i - 1);
    writeText(" Not enough memory for X-Plane ");
    writeNumber(i);
    writeLine("!");
    readLine();  // wait for Enter
    break;
  }
}

void freeXPlanes() {
  for (PlanePtr& plane : state.xPlanes) freePlane(plane);
}

void freeAllPlanes() {
  freePlane(state.workPlane);
  freePlane(state.scratchPlane);
  freePlane(state.startPlane);
  freeXPlanes();
}

void quitProgram() {
  freeAllPlanes();
  // Back to the text screen before the program returns to the system.
  if (machine().mode != VideoMode::text) textMode80x25();
  throw ProgramEnd{0};
}

}  // namespace vx
