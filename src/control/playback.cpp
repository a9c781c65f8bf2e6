// scaffold: replaced by the real implementation
#include "control/playback.h"
#include <type_traits>

namespace vx {

void playMovie() {}  // TODO: scaffold
void pollPlaybackKeys() {}  // TODO: scaffold

}  // namespace vx
