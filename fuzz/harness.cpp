// harness.cpp -- the shared run of the program for the fuzz harnesses.
#include "harness.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "control/startup.h"
#include "core/program_status.h"
#include "host/headless.h"
#include "host/script.h"
#include "pc/heap.h"
#include "pc/machine.h"
#include "state/state.h"
#include "temp_directory.h"

namespace vx::fuzz {

namespace fs = std::filesystem;

std::string ByteReader::take(size_t n) {
  const size_t count = std::min(n, size_ - pos_);
  std::string bytes(reinterpret_cast<const char*>(data_ + pos_), count);
  pos_ += count;
  return bytes;
}

namespace {

// Every key the program gives a meaning to somewhere: the order keys of the create loop, the
// keys of playback and of the text screens, and letters, digits and dots to type names and
// numbers with.
constexpr std::string_view keyNames[] = {
    "Enter", "Esc",   "Space", "Backspace", "Tab", "F1",    "F2",    "F3",    "F4",    "F5",
    "F6",    "F7",    "F8",    "F9",        "F10", "Up",    "Down",  "Left",  "Right", "PgUp",
    "PgDn",  "Home",  "End",   "Ins",       "Del", "Alt+1", "Alt+2", "Alt+3", "Alt+4", "Alt+5",
    "Alt+6", "Alt+7", "Alt+8", "Alt+9",     "+",   "-",     "q",     "w",     "p",     "k",
    "r",     "f",     "a",     "m",         "v",   "d",     "x",     "y",     "X",     "Y",
    "j",     "J",     "g",     "i",         "h",   "e",     "t",     ":",     "c",     "s",
    "l",     "n",     "'",     "#",         "A",   "Q",     "W",     "E",     "R",     "Z",
    "L",     "U",     "G",     "F",         "S",   "B",     "D",     "0",     "1",     "2",
    "3",     "4",     "5",     "6",         "7",   "8",     "9",     "?",     "*",     ">",
    "<",     "=",     ".",     "z",         ";",   "H",     "P",     "K",     "M",     "C",
    "N",     "O",     "T",     "V",         "b",   "o",     "u",     "Enter", "Esc",   "Enter",
    "Down",  "Up"};

}  // namespace

std::string scriptFromBytes(ByteReader& in, ScriptBudget budget) {
  std::string script;
  while (!in.empty() && budget.keys > 0) {
    const uint8_t b = in.next();
    if (b < 0xC0) {
      script += "key ";
      script += keyNames[b % std::size(keyNames)];
      script += '\n';
      --budget.keys;
    } else if (b < 0xD8) {
      const int n = std::min((b & 7) + 1, budget.frames);
      if (n <= 0) continue;
      script += "frames " + std::to_string(n) + '\n';
      budget.frames -= n;
    } else if (b < 0xF0) {
      const auto dx = static_cast<int8_t>(in.next());
      const auto dy = static_cast<int8_t>(in.next());
      script += "mouse " + std::to_string(dx) + ' ' + std::to_string(dy) + '\n';
    } else {
      static constexpr std::array<std::string_view, 8> sets = {"none", "L",  "R",  "LR",
                                                               "M",    "LM", "RM", "LRM"};
      script += "buttons ";
      script += sets[b & 7];
      script += '\n';
    }
  }
  return script;
}

namespace {

// The run directory, made on first use and removed when the process ends; the working
// directory from then on, so every file the program writes lands in it. Memory-backed where the
// machine has /dev/shm, else in /tmp.
std::string runDirectoryPath;

void removeRunDirectory() {
  std::error_code ignored;
  fs::remove_all(runDirectoryPath, ignored);
}

const fs::path& runDirectory() {
  static const fs::path dir = [] {
    runDirectoryPath = testing::makeTempDirectory("/dev/shm/vx-fuzz-");
    if (runDirectoryPath.empty()) runDirectoryPath = testing::makeTempDirectory("/tmp/vx-fuzz-");
    if (runDirectoryPath.empty() || chdir(runDirectoryPath.c_str()) != 0) {
      std::perror("vx fuzz: run directory");
      std::abort();
    }
    std::atexit(removeRunDirectory);
    return fs::path(runDirectoryPath);
  }();
  return dir;
}

// Keeps a run inside its budget: a loop that looks at the keyboard again and again without
// computing a frame (a movie that restarts without frames) would wait forever for a pending
// `frames` item. After that many looks without a new frame the input counts as over, as when
// the window is closed.
class BudgetBackend final : public Backend {
 public:
  explicit BudgetBackend(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}
  void keyboardLook(bool wait) override {
    const uint32_t frames = programStatus().images();
    if (frames != lastFrames_) {
      lastFrames_ = frames;
      idleLooks_ = 0;
    }
    if (++idleLooks_ > maxIdleLooks) {
      machine().closed = true;
      return;
    }
    inner_->keyboardLook(wait);
  }
  void keyConsumed() override { inner_->keyConsumed(); }
  void frameShown() override { inner_->frameShown(); }
  bool inRetrace() override { return inner_->inRetrace(); }
  void programEnded() override { inner_->programEnded(); }

