// keys_fuzz.cpp -- key streams, mouse motion and buttons through the create loop and every
// text screen (program mode, order list, mouse set-up, save menu, the file-name prompt and the
// plane-number question), from each kind of start.
//
// Input: one byte choosing the start, then the key stream.
#include <string>

#include "harness.h"

namespace {

std::string pattern(size_t size, unsigned step) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * step) >> 6);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<vx::fuzz::InputFile> files = {
      {"A.RAW", pattern(64000, 7)}, {"B.RAW", pattern(1000, 3)}, {"P.PAL", pattern(768, 21)}};
  static const std::vector<std::vector<std::string>> starts = {
      {"VORTANEX"},
      {"VORTANEX", "NEW.MOV"},
      {"VORTANEX", "XM", "A.RAW", "B.RAW"},
      {"VORTANEX", "XD", "A.RAW", "MISSING.RAW"},
      {"VORTANEX", "-", "P.PAL", "A.RAW"},
      {"VORTANEX", "-"},
  };
  vx::fuzz::ByteReader in(data, size);
  const std::vector<std::string>& args = starts[in.next() % starts.size()];
  const std::string script = vx::fuzz::scriptFromBytes(in, {4, 24});
  vx::fuzz::runProgram(args, script, files);
  return 0;
}
