// test_support.cpp -- the per-test program and machine set-up.
#include "test_support.h"

#include "control/startup.h"
#include "core/program_status.h"
#include "host/headless.h"
#include "pc/console.h"
#include "pc/heap.h"
#include "state/state.h"

namespace vx::testing {

// Gives each test a reset state and machine and takes them down again. The reset precedes the
// status link to the image counter and the empty script's backend. Planes are allocated only on
// request, and TearDown() frees those that exist.
void ProgramTest::SetUp() {
  setBackend(nullptr);
  resetState();
  resetMachine();
  programStatus() = ProgramStatus{};
  programStatus().computedImages = &state.computedImages;
  useScript("");
}

void ProgramTest::TearDown() {
  for (PlanePtr* p : {&state.workPlane, &state.scratchPlane, &state.startPlane}) {
    // Planes are optional, so null ones are skipped.
    if (*p) heapFree(*p);
    *p = nullptr;
  }
  for (auto& x : state.xPlanes) {
    if (x) heapFree(x);
    x = nullptr;
  }
  setBackend(nullptr);
  backend_.reset();
}

void ProgramTest::useScript(std::string_view scriptText) {
  ScriptParseResult parsed = parseScript(scriptText);
  ASSERT_EQ(parsed.errorLine, 0) << parsed.error;
  // Detaches the old backend before the assignment destroys it, or the machine would keep a
  // dangling pointer.
  setBackend(nullptr);
  backend_ = makeHeadlessBackend(std::move(parsed));
  setBackend(backend_.get());
}

void ProgramTest::allocatePlanes() {
  for (PlanePtr* p : {&state.workPlane, &state.scratchPlane, &state.startPlane}) {
    // A repeated call keeps existing planes and only clears them.
    if (!*p) *p = heapAllocate(planeSize);
    ASSERT_NE(*p, nullptr);
    std::fill(*p, *p + planeSize, uint8_t{0});
  }
}

std::string ProgramTest::rowText(int y) const {
  std::string row;
  for (int x = 1; x <= textColumns; ++x) row.push_back(static_cast<char>(cellCharacter(x, y)));
  return row;
}

uint8_t ProgramTest::attrAt(int x, int y) const {
  return cellAttribute(x, y);
}

}  // namespace vx::testing
