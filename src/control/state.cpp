// state.cpp -- the one instance of the global state.
#include "control/state.h"

namespace vx {

State state;

void resetState() { state = State{}; }

}  // namespace vx
