// image_files.cpp -- .RAW images and .PAL palettes: the start-up readers, the loading of X-planes
// into the start plane, the two save dialogs, and the quit that their error prompts offer.
//
// .RAW layout: the 64000 bytes of a plane, no header; byte y * 320 + x is pixel (x, y).
// .PAL layout: the 768 bytes of a palette, no header; bytes 3i..3i+2 are red, green, blue of
// colour i, each a DAC level 0..63, used as they are.
#include "files/image_files.h"

#include <algorithm>

#include "control/startup.h"
#include "control/state.h"
#include "control/text_helpers.h"
#include "display/palette.h"
#include "files/file_blocks.h"
#include "files/movie_file.h"
#include "platform/console.h"
#include "platform/machine.h"

namespace vx {

namespace {

// The typed line's rest after the number is not an answer to anything that follows.
void discardRestOfLine() {
  if (machine().hasPendingInput) static_cast<void>(readLine());
}

void writeDialogHead(const char* title, const char* question) {
  textColor(9);
  writeCentred("VORTANEX");
  writeLine();
  textColor(12);
  gotoXY(1, 3);
  writeLine(title);
  textColor(7);
  gotoXY(1, 4);
  writeText(question);
}

// The plane-number question of the image dialog. An answer that is not a whole number takes
// the default plane 1, as the question offers; the rest of the typed line is discarded.
PlanePtr askPlane() {
  writeText(" Enter the plane number (default 1): ");
  int32_t answer = 1;
  if (!readNumber(answer)) answer = 1;
  discardRestOfLine();
  switch (static_cast<uint8_t>(answer)) {  // the low 8 bits choose
    case 0:
      return state.startPlane;
    case 2:
      return state.scratchPlane;
    default:
      return state.workPlane;
  }
}

}  // namespace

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
  if (status != 0) writeLine(" Fehler " + numberText(status) + "!");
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

void saveImageDialog() {
  textMode80x25();
  writeDialogHead(" Save screen as RAW-File:", " Enter a filename (*.raw): ");
  const Text name = promptFileName("RAW");
  const PlanePtr plane = askPlane();
  writeText(" Saving... ");
  const int status = writeFileBlock(name, plane, planeSize);
  if (status == 0) return;
  fileErrorPrompt({}, " Error " + numberText(status) + " saving RAW-file " + name + "!",
                  continueWithF1, false);
}

void savePaletteDialog() {
  clearScreen();
  writeDialogHead(" Save pallette:", " Enter a filename (*.pal): ");
  const Text name = promptFileName("PAL");
  writeText(" Saving... ");
  const int status = writeFileBlock(name, state.currentPalette.data(), state.currentPalette.size());
  if (status == 0) return;
  fileErrorPrompt({}, " Error " + numberText(status) + " writing PAL-file " + name + "!",
                  continueWithAnyKey, true);
}

void quitProgram() {
  freeAllPlanes();
  // Back to the text screen before the program returns to the system.
  if (machine().mode != VideoMode::text) textMode80x25();
  throw ProgramEnd{0};
}

}  // namespace vx
