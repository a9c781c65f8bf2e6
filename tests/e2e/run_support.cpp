// run_support.cpp -- a child process per run, its output collected through files.
#include "run_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vx::e2e {

namespace fs = std::filesystem;

TempDir::TempDir() : TempDirectory("/tmp/vx-e2e-") {
  if (path().empty()) throw std::runtime_error("no temporary directory could be made");
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  writeAt(file(name), bytes);
}

void TempDir::writeAt(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // a run starts. Earlier content is replaced.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string TempDir::read(const std::string& name) const {
  return readAt(file(name));
}

std::string TempDir::readAt(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, the same as an empty file; exists()
  // tells the two apart.
  return {std::istreambuf_iterator<char>(in), {}};
}

bool TempDir::exists(const std::string& name) const {
  return fs::exists(file(name));
}

namespace {

constexpr unsigned runTimeLimitSeconds = 300;

// Starts the run; during(pid) is called while it runs, then the run is waited for.
RunResult runChild(const TempDir& dir, const std::vector<std::string>& args,
                   const std::function<void(pid_t)>& during, std::string binary = VX_BINARY) {
  // Names of their own, so that runs at the same time in one directory keep their outputs apart.
  static int runs = 0;
  const std::string tag = std::to_string(++runs);
  const std::string outPath = dir.file(".stdout-" + tag);
  const std::string errPath = dir.file(".stderr-" + tag);
  const pid_t pid = fork();
  if (pid == 0) {
    // Set in the child because fork() does not pass on a pending alarm, while execv() keeps it, so
    // the limit holds for the program itself.
    alarm(runTimeLimitSeconds);
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    // Output goes to files, not pipes, so the parent can wait without draining anything and the
    // child never blocks on a full pipe.
    if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr)) {
      _exit(127);
    }
    std::vector<char*> argv;
    argv.push_back(binary.data());
    // execv() wants writable char pointers and args is const; the copy is not resized once
    // pointers into it are taken.
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached only if execv() fails. _exit() skips the exit handlers and stdio buffers inherited
    // from the test process.
    _exit(127);
  }
  if (during) during(pid);
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  // A signal's number is added to 128: SIGALRM, 14, gives 142.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = dir.read(".stdout-" + tag);
  result.err = dir.read(".stderr-" + tag);
  fs::remove(outPath);
  fs::remove(errPath);
  return result;
}

}  // namespace

RunResult runProgram(const TempDir& dir, const std::vector<std::string>& args,
                     const std::string& script) {
  // An empty script leaves a script.txt already in dir alone, which runHeadless relies on.
  if (!script.empty()) dir.write("script.txt", script);
  return runChild(dir, args, nullptr);
}

RunResult runProgramAt(const std::string& binary, const TempDir& dir,
                       const std::vector<std::string>& args) {
  return runChild(dir, args, nullptr, binary);
}

RunResult runProgramAndSignal(const TempDir& dir, const std::vector<std::string>& args,
                              const std::function<bool()>& ready, int signal) {
  return runChild(dir, args, [&](pid_t pid) {
    // Polls without reaping, so runChild collects the status afterwards.
    for (;;) {
      siginfo_t info{};
      // With WNOHANG, si_pid stays 0 while the child runs. If the run ends before ready() holds,
      // no signal is sent and its own exit code is reported.
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
          info.si_pid != 0) {
        return;
      }
      if (ready()) {
        // The child is not reaped yet, so pid cannot have passed to another process even if the
        // run has just ended.
        kill(pid, signal);
        return;
      }
      usleep(5000);
    }
  });
}

RunResult runProgramWhile(const TempDir& dir, const std::vector<std::string>& args,
                          const std::function<void()>& during) {
  return runChild(dir, args, [&](pid_t) { during(); });
}

std::vector<std::string> listDirectory(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(".stdout-") && !name.starts_with(".stderr-")) names.push_back(name);
  }
  // Directory order is unspecified; sorting by bytes puts VTX0003.MOV before vtx0001.mov.
  std::sort(names.begin(), names.end());
  return names;
}

RunResult runHeadless(const TempDir& dir, const std::string& script,
                      const std::vector<std::string>& programArgs) {
  std::vector<std::string> args{"--headless", "--script", "script.txt"};
  args.insert(args.end(), programArgs.begin(), programArgs.end());
  // Written here so that even an empty script exists as a file for --script.
  dir.write("script.txt", script);
  RunResult r = runProgram(dir, args);
  fs::remove(dir.file("script.txt"));
  return r;
}

}  // namespace vx::e2e
