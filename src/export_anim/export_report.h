// export_report.h -- what an export tells on standard error: the progress bar on a terminal and
// the words of its summary line.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vx {

// "3 frames", "1 picture".
std::string counted(uint64_t n, const char* noun);
// A rate with the digits that say something: "3500 frames", "4.2 frames", "0.031 frames".
std::string rateText(double rate, const char* noun);
// "950.0 kB", "31.2 MB", "1.4 GB".
std::string humanSize(uint64_t bytes);
// "every frame", "every 2nd frame", "every 23rd frame".
std::string everyNth(int n, const char* noun);

// "[#####.....] 120/3000 frames, 0:12 left" on standard error, at most ten times a second.
class ProgressBar {
 public:
  using Clock = std::chrono::steady_clock;
  // label: put before the bar ("" for none), e.g. the try of an export fitted to a size.
  ProgressBar(uint32_t total, bool enabled, std::string label = {})
      : total_(total), enabled_(enabled), label_(std::move(label)) {}
  void update(uint32_t done);
  void clear();

 private:
  uint32_t total_;
  bool enabled_;
  std::string label_;
  bool shown_ = false;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_{};
};

}  // namespace vx
