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
  const uint32_t* frameCounter = theMachine.frameCounter;
  theMachine = Machine{};
  theMachine.backend = backend;
  theMachine.frameCounter = frameCounter;
}

void setBackend(Backend* backend) {
  theMachine.backend = backend;
}

}  // namespace vx
