// effects_reference.cpp -- the plain forms of the plane effects: rows of workWindow top to bottom,
// columns left to right, each new value written back at once.
#include "orders/effects_reference.h"

#include <cstring>

#include "state/random.h"
#include "state/state.h"

namespace vx::reference {

namespace {

// Calls f(x, y, offset) for every window pixel in processing order.
template <class F>
void forEachPixel(F f) {
  // Both ends are inclusive, so a window whose end lies before its start visits nothing.
  const WorkWindow w = state.workWindow;
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    for (int x = w.xStart; x <= w.xEnd; ++x) f(x, y, y * planeWidth + x);
  }
}

// new = (sum + r) div d + k for every pixel, the draw taken before any read.
template <class Sum>
void averaging(PlanePtr plane, Sum sum, uint16_t randomBound, int divisor, int k) {
  forEachPixel([&](int, int, int p) {
    // A bound of 0 makes no draw at all, so the generator's state does not move for filters
    // without noise.
    const int r = randomBound != 0 ? random(randomBound) : 0;
    // Stored at once, so the next pixel sums a new left neighbour and a new row above, but an old
    // right neighbour and an old row below.
    plane[p] = averageOf(sum(plane, p), r, divisor, k);
  });
}

template <class F>
void interference(PlanePtr plane, F f) {
  // The cast keeps the low byte, also for negative terms: 250 at x = 10 becomes 260, stored as 4.
  forEachPixel([&](int x, int y, int p) { plane[p] = static_cast<uint8_t>(plane[p] + f(x, y)); });
}

void addToWindow(PlanePtr plane, int amount) {
  forEachPixel([&](int, int, int p) { plane[p] = static_cast<uint8_t>(plane[p] + amount); });
}

}  // namespace

// The draw decides how the division rounds: a sum of 402 gives 100 with r = 0 and 101 with r = 2.
void plasma1(PlanePtr plane) {
  averaging(plane, sumFour, 4, 4, 0);
}
// A draw of 8 or more lifts even a flat area: (8v + 8) / 8 = v + 1.
void plasma2(PlanePtr plane) {
  averaging(plane, sumEight, 10, 8, 0);
}
void decreasingPlasma(PlanePtr plane) {
  averaging(plane, sumFour, 0, 4, 0);
}
void increasingPlasma(PlanePtr plane) {
  averaging(plane, sumFour, 0, 4, 1);
}
// An average of 0 wraps: a sum of 3 gives 0 - 1, stored as 255.
void decreasingBubblePlasma(PlanePtr plane) {
  averaging(plane, sumFour, 0, 4, -1);
}
// A row does not read itself except by wrapping: at column 319 the NE neighbour is column 0 of the
// same row, already rewritten.
void gridIncreasingPlasma(PlanePtr plane) {
  averaging(plane, sumDiagonals, 0, 4, 1);
}
void offsetPlasma(PlanePtr plane) {
  averaging(plane, sumOffsetSix, 0, 4, 1);
}
void abstractPlasmaLines(PlanePtr plane) {
  averaging(plane, sumFour, 0, 4, 128);
}

void circuitBoard(PlanePtr plane) {
  // A sum of 1023 averages 127 and raises the pixel; 1024 averages 128 and lowers it.
  forEachPixel([&](int, int, int p) { plane[p] = circuitBoardPixel(plane, p); });
}

void circuitBoard2(PlanePtr plane) {
  forEachPixel([&](int, int, int p) { plane[p] = circuitBoard2Pixel(plane, p); });
}

void destructionOfStructure(PlanePtr plane) {
  // A sum of 800 gives 100 ^ 15 = 107; if the SE neighbour is also 107, the pixel becomes 148
  // instead.
  forEachPixel([&](int, int, int p) { plane[p] = destructionPixel(plane, p); });
}

void interferenceX(PlanePtr plane) {
  interference(plane, [](int x, int) { return x; });
}
void interferenceMinusX(PlanePtr plane) {
  interference(plane, [](int x, int) { return -x; });
}
void interferenceY(PlanePtr plane) {
  interference(plane, [](int, int y) { return y; });
}
void interferenceMinusY(PlanePtr plane) {
  interference(plane, [](int, int y) { return -y; });
}
void interferenceXPlusY(PlanePtr plane) {
  interference(plane, [](int x, int y) { return x + y; });
}
void interferenceXTimesY(PlanePtr plane) {
  interference(plane, [](int x, int y) { return x * y; });
}
void interferenceMinusXTimesY(PlanePtr plane) {
  interference(plane, [](int x, int y) { return -(x * y); });
}

void crystalize(PlanePtr plane) {
  // The whole plane is copied first, because pixels that fail the test are not written and the
  // copy back replaces every byte.
  std::memcpy(state.scratchPlane, plane, planeSize);
  forEachPixel([&](int, int, int p) {
    const int c = plane[p];
    if (at(plane, p + offsetE) != c && at(plane, p + offsetW) != c && at(plane, p + offsetS) != c &&
        at(plane, p + offsetN) != c) {
      state.scratchPlane[p] = static_cast<uint8_t>(at(plane, p + offsetN));
    }
  });
  std::memcpy(plane, state.scratchPlane, planeSize);
}

