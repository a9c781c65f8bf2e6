// state.cpp -- the one instance of the global state.
#include "state/state.h"

namespace vx {

State state;

}  // namespace vx
