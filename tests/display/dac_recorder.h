// dac_recorder.h -- a test backend whose vertical retrace begins on every second look at the
// status port, recording what the DAC held at the start of each retrace.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace vx::testing {

class DacRecorder : public Backend {
 public:
  void keyboardLook(bool) override { machine().closed = true; }
  bool inRetrace() override {
    inRetrace_ = !inRetrace_;
    if (inRetrace_) dacAtRetrace.push_back(machine().dac);
    return inRetrace_;
  }
  // One entry per retrace start: the DAC as the previous load left it.
  std::vector<std::array<uint8_t, 768>> dacAtRetrace;

 private:
  bool inRetrace_ = true;  // so the first look sees no retrace and the second one its start
};

}  // namespace vx::testing
