// file_blocks.cpp -- one-block file transfers with their status numbers, and the file error
// prompt, which brings the text screen up for itself when the picture is showing.
#include "files/file_blocks.h"

#include <vector>

#include "display/palette.h"
#include "pc/console.h"
#include "pc/dos_files.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/vga.h"
#include "state/planes.h"
#include "state/state.h"
#include "state/text_helpers.h"

namespace vx {

namespace {

// Every step runs whatever the earlier ones did; the first failure's number is kept. After a
// failed open the later steps find the file not open (103): the open's own number says why.
void takeStatus(int& status, int step) {
  if (status == 0) status = step;
}

// The picture and the colours the prompt interrupted go back as they were shown: a render here
// would move a voxel camera and read the mouse outside the frame loop.
void bringPictureBack(const std::vector<uint8_t>& picture, const Palette& colours) {
  setGraphicsMode();
  loadPalette(colours);
  writeFrameBuffer(picture.data());
}

}  // namespace

int readFileBlock(const Text& name, void* buffer, size_t size, size_t& got) {
  DosFile file;
  int status = 0;
  got = 0;
  takeStatus(status, dosOpenExisting(name, file));
  takeStatus(status, dosRead(file, buffer, size, got));
  takeStatus(status, dosClose(file));
  return status;
}

int writeFileBlock(const Text& name, const void* data, size_t size) {
  DosFile file;
  int status = 0;
  takeStatus(status, dosCreate(name, file));
  takeStatus(status, dosWrite(file, data, size));
  takeStatus(status, dosClose(file));
  return status;
}

int writeNewFileBlock(const Text& name, const void* data, size_t size, std::string* written) {
  DosFile file;
  int status = 0;
  takeStatus(status, dosCreateNew(name, file));
  takeStatus(status, dosWrite(file, data, size));
  const std::string path = file.path;
  takeStatus(status, dosClose(file));
  if (written) *written = status == 0 ? path : "";
  return status;
}

void fileErrorPrompt(const Text& shownBefore, const Text& errorLine, const Text& promptLine,
                     bool anyKeyContinues) {
  // The console is not on screen while the picture is: show the prompt on the text screen.
  const bool pictureUp = machine().mode == VideoMode::graphics;
  std::vector<uint8_t> picture;
  Palette colours{};
  if (pictureUp) {
    picture.assign(machine().frameBuffer.begin(), machine().frameBuffer.end());
    colours = machine().dac;
    textMode80x25();
    if (!shownBefore.empty()) writeLine(shownBefore);
  }
  writeLine(errorLine);
  writeLine(promptLine);
  for (;;) {
    waitKey(state.lastKey);
    if (state.lastKey == keyEsc) quitProgram();
    if (anyKeyContinues || state.lastKey == scan::f1) break;
  }
  if (pictureUp) bringPictureBack(picture, colours);
}

}  // namespace vx
