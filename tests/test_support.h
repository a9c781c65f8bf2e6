// test_support.h -- a fresh program state and emulated machine per test, with the headless
// backend working a script, and small readers of the text screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "pc/machine.h"

namespace vx::testing {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Installs a headless backend on this script (docs/scripts.md's format); fails the test on a
  // malformed script.
  void useScript(std::string_view scriptText);
  // Allocates the three standard planes (zeroed) as a start would.
  void allocatePlanes();
  // Row y (1..25) of the text screen as code page 437 bytes, 80 characters.
  std::string rowText(int y) const;
  uint8_t attrAt(int x, int y) const;

  std::unique_ptr<Backend> backend_;
};

}  // namespace vx::testing
