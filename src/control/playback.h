// playback.h -- movie playback with the restart and substitute-create control codes.
#pragma once

namespace vx {

void playMovie();
// Reads at most one waiting character and acts on it (ESC, 59, 68, Enter).
void pollPlaybackKeys();

}  // namespace vx