 private:
  static constexpr int maxIdleLooks = 4000;
  std::unique_ptr<Backend> inner_;
  uint32_t lastFrames_ = 0;
  int idleLooks_ = 0;
};

// Whether the file holds exactly these bytes.
bool holdsBytes(const fs::path& path, const std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  std::string found(bytes.size() + 1, '\0');
  in.read(found.data(), static_cast<std::streamsize>(found.size()));
  return in.gcount() == static_cast<std::streamsize>(bytes.size()) &&
         std::memcmp(found.data(), bytes.data(), bytes.size()) == 0;
}

}  // namespace

RunOutcome runProgram(const std::vector<std::string>& args, const std::string& script,
                      const std::vector<InputFile>& files) {
  // An input file the last run left as it was stays; everything else goes, and the missing or
  // changed input files are written anew.
  const fs::path& dir = runDirectory();
  std::vector<bool> kept(files.size(), false);
  std::vector<fs::directory_entry> entries(fs::directory_iterator(dir), {});
  for (const fs::directory_entry& entry : entries) {
    bool keep = false;
    for (size_t i = 0; i < files.size() && !keep; ++i) {
      keep = !kept[i] && entry.path().filename() == files[i].name && entry.is_regular_file() &&
             holdsBytes(entry.path(), files[i].bytes);
      kept[i] = keep;
    }
    if (!keep) fs::remove_all(entry);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (!kept[i]) std::ofstream(dir / files[i].name, std::ios::binary) << files[i].bytes;
  }
  ScriptParseResult parsed = parseScript(script);
  if (parsed.errorLine != 0) {
    std::fprintf(stderr, "vx fuzz: built a bad script, line %d: %s\n%s", parsed.errorLine,
                 parsed.error.c_str(), script.c_str());
    std::abort();
  }
  // The runner counts frames from the counter's value when it is made: start it from a fresh
  // state, as the program's own start does.
  resetState();
  resetMachine();
  auto backend = std::make_unique<BudgetBackend>(makeHeadlessBackend(std::move(parsed)));
  setBackend(backend.get());
  heapSetSize(defaultHeapBytes);

  RunOutcome outcome;
  outcome.exitCode = programMain(args);
  backend->programEnded();
  outcome.frames = programStatus().images();
  setBackend(nullptr);

  if (heapBlocksInUse() != 0) {
    std::fprintf(stderr, "vx fuzz: %zu heap blocks still in use after the run\n",
                 heapBlocksInUse());
    std::abort();
  }
  if (outcome.exitCode != 0 && outcome.exitCode != 1 && outcome.exitCode != 2) {
    std::fprintf(stderr, "vx fuzz: exit code %d\n", outcome.exitCode);
    std::abort();
  }
  return outcome;
}

std::vector<uint8_t> screenAtEnd() {
  const Machine& m = machine();
  const auto* cells = reinterpret_cast<const uint8_t*>(m.cells.data());
  std::vector<uint8_t> screen(m.frameBuffer.begin(), m.frameBuffer.end());
  screen.insert(screen.end(), m.dac.begin(), m.dac.end());
  screen.insert(screen.end(), cells, cells + m.cells.size() * sizeof(Cell));
  return screen;
}

}  // namespace vx::fuzz
