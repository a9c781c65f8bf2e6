// export_memory_bench.cpp -- the peak memory of the largest export each kind of output accepts:
// the built program run as a child process on a 120-frame movie over the big window (plasmas and
// a palette fade), at the largest --export-scale its limits allow, with and without --aspect.
// Reports the child's peak resident set (MB) and the picture's size; the limits in
// src/export/export_request.cpp keep every figure under 1000 MB. --scale=N: at most scale N (a
// smoke run in the tests). Then WebP exports of the show (--attract 7) of 1, 2, 4 and 8 minutes,
// whose peak does not grow with the length: each fails over showWebpBoundMb (docs/exports.md) in
// a build without sanitizers. --minutes=N: at most N minutes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_flags.h"
#include "export/export_run.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

int largestScale = 1 << 20;  // --scale=N
int longestMinutes = 8;      // --minutes=N

// The peak of a WebP export of the show at 320 x 200, whatever its length (docs/exports.md).
constexpr double showWebpBoundMb = 100;

// The child's peak resident set in kB, or -1 when it failed.
long runExport(const fs::path& dir, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The run's own temporary folders (the show's copies of its movies) inside dir too.
    if (chdir(dir.c_str()) != 0 || setenv("TMPDIR", dir.c_str(), 1) != 0 ||
        !freopen("/dev/null", "w", stderr)) {
      _exit(127);
    }
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    std::string binary = VX_BINARY;
    argv.push_back(binary.data());
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

void largestExport(benchmark::State& st, OutputKind kind, bool fourThree) {
  const fs::path dir = fs::temp_directory_path() / ("vx_memory_bench_" + std::to_string(getpid()));
  fs::create_directories(dir / "seq");
  // Big window, 40 frames of Increasing Plasma, 50 of Plasma1, a fade to Neon, 30 of Plasma2.
  std::ofstream(dir / "M.MOV", std::ios::binary) << std::string(
      "\x3f\x00\x0c\x28\x07\x32\x34\x1e"
      "\x08\x1e\x00",
      11);
  const char* out = kind == OutputKind::gif    ? "out.gif"
                    : kind == OutputKind::webp ? "out.webp"
                    : kind == OutputKind::mp4  ? "out.mp4"
                    : kind == OutputKind::mkv  ? "out.mkv"
                    : kind == OutputKind::png  ? "out.png"
                                               : "seq";
  const int scale = std::min(largestScale, largestExportScale(kind, fourThree));
  std::vector<std::string> args = {"--export", out};
  if (fourThree) args.push_back("--aspect");  // before another option: 4:3
  args.insert(args.end(), {"--export-scale", std::to_string(scale)});
  // A directory gets one picture per 70 Hz tick: a few of them show its peak.
  if (kind == OutputKind::pngDirectory) args.insert(args.end(), {"--export-frames", "6"});
  args.push_back("M.MOV");
  long peak = 0;
  for (auto _ : st) {
    fs::remove_all(dir / "seq");
    fs::create_directories(dir / "seq");
    peak = runExport(dir, args);
    if (peak < 0) st.SkipWithError("the export failed");
  }
  st.counters["scale"] = scale;
  // A .mkv of the plain picture stays 320 x 200 at 4:3 (the container holds the shape).
  const bool blocks = fourThree && !(kind == OutputKind::mkv && scale == 1);
  st.counters["width"] = 320.0 * (blocks ? 5 : 1) * scale;
  st.counters["height"] = 200.0 * (blocks ? 6 : 1) * scale;
  st.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  fs::remove_all(dir);
}

void BM_LargestWebp(benchmark::State& st) {
  largestExport(st, OutputKind::webp, false);
}
void BM_LargestWebpAspect(benchmark::State& st) {
  largestExport(st, OutputKind::webp, true);
}
void BM_LargestGif(benchmark::State& st) {
  largestExport(st, OutputKind::gif, false);
}
void BM_LargestGifAspect(benchmark::State& st) {
  largestExport(st, OutputKind::gif, true);
}
void BM_LargestMp4(benchmark::State& st) {
  largestExport(st, OutputKind::mp4, false);
}
void BM_LargestMp4Aspect(benchmark::State& st) {
  largestExport(st, OutputKind::mp4, true);
}
void BM_LargestMkv(benchmark::State& st) {
  largestExport(st, OutputKind::mkv, false);
}
void BM_LargestMkvAspect(benchmark::State& st) {
  largestExport(st, OutputKind::mkv, true);
}
void BM_LargestPng(benchmark::State& st) {
  largestExport(st, OutputKind::png, false);
}
void BM_LargestPngAspect(benchmark::State& st) {
  largestExport(st, OutputKind::png, true);
}
void BM_LargestPngDirectory(benchmark::State& st) {
  largestExport(st, OutputKind::pngDirectory, false);
}
void BM_LargestPngDirectoryAspect(benchmark::State& st) {
  largestExport(st, OutputKind::pngDirectory, true);
}

BENCHMARK(BM_LargestGif)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LargestGifAspect)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LargestWebp)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LargestWebpAspect)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LargestMp4)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LargestMp4Aspect)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LargestMkv)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LargestMkvAspect)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LargestPng)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LargestPngAspect)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LargestPngDirectory)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LargestPngDirectoryAspect)->Unit(benchmark::kSecond)->Iterations(1);

// N minutes of the show as a WebP: the writer keeps one frame, not the file.
void BM_ShowWebp(benchmark::State& st) {
  const fs::path dir = fs::temp_directory_path() / ("vx_memory_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const auto minutes = std::to_string(st.range(0));
  long peak = 0;
  for (auto _ : st) {
    peak = runExport(dir, {"--export", "show.webp", "--attract", "7", "--export-minutes", minutes});
    if (peak < 0) st.SkipWithError("the export failed");
  }
  st.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  std::error_code error;
  st.counters["file_MB"] = static_cast<double>(fs::file_size(dir / "show.webp", error)) / 1e6;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  if (static_cast<double>(peak) / 1024.0 > showWebpBoundMb)
    st.SkipWithError("over the bound of docs/exports.md");
#endif
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vx

int main(int argc, char** argv) {
  vx::largestScale = std::max(1, vx::takeFlag(argc, argv, "scale", vx::largestScale));
  vx::longestMinutes = std::max(1, vx::takeFlag(argc, argv, "minutes", vx::longestMinutes));
  for (int minutes = 1; minutes <= vx::longestMinutes; minutes *= 2) {
    benchmark::RegisterBenchmark("BM_ShowWebp", vx::BM_ShowWebp)
        ->ArgName("minutes")
        ->Arg(minutes)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
