// machine.cpp -- the one emulated PC.
#include "pc/machine.h"

namespace vx {

namespace {
Machine theMachine;
}

Machine& machine() {
  return theMachine;
}

void resetMachine() {
  Backend* backend = theMachine.backend;
  theMachine = Machine{};
  theMachine.backend = backend;
}

void setBackend(Backend* backend) {
  theMachine.backend = backend;
}

}  // namespace vx
