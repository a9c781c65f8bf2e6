// run_folder.h -- where a run works. The program keeps at most 255 characters of an argument, so
// a longer path to a file (a deep folder, a window drop) would be cut and name another file: the
// host then runs the program in that file's folder, with the file's own name.
#pragma once

#include <string>
#include <vector>

#include "io/program_entry.h"

namespace vx {

// The most characters of an argument the program keeps.
inline constexpr size_t longestProgramArgument = 255;

struct RunFolder {
  std::vector<std::string> args;  // the program's arguments (argv[0] first) to run with
  std::string folder;             // the folder to work in; "" where the run was started
  std::string error;              // why the run cannot start ("" when it can)
};

// The folder and arguments for a run started in `here` (absolute) with args: unchanged when every
// argument fits; else the folder of the long ones (one folder for all of them) with their own
// names, and the other files' names as paths from `here` (each of which must fit).
RunFolder runFolderFor(const std::vector<std::string>& args, const std::string& here);

// Runs program(args) as runFolderFor says: in the folder of a long path, back where it was after.
// A run that cannot work there is refused with one line on standard error, exit code 2.
int runInFolder(const ProgramEntry& program, const std::vector<std::string>& args);

// The current folder as an absolute path ("" when it cannot be told).
std::string currentFolder();

// Works in a run's folder while it lives and goes back where it was after; ok() false (and
// error() why) when the folder cannot be entered.
class InRunFolder {
 public:
  explicit InRunFolder(const std::string& folder);
  ~InRunFolder();
  InRunFolder(const InRunFolder&) = delete;
  InRunFolder& operator=(const InRunFolder&) = delete;
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  std::string back_;
  std::string error_;
};

}  // namespace vx
