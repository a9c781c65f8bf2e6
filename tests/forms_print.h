// forms_print.h -- the form of a parameterised case printed by name, so that test names stay
// the same from run to run.
#pragma once

#include <ostream>

#include "core/simd.h"

namespace vx {

inline void PrintTo(Form f, std::ostream* os) {
  *os << formName(f);
}
inline void PrintTo(FormVariant f, std::ostream* os) {
  *os << formName(f);
}

}  // namespace vx
