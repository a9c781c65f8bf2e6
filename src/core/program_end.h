// program_end.h -- the end of the program from anywhere (a quit at a prompt, the help screen, a
// failed memory check, a script error): thrown, it unwinds to the program's entry and carries the
// exit code there, so that every cleanup on the way runs.
#pragma once

namespace vx {

struct ProgramEnd {
  int exitCode;
};

}  // namespace vx
