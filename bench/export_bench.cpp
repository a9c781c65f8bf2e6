// export_bench.cpp -- a whole export of a 3000-frame movie over the big window: playback on the
// export clock into a GIF (cgif, one core), an MP4 (H.264 through libavcodec) and a Matroska
// file (lossless FFV1), next to the same playback into a sink that keeps nothing. Reports frames a
// second of the whole export, its speed against the 70 Hz real time, and the share of the time
// spent encoding. --frames=N: a movie of N frames instead (a smoke run in the tests).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_flags.h"
#include "control/startup.h"
#include "export/export_video.h"
#include "export_anim/export_gif.h"
#include "export_anim/export_timeline.h"
#include "pc/machine.h"
#include "state/state.h"

namespace vx {
namespace {

int movieFrames = 3000;

class NullSink final : public PictureSink {
 public:
  bool add(const Picture&, int64_t, int64_t) override { return true; }
  bool finish() override { return true; }
  void abort() override {}
};

// The big window, then Increasing Plasma, Plasma1, Circuit Board and Plasma Clouds in turn,
// 250 frames each (the last one the frames left).
std::string writeMovie(const std::filesystem::path& dir) {
  std::string bytes = {63, 0};
  const char codes[] = {12, 7, 9, 22};
  for (int i = 0, left = movieFrames; left > 0; ++i, left -= 250) {
    bytes += codes[i % 4];
    bytes += static_cast<char>(std::min(left, 250));
  }
  bytes += '\0';
  const std::string path = (dir / "BENCH.MOV").string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

enum class Kind { none, gif, mp4, mkv };

void exportMovie(benchmark::State& st, Kind kind) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vx_export_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string movie = writeMovie(dir);
  const char* const name = kind == Kind::mp4   ? "out.mp4"
                           : kind == Kind::mkv ? "out.mkv"
                                               : "out.gif";
  const std::string out = (dir / name).string();
  double encoding = 0.0;
  double wall = 0.0;
  uintmax_t bytes = 0;
  for (auto _ : st) {
    std::unique_ptr<PictureSink> sink;
    std::string error;
    if (kind == Kind::gif) {
      sink = std::make_unique<GifExport>(out, GifLayout{});
    } else if (kind == Kind::mp4) {
      sink = makeVideoExport(out, {VideoKind::h264, 70, 2, 2}, error);
    } else if (kind == Kind::mkv) {
      sink = makeVideoExport(out, {VideoKind::ffv1, 70, 1, 1}, error);
    } else {
      sink = std::make_unique<NullSink>();
    }
    if (!sink) {
      st.SkipWithError(error.c_str());
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    ExportLimits limits;
    limits.status = &programStatus();
    ExportBackend backend(70, *sink, limits);
    resetMachine();
    setBackend(&backend);
    programMain({"vortanex", movie});
    backend.stop();
    setBackend(nullptr);
    if (!sink->finish()) st.SkipWithError("the export failed");
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    encoding += sink->encodingSeconds();
    if (backend.framesShown() != static_cast<uint32_t>(movieFrames))
      st.SkipWithError("the movie did not run through");
    if (kind != Kind::none) bytes = std::filesystem::file_size(out);
  }
  const double frames = static_cast<double>(st.iterations()) * movieFrames;
  st.counters["frames_per_s"] = frames / wall;
  st.counters["x_real_time"] = frames / wall / 70.0;
  st.counters["encoding_share"] = wall > 0 ? encoding / wall : 0.0;
  st.counters["output_bytes"] = static_cast<double>(bytes);
  std::filesystem::remove_all(dir);
}

void BM_ExportPlaybackOnly(benchmark::State& st) {
  exportMovie(st, Kind::none);
}
void BM_ExportGif(benchmark::State& st) {
  exportMovie(st, Kind::gif);
}
void BM_ExportMp4(benchmark::State& st) {
  exportMovie(st, Kind::mp4);
}
void BM_ExportMkv(benchmark::State& st) {
  exportMovie(st, Kind::mkv);
}

BENCHMARK(BM_ExportPlaybackOnly)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportGif)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportMp4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportMkv)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vx

int main(int argc, char** argv) {
  vx::movieFrames = std::max(1, vx::takeFlag(argc, argv, "frames", vx::movieFrames));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
