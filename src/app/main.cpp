// main.cpp -- the host program: takes the "--" options off the command line, chooses the
// backend (window, headless, or an export), runs the program and prints the final text screen.
// A headless build (VX_HEADLESS) has no window and no exports.
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>

#include "control/startup.h"
#include "core/command_line.h"
#if !defined(VX_HEADLESS)
#include "export/export_module.h"
#endif
#include "host/headless.h"
#include "host/host_options.h"
#include "host/host_start.h"
#include "host/script.h"
#include "host/script_file.h"
#include "pc/heap.h"
#include "pc/screen.h"
#include "state/state.h"
#if !defined(VX_HEADLESS)
#include "window/window_backend.h"
#endif

namespace {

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

  vx::Script script;
  if (options.scriptPath) {
    std::string error;
    std::optional<vx::Script> loaded = vx::loadScript(*options.scriptPath, error);
    if (!loaded) {
      std::cerr << "vortanex: " << error << '\n';
      return 2;
    }
    script = std::move(*loaded);
  }

  if (options.heapBytes != 0) vx::heapSetSize(options.heapBytes);

  std::unique_ptr<vx::Backend> backend;
  // The window outlives a run: a file dropped onto it names the next.
  std::function<std::optional<std::vector<std::string>>()> nextRun = [] {
    return std::optional<std::vector<std::string>>();
  };
  if (options.headless || onlyPrintsHelp(options.programArgs)) {
    backend = vx::makeHeadlessBackend(std::move(script));
  } else {
#if defined(VX_HEADLESS)
    std::cerr << "vortanex: this build has no window; run it with --headless\n";
    return 2;
#else
    std::unique_ptr<vx::WindowHost> opened =
        vx::makeWindowBackend(options, std::move(script), options.scriptPath.has_value());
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
