// run_folder.cpp -- a run in the folder of a file whose path the program could not take.
#include "io/run_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/safe_text.h"

namespace vx {

namespace {

// Words of the command line that name no file.
bool namesAFile(const std::string& arg) {
  // A word refused here keeps its text in runFolderFor; otherwise "-" would become a path such as
  // "/home/-". Empty words stop here too, which lets the caller use front().
  if (arg.empty() || arg == "-" || arg == "?" || arg == "/?") return false;
  if (arg.size() == 2 && (arg[0] == 'X' || arg[0] == 'x') &&
      (arg[1] == 'M' || arg[1] == 'm' || arg[1] == 'D' || arg[1] == 'd')) {
    return false;
  }
  return true;
}

RunFolder refused(const std::string& why) {
  RunFolder run;
  run.error = why;
  return run;
}

}  // namespace

RunFolder runFolderFor(const std::vector<std::string>& args, const std::string& here) {
  RunFolder run;
  run.args = args;
  // 0 can mean none, because the search starts after argv[0], which is passed on unchanged.
  size_t first = 0;  // the first long argument
  for (size_t i = 1; i < args.size() && first == 0; ++i) {
    if (args[i].size() > longestProgramArgument) first = i;
  }
  if (first == 0) return run;
  const size_t slash = args[first].find_last_of('/');
  if (slash == std::string::npos) {
    return refused("the name " + escapedText(args[first]) + " is longer than " +
                   std::to_string(longestProgramArgument) + " characters");
  }
  // For a file directly under the root the text before the slash is empty, and an empty folder
  // would mean staying put.
  run.folder = slash == 0 ? "/" : args[first].substr(0, slash);
  const std::string tooLong = " is longer than " + std::to_string(longestProgramArgument) +
                              " characters and not in the folder of " + escapedText(args[first]) +
                              ": give the files from one folder";
  for (size_t i = 1; i < args.size(); ++i) {
    std::string& arg = run.args[i];
    if (arg.size() > longestProgramArgument) {
      const size_t at = arg.find_last_of('/');
      // Compared as text: the last slash at the same index and the same characters before it.
      // "/deep/a" and "/deep/b" match, "/deep/./b" does not.
      if (at != slash || arg.compare(0, slash, args[first], 0, slash) != 0) {
        return refused(escapedText(arg) + tooLong);
      }
      arg = arg.substr(slash + 1);
    } else if (namesAFile(arg) && arg.front() != '/') {
      // A short relative name would point elsewhere after the change of folder; an absolute one
      // still holds.
      if (here.empty()) return refused("cannot tell the folder the run was started in");
      arg = here + "/" + arg;  // the same file from the run's folder
      // The prefix can push a short name over the limit: 250 characters of folder, a slash and
      // "NEW.MOV" make 258.
      if (arg.size() > longestProgramArgument) return refused(escapedText(arg) + tooLong);
    }
  }
  return run;
}

int runInFolder(const ProgramEntry& program, const std::vector<std::string>& args) {
  // The starting folder is read before InRunFolder changes it, since relative names are resolved
  // against it.
  const RunFolder place = runFolderFor(args, currentFolder());
  if (!place.error.empty()) {
    std::fprintf(stderr, "vortanex: %s\n", place.error.c_str());
    return 2;
  }
  // Lives until the program has returned, so its destructor goes back only then. An empty folder
  // changes nothing.
  const InRunFolder inFolder(place.folder);
  if (!inFolder.ok()) {
    std::fprintf(stderr, "vortanex: %s\n", inFolder.error().c_str());
    return 2;
  }
  return program(place.args);
}

std::string currentFolder() {
  std::string folder(256, '\0');
  for (;;) {
    // c_str() drops the unused zeros behind the path. ERANGE means the buffer was too short, so it
    // doubles from 256 up to 2 MiB before giving up.
    if (::getcwd(folder.data(), folder.size())) return folder.c_str();
    if (errno != ERANGE || folder.size() > (1u << 20)) return "";
    folder.resize(folder.size() * 2);
  }
}

InRunFolder::InRunFolder(const std::string& folder) {
  // back_ stays empty, so ok() is true and the destructor does nothing.
  if (folder.empty()) return;
  back_ = currentFolder();
  if (back_.empty()) {
    error_ = "cannot tell the folder the run was started in";
  } else if (::chdir(folder.c_str()) != 0) {
    error_ = "cannot work in the folder " + escapedText(folder) + ": " + std::strerror(errno);
    // The folder was never left, so the destructor has nowhere to return to.
    back_.clear();
  }
}

InRunFolder::~InRunFolder() {
  if (!back_.empty() && ::chdir(back_.c_str()) != 0) {
    // The folder the run was started in is gone: the next run finds out for itself.
  }
}

}  // namespace vx