void incsort(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  // Stops one row early since each step also touches row y + 1; a window of one row stays
  // unchanged.
  for (int y = w.yStart; y < w.yEnd; ++y) {
    for (int x = w.xStart; x <= w.xEnd; ++x) {
      uint8_t& c = plane[y * planeWidth + x];
      uint8_t& b = plane[(y + 1) * planeWidth + x];
      // The larger value is carried down the column: 5, 3, 7 becomes 3, 5, 7 and then 3, 6, 7.
      if (c > b) {
        std::swap(c, b);
      } else {
        // Equal values land here too, so 255 above 255 wraps to 0.
        c = static_cast<uint8_t>(c + 1);
      }
    }
  }
}

void scrollLeft(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  // Without this return an empty window would still read and write the columns at its ends.
  if (w.xStart > w.xEnd) return;
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    uint8_t* row = plane + y * planeWidth;
    const uint8_t carried = row[w.xEnd];
    // Runs from high x to low so that each source is read before it is overwritten: 1 2 3 4
    // becomes 4 1 2 3.
    for (int x = w.xEnd; x > w.xStart; --x) row[x] = row[x - 1];
    row[w.xStart] = carried;
  }
}

void scrollRight(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (w.xStart > w.xEnd) return;
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    uint8_t* row = plane + y * planeWidth;
    const uint8_t carried = row[w.xStart];
    // The opposite rotation needs the opposite order: 1 2 3 4 becomes 2 3 4 1.
    for (int x = w.xStart; x < w.xEnd; ++x) row[x] = row[x + 1];
    row[w.xEnd] = carried;
  }
}

void scrollDown(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (w.yStart > w.yEnd) return;
  for (int x = w.xStart; x <= w.xEnd; ++x) {
    const uint8_t carried = plane[w.yStart * planeWidth + x];
    // Each value moves to the row with the next smaller y, and the first row's value re-enters at
    // yEnd.
    for (int y = w.yStart; y < w.yEnd; ++y) {
      plane[y * planeWidth + x] = plane[(y + 1) * planeWidth + x];
    }
    plane[w.yEnd * planeWidth + x] = carried;
  }
}

void scrollUp(PlanePtr plane) {
  const WorkWindow w = state.workWindow;
  if (w.yStart > w.yEnd) return;
  for (int x = w.xStart; x <= w.xEnd; ++x) {
    const uint8_t carried = plane[w.yEnd * planeWidth + x];
    for (int y = w.yEnd; y > w.yStart; --y) {
      plane[y * planeWidth + x] = plane[(y - 1) * planeWidth + x];
    }
    plane[w.yStart * planeWidth + x] = carried;
  }
}

void colorRotationUp(PlanePtr plane) {
  addToWindow(plane, 1);
}
void colorRotationDown(PlanePtr plane) {
  addToWindow(plane, -1);
}

void gridColorRotationUp(PlanePtr plane) {
  forEachPixel([&](int x, int y, int p) {
    // Uses plane coordinates, not window ones, so the chequerboard stays in place when the window
    // moves.
    if ((x + y) % 2 == 0) plane[p] = static_cast<uint8_t>(plane[p] + 1);
  });
}

void addRandomValues(PlanePtr plane) {
  forEachPixel([&](int, int, int p) {
    const int r = random(5);
    plane[p] = static_cast<uint8_t>(plane[p] + r - 2);
  });
}

void zoom(PlanePtr plane) {
  const WorkWindow win = state.workWindow;
  if (win.xStart > win.xEnd || win.yStart > win.yEnd) return;
  const int w = win.xEnd - win.xStart;
  const int h = win.yEnd - win.yStart;
  // For columns 0..319, w / 4 + 1 = 80 and i / 2 reaches 159, so columns 80..239 fill the width.
  const int ox = win.xStart + w / 4 + 1;
  const int oy = win.yStart + h / 4 + 1;
  std::memcpy(state.scratchPlane, plane, planeSize);
  for (int j = 0; j <= h; ++j) {
    for (int i = 0; i <= w; ++i) {
      // Each source pixel fills a 2 by 2 block; writing to the scratch plane keeps sources intact
      // until they are read.
      state.scratchPlane[(win.yStart + j) * planeWidth + win.xStart + i] =
          static_cast<uint8_t>(at(plane, (oy + j / 2) * planeWidth + ox + i / 2));
    }
  }
  std::memcpy(plane, state.scratchPlane, planeSize);
}

// The composites, on the steps of this form.
#include "orders/composites.h"

void noOperation(PlanePtr) {}

// Moves by at most one per pass and stops on equality, so it never overshoots or wraps.
void leadBackStepwise(PlanePtr plane) {
  forEachPixel([&](int, int, int p) {
    const uint8_t s = state.startPlane[p];
    if (plane[p] < s) {
      ++plane[p];
    } else if (plane[p] > s) {
      --plane[p];
    }
  });
}

void leadBackProportional(PlanePtr plane) {
  forEachPixel([&](int, int, int p) {
    // A pixel less than 16 below its start value gets step 0 and stays there, while d = -1 gives
    // -1 and d = -17 gives -2.
    const int d = state.startPlane[p] - plane[p];
    // Rounded towards minus infinity: a pixel above its start value always comes down.
    const int step = d >= 0 ? d / 16 : -((-d + 15) / 16);
    plane[p] = static_cast<uint8_t>(plane[p] + step);
  });
}

}  // namespace vx::reference
