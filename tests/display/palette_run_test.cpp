// palette_run_test.cpp -- a whole run with fade orders from a headless script: the DAC dumped
// after each fade holds the preset, and the start shows the Vulcano palette.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "control/startup.h"
#include "display/presets.h"
#include "temp_directory.h"
#include "test_support.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class PaletteRunTest : public testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    previous_ = fs::current_path();
    dir_ = testing::makeTempDirectory((fs::temp_directory_path() / "vx_palette_run_").string());
    ASSERT_FALSE(dir_.empty());
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
    ProgramTest::TearDown();
  }
  // The 768 DAC bytes at the end of a dump-vga file.
  Palette dumpedDac(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    Palette p{};
    EXPECT_EQ(bytes.size(), 64000u + 768u) << name;
    if (bytes.size() == 64000u + 768u)
      for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(bytes[64000 + i]);
    return p;
  }
  fs::path dir_, previous_;
};

TEST_F(PaletteRunTest, FadeOrdersLeaveTheirPresetInTheDac) {
  const std::string d = dir_.string() + "/";
  useScript("dump-vga " + d +
            "start.vga\n"
            "key W\n"  // order 52, Neon
            "dump-vga " +
            d +
            "neon.vga\n"
            "key R\n"  // order 54, Radar
            "dump-vga " +
            d +
            "radar.vga\n"
            "key D\n"  // order 62, Dos default
            "dump-vga " +
            d +
            "dos.vga\n"
            "key A\n"  // order 50, back to the start palette
            "dump-vga " +
            d +
            "back.vga\n"
            "key Esc\n");
  EXPECT_EQ(programMain({"vortanex"}), 0);
  EXPECT_EQ(dumpedDac("start.vga"), vulcanoPalette());
  EXPECT_EQ(dumpedDac("neon.vga"), neonPalette());
  Palette radar{};
  radar[3 * 254 + 1] = 54;
  radar[3 * 254 + 2] = 12;
  EXPECT_EQ(dumpedDac("radar.vga"), radar);
  EXPECT_EQ(dumpedDac("dos.vga"), dosDefaultPalette());
  EXPECT_EQ(dumpedDac("back.vga"), vulcanoPalette());
}

}  // namespace
}  // namespace vx
