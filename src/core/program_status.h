// program_status.h -- what the program tells the hosts that run it: the movie it works on and
// what it does with it. The window's title, an export and a web page read it; the program writes
// it as its state changes.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace vx {

struct ProgramStatus {
  Text movieName;           // the movie file named at the start ("" when none is)
  bool recording = false;   // the create loop records the orders into the movie buffer
  bool playing = false;     // playback runs the movie
  bool paused = false;      // the picture stands still until a key
  bool bufferFull = false;  // the movie buffer is full: orders are neither run nor recorded
  uint32_t passesOver = 0;  // passes of the movie playback has completed (restarts taken)
  uint32_t handOvers = 0;   // times playback handed the movie over to a substitute create
  // A file failure that the text screen shows only for a moment before the picture covers it
  // ("palette file NEON.PAL not read (Fehler 103)"), and how many there were: a host shows the
  // latest one where it can be seen.
  Text fileNote;
  uint32_t fileNotes = 0;
  // The program's count of computed images, which it keeps in its own state.
  const uint32_t* computedImages = nullptr;

  uint32_t images() const { return computedImages ? *computedImages : 0; }
};

// The one status of the running program.
inline ProgramStatus& programStatus() {
  static ProgramStatus status;
  return status;
}

inline constexpr const char* bufferFullNote = "movie buffer full - orders are not recorded";

}  // namespace vx
