// golden_support.cpp -- a backend that hashes each frame as it is shown, around the headless one.
#include "golden_support.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <sstream>

#include "control/startup.h"
#include "fnv1a.h"
#include "host/headless.h"
#include "host/script.h"
#include "pc/heap.h"
#include "pc/machine.h"
#include "state/state.h"

namespace vx::golden {

namespace {

// Runs the program in-process and turns each shown frame into a numbered hash, which can be
// thinned and written to or read from text. The backend here wraps the headless one: calls pass
// straight through, except that a shown frame is hashed first.
class HashingBackend final : public Backend {
 public:
  explicit HashingBackend(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}
  void keyboardLook(bool wait) override { inner_->keyboardLook(wait); }
  void keyConsumed() override { inner_->keyConsumed(); }
  bool inRetrace() override { return inner_->inRetrace(); }
  void programEnded() override { inner_->programEnded(); }
  void frameShown() override {
    // The number is taken before the push, so the first frame is 1, and the hash is taken before
    // the inner backend acts on the frame.
    hashes.push_back({static_cast<uint32_t>(hashes.size() + 1), frameHash(machine())});
    inner_->frameShown();
  }
  std::vector<FrameHash> hashes;

 private:
  std::unique_ptr<Backend> inner_;
};

}  // namespace

uint64_t frameHash(const Machine& m) {
  // The inner call runs first and its result seeds the outer one; swapping them would change every
  // stored hash.
  return testing::fnv1a(m.dac.data(), m.dac.size(),
                        testing::fnv1a(m.frameBuffer.data(), m.frameBuffer.size()));
}

std::vector<FrameHash> runHashingFrames(const std::string& dir,
                                        const std::vector<std::string>& args,
                                        const std::string& script, int* exitCode) {
  ScriptParseResult parsed = parseScript(script);
  // A failed run returns an empty list and leaves exitCode untouched.
  if (parsed.errorLine != 0) return {};
  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(dir.c_str()) != 0) return {};
  resetState();
  resetMachine();
  heapSetSize(defaultHeapBytes);
  HashingBackend backend(makeHeadlessBackend(std::move(parsed)));
  setBackend(&backend);
  const int code = programMain(args);
  backend.programEnded();
  // The backend is a local object, so its registered pointer must be cleared before returning.
  setBackend(nullptr);
  if (chdir(previous) != 0) return {};
  if (exitCode) *exitCode = code;
  return backend.hashes;
}

std::vector<FrameHash> everyNthAndLast(const std::vector<FrameHash>& all, uint32_t n) {
  std::vector<FrameHash> kept;
  for (const FrameHash& f : all) {
    // Relies on frames numbered 1 to size, and n must not be 0: ten frames with n = 4 keep 4, 8
    // and 10.
    if (f.frame % n == 0 || f.frame == all.size()) kept.push_back(f);
  }
  return kept;
}

std::string formatHashes(const std::vector<FrameHash>& hashes) {
  std::string text = "# frame, FNV-1a of the frame buffer and the DAC after the frame was shown\n";
  char line[64];
  for (const FrameHash& f : hashes) {
    std::snprintf(line, sizeof line, "%" PRIu32 " %016" PRIx64 "\n", f.frame, f.hash);
    text += line;
  }
  return text;
}

bool parseHashes(const std::string& text, std::vector<FrameHash>& hashes) {
  std::istringstream in(text);
  std::string line;
  hashes.clear();
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    FrameHash f;
    // On a malformed line, the entries parsed before it stay in hashes.
    if (std::sscanf(line.c_str(), "%" SCNu32 " %" SCNx64, &f.frame, &f.hash) != 2) return false;
    hashes.push_back(f);
  }
  return true;
}

}  // namespace vx::golden
