// run_support.h -- runs the built program in a temporary directory and collects what it left.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "temp_directory.h"

namespace vx::e2e {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A temporary directory of the run's (testing::TempDirectory, throws when none can be made), with
// its files written and read.
class TempDir : public testing::TempDirectory {
 public:
  TempDir();
  void write(const std::string& name, const std::string& bytes) const;
  static void writeAt(const std::string& path, const std::string& bytes);
  static std::string readAt(const std::string& path);
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
};

// Runs `vortanex ARGS` in dir (with the script written there as script.txt when not empty). A
// run that takes longer than five minutes is killed (SIGALRM, exit code 142), so a hang fails.
RunResult runProgram(const TempDir& dir, const std::vector<std::string>& args,
                     const std::string& script = "");
// The same with another executable: a copy of the program, found in its own place.
RunResult runProgramAt(const std::string& binary, const TempDir& dir,
                       const std::vector<std::string>& args);
// Runs `vortanex ARGS` in dir and sends it `signal` as soon as ready() holds (polled every 5 ms
// while the run lasts).
RunResult runProgramAndSignal(const TempDir& dir, const std::vector<std::string>& args,
                              const std::function<bool()>& ready, int signal);
// Runs `vortanex ARGS` in dir and calls during() while it runs (the run may still be starting or
// already over); the result is collected after during() returns.
RunResult runProgramWhile(const TempDir& dir, const std::vector<std::string>& args,
                          const std::function<void()>& during);
// The names in dir, sorted (the output files of runs going on there excluded).
std::vector<std::string> listDirectory(const std::string& dir);
// `--headless --script script.txt` then the program arguments.
RunResult runHeadless(const TempDir& dir, const std::string& script,
                      const std::vector<std::string>& programArgs = {});

}  // namespace vx::e2e
