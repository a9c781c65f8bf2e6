// window_start_test.cpp -- how a window run starts, or refuses to, seen as whole runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "run_support.h"

namespace vx::e2e {
namespace {

// A display number with no X server behind it.
std::string displayWithoutServer() {
  for (int n = 90;; ++n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    struct stat info {};
    if (stat(socket.c_str(), &info) != 0 && stat(lock.c_str(), &info) != 0) {
      return ":" + std::to_string(n);
    }
  }
}

// Without a display the window run ends at once with a message naming the ways that need none,
// exit code 1, and nothing recorded.
TEST(WindowStartTest, NoDisplayEndsAtOnceNamingTheRunsWithoutOne) {
  const std::string noServer = displayWithoutServer();
  const struct {
    const char* name;
    const char* display;  // nullptr: DISPLAY is not set
    const char* says;
  } cases[] = {
      {"DISPLAY not set", nullptr, "DISPLAY is not set"},
      {"DISPLAY without a server", noServer.c_str(), noServer.c_str()},
  };
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  for (const auto& c : cases) {
    if (c.display) {
      setenv("DISPLAY", c.display, 1);
    } else {
      unsetenv("DISPLAY");
    }
    TempDir dir;
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = runProgram(dir, {"new.mov"});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err;
    // A guard against waiting for a display that never comes, not a measure of speed: a loaded
    // machine takes well over a second to start a sanitizer build.
    EXPECT_LT(took, std::chrono::seconds(30)) << c.name;
    EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find("--headless --script"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--export"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(listDirectory(dir.path()), std::vector<std::string>{}) << c.name;
  }
}

// A word after --aspect is its mode: one that is no mode is refused before anything starts,
// and is not taken as a movie name.
TEST(WindowStartTest, AnUnknownAspectIsRefused) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  for (const char* mode : {"wide", "new.mov", "16:9"}) {
    TempDir dir;
    const RunResult r = runProgram(dir, {"--aspect", mode});
    EXPECT_EQ(r.exitCode, 2) << mode;
    EXPECT_EQ(r.err, "vortanex: bad value for --aspect: '" + std::string(mode) +
                         "' (4:3, square, stretch)\n");
    EXPECT_EQ(listDirectory(dir.path()), std::vector<std::string>{}) << mode;
  }
}

}  // namespace
}  // namespace vx::e2e
