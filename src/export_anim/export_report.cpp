// export_report.cpp -- the progress bar and the words of an export's summary line.
#include "export_anim/export_report.h"

#include <algorithm>
#include <cstdio>

namespace vx {

// Turns counts, rates and sizes into short texts and draws a progress line that overwrites itself
// on standard error. The text functions keep no state. The bar remembers when it last drew: update
// drops calls that come too soon, and clear erases the line only if one was drawn.
std::string counted(uint64_t n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string rateText(double rate, const char* noun) {
  char text[48];
  // Larger rates get fewer decimals: 250 prints none, 12.34 prints as 12.3.
  const int decimals = rate >= 100 ? 0 : rate >= 10 ? 1 : rate >= 1 ? 2 : 3;
  std::snprintf(text, sizeof text, "%.*f %s", decimals, rate, noun);
  return text;
}

std::string humanSize(uint64_t bytes) {
  char text[32];
  const double b = static_cast<double>(bytes);
  if (bytes >= 1'000'000'000) {
    std::snprintf(text, sizeof text, "%.1f GB", b / 1e9);
  } else if (bytes >= 1'000'000) {
    std::snprintf(text, sizeof text, "%.1f MB", b / 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.1f kB", b / 1e3);
  }
  return text;
}

std::string everyNth(int n, const char* noun) {
  if (n <= 1) return std::string("every ") + noun;
  // The last two digits decide first, so 11, 12, 13 and 111 take "th" while 23 takes "rd".
  const int tens = n % 100;
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : n % 10 == 1            ? "st"
                       : n % 10 == 2            ? "nd"
                       : n % 10 == 3            ? "rd"
                                                : "th";
  return "every " + std::to_string(n) + suffix + " " + noun;
}

void ProgressBar::update(uint32_t done) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (shown_ && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  shown_ = true;
  // Raising the total to done keeps filled within 30 and stops the unsigned total - done from
  // wrapping.
  const uint32_t total = std::max(total_, done);
  constexpr int width = 30;
  // The product is 64-bit so that it cannot overflow; 120 of 3000 gives one mark. A total of 0
  // shows a full bar.
  const int filled = total ? static_cast<int>(uint64_t{done} * width / total) : width;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // Assumes the pace so far holds: 10 s for 120 of 3000 frames leaves 10 * 2880 / 120 = 240 s,
  // shown as 4:00.
  const double left = done ? elapsed * (total - done) / done : 0.0;
  const int seconds = static_cast<int>(left + 0.5);
  std::fprintf(stderr, "\r%s[%s%s] %u/%u frames, %d:%02d left ", label_.c_str(),
               std::string(filled, '#').c_str(), std::string(width - filled, '.').c_str(), done,
               total, seconds / 60, seconds % 60);
  std::fflush(stderr);
}

void ProgressBar::clear() {
  if (enabled_ && shown_) std::fprintf(stderr, "\r\033[K");
}

}  // namespace vx
