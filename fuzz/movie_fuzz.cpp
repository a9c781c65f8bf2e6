// movie_fuzz.cpp -- any bytes as a .MOV file, played with interleaved keys (restarts, substitute
// create, the program-mode screen, the order list with its edits and "=" moves, the save menu).
// Every input runs twice; the two runs must end on the same screen.
//
// Input: two bytes of movie length (little-endian), the movie bytes, then the key stream.
#include <cstdio>
#include <cstdlib>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::ByteReader in(data, size);
  const size_t length = in.next() | static_cast<size_t>(in.next()) << 8;
  const std::string movie = in.take(length);
  const std::string script = vx::fuzz::scriptFromBytes(in, {4, 12});
  const std::vector<std::string> args = {"VORTANEX", "PLAY.MOV"};
  const std::vector<vx::fuzz::InputFile> files = {{"PLAY.MOV", movie}};
  const vx::fuzz::RunOutcome first = vx::fuzz::runProgram(args, script, files);
  const std::vector<uint8_t> firstScreen = vx::fuzz::screenAtEnd();
  const vx::fuzz::RunOutcome second = vx::fuzz::runProgram(args, script, files);
  if (vx::fuzz::screenAtEnd() != firstScreen || first.frames != second.frames ||
      first.exitCode != second.exitCode) {
    std::fprintf(stderr, "vx fuzz: two runs of one input differ (%u / %u frames)\n%s", first.frames,
                 second.frames, script.c_str());
    std::abort();
  }
  return 0;
}
