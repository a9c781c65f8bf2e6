// bench_flags.h -- a benchmark program's own --NAME=N and --NAME=TEXT flags, taken out of argv
// before Google Benchmark reads the rest (so that a smoke run in the tests can ask for a tiny
// count).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace vx {

// The value of --NAME=N (N >= 0), removed from argv; fallback when it is not given. Another
// value ends the program with a message.
inline int takeFlag(int& argc, char** argv, const char* name, int fallback) {
  const std::string prefix = std::string("--") + name + "=";
  int value = fallback;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
      char* end = nullptr;
      const long n = std::strtol(argv[i] + prefix.size(), &end, 10);
      if (end == argv[i] + prefix.size() || *end != '\0' || n < 0 || n > 1'000'000'000) {
        std::fprintf(stderr, "%s: %s wants a whole number, 0 or more\n", argv[0], prefix.c_str());
        std::exit(2);
      }
      value = static_cast<int>(n);
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  argv[argc] = nullptr;
  return value;
}

// The value of --NAME=TEXT, removed from argv; fallback when it is not given.
inline std::string takeTextFlag(int& argc, char** argv, const char* name, std::string fallback) {
  const std::string prefix = std::string("--") + name + "=";
  std::string value = std::move(fallback);
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
      value = argv[i] + prefix.size();
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  argv[argc] = nullptr;
  return value;
}

}  // namespace vx
