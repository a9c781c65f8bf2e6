// command_line.h -- how the program takes its arguments: at most ten, each upper-cased (a..z
// only) and cut to 255 characters, and the start its first argument chooses. Read by the
// program's start and by the export, which checks a movie name as the program will read it.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace vx {

inline constexpr int maxProgramArguments = 10;  // params has room for the path and ten more

// An argument as the program holds it.
inline std::string heldArgument(std::string_view argument) {
  std::string held(argument.substr(0, 255));
  for (char& c : held) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return held;
}

// How many arguments the program holds of `given` (the path not counted).
constexpr int heldArgumentCount(int given) {
  return std::clamp(given, 0, maxProgramArguments);
}

enum class StartKind { helpScreen, xmStart, xdStart, standard };

// first: the first argument as the program holds it; argumentCount: the arguments it holds.
constexpr StartKind startKindOf(std::string_view first, int argumentCount) {
  if (first == "?" || first == "/?") return StartKind::helpScreen;
  if (first == "XM" && argumentCount >= 2) return StartKind::xmStart;
  if (first == "XD" || (first == "X" && argumentCount >= 2)) return StartKind::xdStart;
  return StartKind::standard;
}

}  // namespace vx
