// files_fuzz.cpp -- any bytes as a .RAW image or a .PAL palette, at any length, read at start
// (standard start, XM and XD starts) and answered at the error prompt with one key.
//
// Input: one byte choosing the reader and the answer, then the file's bytes.
#include <string>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::vector<std::string>> starts = {
      {"VORTANEX", "-", "-", "IMG.RAW"},
      {"VORTANEX", "-", "IMG.PAL"},
      {"VORTANEX", "XM", "IMG.RAW", "IMG.RAW"},
      {"VORTANEX", "XD", "IMG.RAW"},
  };
  static const std::vector<std::string> answers = {
      "",
      "key F1\n",
      "key ;\n",
      "key Esc\n",
      "key x\nkey F1\n",
      "frames 2\n",
      "key Enter\nkey Alt+1\nframes 1\nkey Alt+1\nkey F1\n",
  };
  vx::fuzz::ByteReader in(data, size);
  const uint8_t choice = in.next();
  const std::vector<std::string>& args = starts[choice % starts.size()];
  const std::string& script = answers[(choice / starts.size()) % answers.size()];
  std::string bytes = in.rest();
  vx::fuzz::runProgram(args, script, {{"IMG.RAW", bytes}, {"IMG.PAL", bytes}});
  return 0;
}
