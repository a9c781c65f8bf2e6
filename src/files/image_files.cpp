// image_files.cpp -- .RAW images and .PAL palettes: the start-up readers and the loading of
// X-planes into the start plane.
//
// .RAW layout: the 64000 bytes of a plane, no header; byte y * 320 + x is pixel (x, y).
// .PAL layout: the 768 bytes of a palette, no header; bytes 3i..3i+2 are red, green, blue of
// colour i, each a DAC level 0..63, used as they are.
#include "files/image_files.h"

#include <algorithm>

#include "core/program_status.h"
#include "display/palette.h"
#include "files/file_blocks.h"
#include "files/movie_file.h"
#include "pc/console.h"
#include "state/planes.h"
#include "state/state.h"
#include "state/text_helpers.h"

namespace vx {

void readRawFile(const Text& name, PlanePtr plane) {
  const Text readingLine = " Reading of RAW-file: " + name;
  writeLine(readingLine);
  size_t got = 0;
  const int status = readFileBlock(name, plane, planeSize, got);
  if (status == 0) return;
  fileErrorPrompt(readingLine, " Error " + numberText(status) + " reading RAW-file " + name + "!",
                  continueWithF1, false);
}

void readPaletteFile(const Text& name) {
  writeLine("Reading of pallette-file: " + name);
  size_t got = 0;
  const int status =
      readFileBlock(name, state.currentPalette.data(), state.currentPalette.size(), got);
  // Deliberately in German, as the program has always said it here; no key wait.
  if (status != 0) {
    writeLine(" Fehler " + numberText(status) + "!");
    // The graphics screen covers the line at once: the hosts show it too.
    programStatus().fileNote =
        "palette file " + name + " not read (Fehler " + numberText(status) + ")";
    ++programStatus().fileNotes;
  }
  loadPalette(state.currentPalette);
}

void loadXPlane(int n) {
  const Text& mode = state.params[1];
  if (mode == "XM") {
    if (n >= 1 && n <= state.xPlaneCount && n < static_cast<int>(state.xPlanes.size()) &&
        state.xPlanes[n]) {
      std::copy_n(state.xPlanes[n], planeSize, state.startPlane);
    }
    return;
  }
  if (mode == "XD" || mode == "X") {
    // X-plane n is the file named by argument n + 1, read again each time it is chosen.
    if (n >= 1 && state.paramCount >= n + 1 && n + 1 < static_cast<int>(state.params.size())) {
      readRawFile(state.params[n + 1], state.startPlane);
    }
    return;
  }
  textMode80x25();
  writeDialogHead(" Load RAW-File into plane 0", " Enter a filename (*.raw): ");
  const Text name = promptFileName("RAW");
  readRawFile(name, state.startPlane);
  setGraphicsMode();
  loadPalette(state.currentPalette);
}

}  // namespace vx
