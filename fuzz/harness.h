// harness.h -- what every fuzz harness shares: an in-process run of the program on a headless
// script inside a private directory, a budget of frames and keys, and the screen it ended on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx::fuzz {

// Reads bytes of a fuzz input one at a time; 0 once the input is used up.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
  // The next n bytes (fewer at the end of the input).
  std::string take(size_t n);
  std::string rest() { return take(size_ - pos_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Turns input bytes into script lines: keys of the create loop, playback and every text screen,
// short frame waits, mouse motion and buttons. Typed characters are letters, digits and dots
// only, so a file name typed at a prompt stays inside the run's directory.
struct ScriptBudget {
  int frames = 24;  // frames waited for in all
  int keys = 48;    // keys delivered in all
};
std::string scriptFromBytes(ByteReader& in, ScriptBudget budget);

struct RunOutcome {
  int exitCode = 0;
  uint32_t frames = 0;  // computedImages at the end
};

// Empties the run directory (created on first use, the process's working directory from then
// on), writes the given files into it and runs the program with args (args[0] the program
// name) on the script. Aborts on a malformed script: the harness built it.
struct InputFile {
  std::string name;
  std::string bytes;
};
RunOutcome runProgram(const std::vector<std::string>& args, const std::string& script,
                      const std::vector<InputFile>& files);

// The screen the last run ended on: the frame buffer, the DAC and the text cells.
std::vector<uint8_t> screenAtEnd();

}  // namespace vx::fuzz
