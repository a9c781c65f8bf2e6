// playback.h -- movie playback with the restart and substitute-create control codes.
#pragma once

namespace vx {

void playMovie();
// Reads at most one waiting character and acts on it (its playback binding).
void pollPlaybackKeys();

}  // namespace vx
