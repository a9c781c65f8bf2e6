// scaffold: replaced by the real font converter
#include <cstdio>
int main() {
  std::printf("#include \"platform/font.h\"\nnamespace vx {\nconst std::array<std::array<uint8_t, 16>, 256> fontGlyphs{};\n}\n");
  return 0;
}
