// startup.cpp -- the program's entry and exit: the main sequence, the command-line dispatch, the
// help screen, the XM, XD and standard starts, plane memory and the closing screen.
#include "control/startup.h"

#include <algorithm>
#include <cstring>

#include "control/create_loop.h"
#include "control/playback.h"
#include "core/command_line.h"
#include "core/program_end.h"
#include "core/program_status.h"
#include "display/palette.h"
#include "display/presets.h"
#include "display/renderers.h"
#include "files/image_files.h"
#include "files/movie_file.h"
#include "orders/effects.h"
#include "pc/console.h"
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "state/planes.h"
#include "state/random.h"
#include "state/state.h"
#include "state/text_helpers.h"

namespace vx {

// Both ends of the window are inclusive. Pixels outside it keep their value, so standardStart
// clears the plane first.
void fillWindowRandom(PlanePtr plane) {
  const WorkWindow& w = state.workWindow;
  for (int y = w.yStart; y <= w.yEnd; ++y) {
    for (int x = w.xStart; x <= w.xEnd; ++x) {
      plane[y * planeWidth + x] = static_cast<uint8_t>(random(156));
    }
  }
}

namespace {

void writeLines(int colour, std::initializer_list<const char*> lines) {
  textColor(colour);
  for (const char* line : lines) writeLine(line);
}

// Tells whether parameter i was given and names something. Parameters count from 1, and "-" holds
// a place without naming a file: in "- P.PAL" parameter 1 does not count and parameter 2 does.
bool counts(int i) {
  return i <= state.paramCount && state.params[i] != "-";
}

void copyPlane(PlanePtr to, PlanePtr from) {
  std::memcpy(to, from, planeSize);
}

// The create loop of a RECORD MOVIE start is running: its movie is saved when it ends.

// A recording goes under the name that did not exist when the run began; a file that another
// program has put there meanwhile is kept, and the recording, like one that could not be saved,
// goes under a fallback name instead. The hosts are told the path it was written to.
void saveRecording() {
  const Text& name = state.params[1];
  const int status = saveNewMovie(name, &programStatus().movieSaved);
  if (status == 0) return;
  state.closingNotes.push_back(
      status == statusFileExists
          ? " Movie-file " + name + " was written by another program during the run and is kept!"
          : " Error " + numberText(status) + " saving movie-file " + name + "!");
  // The current directory first, then the system's temporary directory.
  for (const char* dir : {"", "/tmp/"}) {
    for (int n = 1; n <= 99; ++n) {
      const Text fallback = dir + Text("VXSAVE") + (n < 10 ? "0" : "") + numberText(n) + ".MOV";
      if (fileExists(fallback)) continue;
      const int fallbackStatus = saveNewMovie(fallback, &programStatus().movieSaved);
      if (fallbackStatus == 0) {
        state.closingNotes.push_back(" The movie was saved as " + fallback + " instead.");
        return;
      }
      if (fallbackStatus != statusFileExists) break;
    }
  }
  state.closingNotes.push_back(" The movie could not be saved anywhere.");
}

void resetMouse() {
  mouseReset();
  mouseHideCursor();
}

void writeComputedImages() {
  textColor(3);
  writeText(" Computed images: ");
  writeLine(numberText(static_cast<int32_t>(state.computedImages)));
}

void helpScreen() {
  textMode80x25();
  textColor(12);
  writeTitleLines();
  writeLines(6, {" Default Syntax:"});
  writeLines(7,
             {
                 " Use VORTANEX with the following parameters:",
                 "   1. Parameter:   Filename of movie-file (*.MOV)",
                 "                   (if you don't want to load or create a MVE-file, enter \"-\")",
                 "   2. Parameter:   Filename of pallette-file (*.PAL)",
                 "                   (if you want to load a pallette file, enter \"-\")",
                 "   3. Parameter:   Filename of RAW-file (*.RAW)",
                 "",
             });
  writeLines(15, {" Example:  VORTANEX - NEON.PAL PLASMA1.RAW", "", ""});
  writeLines(6, {" Extended Syntax:"});
  writeLines(7, {
                    " To install additional extra planes, use VORTANEX with parameter",
                    "   \"XM\"   to install X-planes in MEMORY.",
                    "   \"XD\"   to install virtual X-planes (on DISK).",
                    "",
                    " The number of X-planes is defined by the number of following parameters",
                    " listing the filenames of RAW-files to be loaded.",
                    "",
                });
  // Leaves through programMain's ProgramEnd handler, which returns 0 and skips the closing screen
  // with its change of text mode.
  throw ProgramEnd{0};
}

void xmStart() {
  // The first parameter is "XM" itself, and the file for plane i is parameter i + 1. "XM A.RAW
  // B.RAW" asks for two planes, from parameters 2 and 3.
  state.xPlaneCount = static_cast<uint8_t>(state.paramCount - 1);
  allocateStandardPlanes();
  // The count is looked at after the allocation and before plane 1 is used as the start picture
  // below. A bare "XM" also gives 0 and ends here with exit code 1.
  if (state.xPlaneCount == 0) {
    writeLine(" Not enough memory for any additional X-Planes!");
    throw ProgramEnd{1};
  }
  writeText(" Enough memory for ");
  writeNumber(state.xPlaneCount);
  writeLine(" X-Planes.");
  for (int i = 1; i <= state.xPlaneCount; ++i) {
    clearPlane(state.xPlanes[i]);  // an X-plane without a file stays cleared
    if (!state.params[i + 1].empty()) {
      readRawFile(state.params[i + 1], state.xPlanes[i]);
    } else {
      writeText(" Wrong parameter (");
      writeNumber(i + 1);
      writeLine(") !");
    }
    writeText(" X-Plane ");
    writeNumber(i);
    writeLine(" installed.");
  }
  state.programModeText = "CREATE (XM)";
  state.xPlaneStatusText = "Memory  (" + numberText(state.xPlaneCount) + " planes)";
  state.startPalette = systemPalette();
  state.currentPalette = state.startPalette;
  setGraphicsMode();
  loadPalette(state.currentPalette);
  // X-plane 1 is the first picture. It goes to the work plane by way of the start plane, and
  // createLoop then copies the work plane to the scratch plane, so the planes must be filled
  // before that call.
  copyPlane(state.startPlane, state.xPlanes[1]);
  copyPlane(state.workPlane, state.startPlane);
  createLoop(1);
}

void xdStart() {
  // The count stays 1 however many files are named; just the status text shows their number. "XD
  // A.RAW B.RAW" displays 2 planes while xPlaneCount is 1.
  state.xPlaneCount = 1;
  state.programModeText = "CREATE (XD)";
  state.xPlaneStatusText = "Virtual  (" + numberText(state.paramCount - 1) + " planes)";
  allocateStandardPlanes();
  state.startPalette = systemPalette();
  state.currentPalette = state.startPalette;
  setGraphicsMode();
  loadPalette(state.currentPalette);
  clearPlane(state.startPlane);  // stays cleared when no file is named
  loadXPlane(1);
  copyPlane(state.workPlane, state.startPlane);
  state.currentRenderer(state.workPlane);
  createLoop(1);
}

void standardStart() {
  const int n = state.paramCount;
  textColor(12);
  writeLine("VORTANEX");
  textColor(7);
  state.currentRenderer = render2D;
  state.xPlaneStatusText = "Not installed";
  allocateStandardPlanes();
  setGraphicsMode();
  // Written after the mode request: readable only where the adapter stayed in text mode.
  writeLine(" Sorry. Your graphics card doesn't support this screen mode!");
  writeLine(" Press ESC to return to DOS.");
  clearPlane(state.workPlane);
  // With up to two parameters the picture is random. From three on, the third names the picture,
  // and "-" there leaves the plane cleared.
  if (n <= 2) {
    fillWindowRandom(state.workPlane);
  } else if (counts(3)) {
    readRawFile(state.params[3], state.workPlane);
  }
  copyPlane(state.startPlane, state.workPlane);
  if (state.xPlaneCount > 0) copyPlane(state.xPlanes[1], state.startPlane);
  // Without a palette parameter, or with "-", the built-in palette is used. Both branches come
  // before the copy to startPalette, which takes over whatever currentPalette holds.
  if (n >= 2 && counts(2)) {
    readPaletteFile(state.params[2]);
  } else {
    state.currentPalette = vulcanoPalette();
  }
  state.startPalette = state.currentPalette;
  loadPalette(state.currentPalette);
  state.programModeText = "CREATE";
  // The first parameter decides the run: none or "-" creates without saving, an existing file is
  // played, and a name not yet on disk starts a recording under that name.
  if (n == 0 || state.params[1] == "-") {
    createLoop(1);
  } else if (fileExists(state.params[1])) {
    state.programModeText = "PLAY MOVIE";
    programStatus().movieName = state.params[1];
    loadMovie(state.params[1]);
    playMovie();
  } else {
    state.programModeText = "RECORD MOVIE";
    // recordingSoFar hands out data just while this flag is set, so it spans the create loop and
    // is cleared before the save. createLoop catches WindowClosed itself, so closing the window
    // there still leads to saveRecording.
    state.recordingOpen = true;
    programStatus().movieName = state.params[1];
    programStatus().savesRecording = true;
    createLoop(1);
    state.recordingOpen = false;
    saveRecording();
  }
}

void dispatchCommandLine() {
  switch (startKindOf(state.params[1], state.paramCount)) {
    case StartKind::helpScreen:
      helpScreen();
      break;
    case StartKind::xmStart:
      xmStart();
      break;
    case StartKind::xdStart:
      xdStart();
      break;
    case StartKind::standard:
      standardStart();
      break;
  }
}

}  // namespace

void resetState() {
  // Replaces the whole state, so a further run in the same process does not inherit positions,
  // counters or notes. The effect and renderer set below are called by the loops without a null
  // check.
  state = State{};
  state.currentEffect = increasingPlasma;            // order 12
  state.currentRenderer = render2D;                  // order 128
  state.leftButtonEffect = decreasingPlasma;         // order 11
  state.rightButtonEffect = destructionOfStructure;  // order 28
}

bool recordingSoFar(std::string& name, std::vector<uint8_t>& bytes) {
  if (!state.recordingOpen) return false;
  // As the end of the create loop closes it: the open pair's count, then the end code.
  MovieBuffer movie = state.movie;
  uint32_t pos = state.moviePos;
  if (pos >= 1 && pos <= movieSize) movie[pos] = static_cast<uint8_t>(state.frameCount);
  ++pos;
  if (pos >= 1 && pos <= movieSize) movie[pos] = 0;
  const size_t count = std::min<size_t>(pos, movieSize);
  name = state.params[1];
  // Movie positions start at 1, so element 0 is skipped and the last position written equals the
  // number of bytes, capped at movieSize.
  bytes.assign(movie.begin() + 1, movie.begin() + 1 + count);
  return true;
}

int programMain(const std::vector<std::string>& args) {
  // Must come before the parameters and the radar palette are filled in, since it wipes both.
  resetState();
  programStatus() = ProgramStatus{};
  programStatus().computedImages = &state.computedImages;
  // A palette entry takes three bytes, so entry 254 lies at 762 to 764.
  state.radarPalette[254 * 3 + 0] = 0;
  state.radarPalette[254 * 3 + 1] = 54;
  state.radarPalette[254 * 3 + 2] = 12;
  // Arguments beyond the tenth are ignored; each text keeps at most 255 characters.
  state.paramCount = static_cast<uint8_t>(heldArgumentCount(static_cast<int>(args.size()) - 1));
  for (int i = 0; i <= state.paramCount && i < static_cast<int>(args.size()); ++i) {
    state.params[i] = heldArgument(args[i]);
  }
  resetMouse();
  // The two handlers differ in what follows: WindowClosed is caught inside and goes on to the
  // closing screen, while ProgramEnd skips that screen and returns its own exit code. The planes
  // are freed on both ways out.
  try {
    try {
      dispatchCommandLine();
    } catch (const WindowClosed&) {
      // Input ended at a prompt outside the loops: go on to the closing screen.
    }
  } catch (const ProgramEnd& end) {
    freeAllPlanes();
    return end.exitCode;
  }
  textMode80x25();
  writeComputedImages();
  textColor(12);
  for (const Text& note : state.closingNotes) writeLine(note);
  freeAllPlanes();
  textColor(9);
  writeTitleLines();
  return 0;
}

}  // namespace vx
