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
  // The create loop records into movieName, which the end of the run saves (a new movie named at
  // the start); in any other create loop the orders go to no file unless F10 saves them.
  bool savesRecording = false;
  bool created = false;  // the create loop ran in this run
  Text movieSaved;       // the path the end of the run saved the recording to ("" for none)
  // The text screen the program shows over its picture ("program-mode screen", "save menu",
  // "order list", "mouse setup"), nullptr while none is.
  const char* screen = nullptr;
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

// Names the text screen on show while it lives, and the screen it covered again after it.
class ScreenOnShow {
 public:
  explicit ScreenOnShow(const char* name) : covered_(programStatus().screen) {
    programStatus().screen = name;
  }
  ~ScreenOnShow() { programStatus().screen = covered_; }
  ScreenOnShow(const ScreenOnShow&) = delete;
  ScreenOnShow& operator=(const ScreenOnShow&) = delete;

 private:
  const char* covered_;
};

inline constexpr const char* bufferFullNote = "movie buffer full - orders are not recorded";

}  // namespace vx
