// file_dialogs.cpp -- the save dialogs: a file name, for the image also the plane, then the
// write and, when it fails, the file error prompt.
#include "screens/file_dialogs.h"

#include "files/file_blocks.h"
#include "files/movie_file.h"
#include "pc/console.h"
#include "pc/machine.h"
#include "state/state.h"
#include "state/text_helpers.h"

namespace vx {

namespace {

// The typed line's rest after the number is not an answer to anything that follows.
void discardRestOfLine() {
  if (machine().hasPendingInput) static_cast<void>(readLine());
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

void saveMovieDialog() {
  textMode80x25();
  writeDialogHead(" Save movie:", " Enter a filename (*.mov): ");
  const Text name = promptFileName("MOV");
  const uint16_t length = closeMovieForSaving();
  writeText(" Saving... ");
  const int status = writeFileBlock(name, state.movie.data() + 1, length);
  if (status != 0) {
    movieErrorPrompt(status, " saving movie-file ", name);
    return;
  }
  writeLine("OK");
}

}  // namespace vx
