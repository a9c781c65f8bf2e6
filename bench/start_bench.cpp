// start_bench.cpp -- what a headless run's start costs: the built program (VX_BINARY) run as a
// child process on a script of one key (Esc, which ends the run at the program's first look at
// the keyboard), timed from the fork to the child's end, with the count of shared objects its
// dynamic loader loaded (LD_DEBUG=files, counted once before the timing).
// --other=PATH[,PATH...]: the same run of other builds' programs beside it, each a case named
// by its path (scripts/start-cost passes the VX_HEADLESS build's); with
// --benchmark_enable_random_interleaving the cases take turns.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench_flags.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

fs::path workDir;  // the script, and the loader's logs

// Runs program --headless --script esc.txt in workDir with its output to /dev/null and extra
// in its environment; true when it ended with exit code 0.
bool runOnce(const std::string& program, const std::vector<std::string>& extra = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(workDir.c_str()) != 0 || !freopen("/dev/null", "w", stdout) ||
        !freopen("/dev/null", "w", stderr)) {
      _exit(127);
    }
    for (const std::string& e : extra) putenv(const_cast<char*>(e.c_str()));
    std::string p = program, a1 = "--headless", a2 = "--script", a3 = "esc.txt";
    char* argv[] = {p.data(), a1.data(), a2.data(), a3.data(), nullptr};
    execv(program.c_str(), argv);
    _exit(127);
  }
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The shared objects the loader initialised for a run of program: its "calling init" lines.
int sharedObjects(const std::string& program) {
  const fs::path log = workDir / "loader";
  if (!runOnce(program, {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + log.string()})) return -1;
  std::set<std::string> objects;
  for (const auto& entry : fs::directory_iterator(workDir)) {
    if (!entry.path().filename().string().starts_with("loader.")) continue;
    std::ifstream in(entry.path());
    const std::string mark = "calling init: ";
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find(mark);
      if (at != std::string::npos) objects.insert(line.substr(at + mark.size()));
    }
    fs::remove(entry.path());
  }
  return static_cast<int>(objects.size());
}

void headlessStart(benchmark::State& st, const std::string& program) {
  const int objects = sharedObjects(program);
  if (objects < 0) st.SkipWithError("the run failed");
  for (auto _ : st) {
    if (!runOnce(program)) st.SkipWithError("the run failed");
  }
  st.counters["shared_objects"] = objects;
}

double least(const std::vector<double>& v) {
  return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

}  // namespace
}  // namespace vx

int main(int argc, char** argv) {
  std::vector<std::string> programs = {VX_BINARY};
  std::string others = vx::takeTextFlag(argc, argv, "other", "");
  for (size_t at = 0; !others.empty(); others.erase(0, at == std::string::npos ? at : at + 1)) {
    at = others.find(',');
    programs.push_back(others.substr(0, at));
  }
  vx::workDir = vx::fs::temp_directory_path() / ("vx_start_bench_" + std::to_string(getpid()));
  vx::fs::create_directories(vx::workDir);
  std::ofstream(vx::workDir / "esc.txt") << "key Esc\n";
  for (size_t i = 0; i < programs.size(); ++i) {
    const std::string name = i == 0 ? "headlessStart" : "headlessStart/" + programs[i];
    benchmark::RegisterBenchmark(
        name.c_str(),
        [program = programs[i]](benchmark::State& st) { vx::headlessStart(st, program); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->ComputeStatistics("least", vx::least);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vx::fs::remove_all(vx::workDir);
  return 0;
}
