// main.cpp -- the host program: takes the "--" options off the command line, chooses the
// backend (window, headless, or an export), runs the program and prints the final text screen.
// A headless build (VX_HEADLESS) has no window and no exports.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

#include "control/startup.h"
#include "core/command_line.h"
#if !defined(VX_HEADLESS)
#include "export/export_module.h"
#endif
#include "host/headless.h"
#include "host/host_options.h"
#include "host/host_start.h"
#include "host/script.h"
#include "pc/heap.h"
#include "pc/screen.h"
#include "state/state.h"
#if !defined(VX_HEADLESS)
#include "window/window_backend.h"
#endif

namespace {

// The whole script file; "" with why set when it cannot be read (a directory reads as nothing,
// so it is refused like a missing file).
bool readScript(const std::string& path, std::string& text, std::string& why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    why = "is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  if (!in || !(content << in.rdbuf()) || in.bad()) {
    why = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  text = content.str();
  return true;
}

// The help screen shows text and ends: no window flashes up for it.
bool onlyPrintsHelp(const std::vector<std::string>& programArgs) {
  if (programArgs.size() < 2) return false;
  return vx::startKindOf(vx::heldArgument(programArgs[1]),
                         vx::heldArgumentCount(static_cast<int>(programArgs.size()) - 1)) ==
         vx::StartKind::helpScreen;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> argvList(argv, argv + argc);
  const vx::HostOptionsResult parsed = vx::parseHostOptions(argvList);
  if (!parsed.error.empty()) {
    std::cerr << parsed.error << '\n';
    return 2;
  }
  vx::HostOptions options = parsed.options;
  if (options.help) {
#if defined(VX_HEADLESS)
    std::cout << vx::hostHelpText(false);
#else
    std::cout << vx::hostHelpText(true);
#endif
    return 0;
  }
  if (options.version) {
    std::cout << "vortanex " VX_VERSION "\n";
    return 0;
  }
  if (const std::optional<int> end = vx::prepareHostStart(options)) return *end;

  if (options.exportPath) {
#if defined(VX_HEADLESS)
    std::cerr << "vortanex: this build has no exports\n";
    return 2;
#else
    const vx::ExportModule* module = vx::loadExportModule();
    if (module == nullptr) return 2;
    if (options.heapBytes != 0) vx::heapSetSize(options.heapBytes);
    return module->runExport(options, vx::programMain);
#endif
  }

  std::vector<vx::ScriptItem> items;
  if (options.scriptPath) {
    std::string text;
    std::string why;
    if (!readScript(*options.scriptPath, text, why)) {
      std::cerr << "vortanex: cannot read script " << *options.scriptPath << ": " << why << '\n';
      return 2;
    }
    vx::ScriptParseResult script = vx::parseScript(text);
    if (script.errorLine != 0) {
      std::cerr << "vortanex: " << *options.scriptPath << " line " << script.errorLine << ": "
                << script.error << '\n';
      return 2;
    }
    items = std::move(script.items);
  }

  if (options.heapBytes != 0) vx::heapSetSize(options.heapBytes);

  std::unique_ptr<vx::Backend> backend;
  // The window outlives a run: a file dropped onto it names the next.
  std::function<std::optional<std::vector<std::string>>()> nextRun = [] {
    return std::optional<std::vector<std::string>>();
  };
  if (options.headless || onlyPrintsHelp(options.programArgs)) {
    backend = vx::makeHeadlessBackend(std::move(items));
  } else {
#if defined(VX_HEADLESS)
    std::cerr << "vortanex: this build has no window; run it with --headless\n";
    return 2;
#else
    std::unique_ptr<vx::WindowHost> opened =
        vx::makeWindowBackend(options, std::move(items), options.scriptPath.has_value());
    if (!opened) return 1;
    nextRun = [window = opened.get()] { return window->nextRun(); };
    backend = std::move(opened);
#endif
  }
  vx::setBackend(backend.get());

  // One run, and in the window one more for each file dropped onto it.
  std::vector<std::string> args = options.programArgs;
  int exitCode = 0;
  for (;;) {
    exitCode = vx::programMain(args);
    backend->programEnded();
    std::cout << vx::finalTextScreen() << std::flush;
    std::optional<std::vector<std::string>> next = nextRun();
    if (!next) break;
    args = std::move(*next);
    vx::resetMachine();
  }
  vx::setBackend(nullptr);
  return exitCode;
}
