// vga_test.cpp -- mode 13h, the DAC port cycle, the default palette and the retrace signal.
#include "pc/vga.h"

#include "pc/console.h"
#include "test_support.h"

namespace vx {
namespace {

using VgaTest = testing::ProgramTest;

// Returns the raw six-bit levels of one entry, which takes three neighbouring bytes of the DAC
// array.
std::array<uint8_t, 3> dacEntry(int i) {
  const auto& dac = machine().dac;
  return {dac[i * 3], dac[i * 3 + 1], dac[i * 3 + 2]};
}

TEST_F(VgaTest, DataWritesSetRedGreenBlueThenTheNextEntry) {
  outPort(dacWriteIndexPort, 254);
  // Nine writes after a single index write fill three entries, as the index moves on after each
  // blue: 254, then 255, then 0.
  for (uint8_t v : std::array<uint8_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}) outPort(dacDataPort, v);
  EXPECT_EQ(dacEntry(254), (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(dacEntry(255), (std::array<uint8_t, 3>{4, 5, 6}));
  EXPECT_EQ(dacEntry(0), (std::array<uint8_t, 3>{7, 8, 9})) << "the index wraps after 255";
}

TEST_F(VgaTest, OnlyTheLowSixBitsCount) {
  outPort(dacWriteIndexPort, 10);
  // Bits 6 and 7 are dropped rather than limited to the maximum: 0x40 becomes 0, while 0xFF and
  // 0x7F become 63.
  for (uint8_t v : std::array<uint8_t, 3>{0x40, 0xFF, 0x7F}) outPort(dacDataPort, v);
  EXPECT_EQ(dacEntry(10), (std::array<uint8_t, 3>{0, 63, 63}));
}

TEST_F(VgaTest, AnIndexWriteRestartsAtRed) {
  outPort(dacWriteIndexPort, 20);
  outPort(dacDataPort, 11);
  outPort(dacDataPort, 12);
  outPort(dacWriteIndexPort, 30);
  for (uint8_t v : std::array<uint8_t, 3>{21, 22, 23}) outPort(dacDataPort, v);
  // Each level is stored as it is written, so entry 20 keeps its new red and green although its
  // blue never came; the 0 is what the entry held before.
  EXPECT_EQ(dacEntry(20), (std::array<uint8_t, 3>{11, 12, 0}));
  EXPECT_EQ(dacEntry(30), (std::array<uint8_t, 3>{21, 22, 23}));
}

TEST_F(VgaTest, Mode13hClearsTheScreenAndLoadsTheDefaultPalette) {
  // Values other than 0 are put in first, so that the checks below can tell a cleared and reloaded
  // state from an untouched one.
  machine().frameBuffer.fill(9);
  machine().dac.fill(1);
  setMode13h();
  EXPECT_EQ(machine().mode, VideoMode::graphics);
  EXPECT_TRUE(std::all_of(machine().frameBuffer.begin(), machine().frameBuffer.end(),
                          [](uint8_t b) { return b == 0; }));
  struct Case {
    int entry;
    std::array<uint8_t, 3> rgb;
  };
  // The samples cover each part of the palette: 16 text colours, 16 greys from entry 16, then hue
  // circles of 24 entries from 32 to 247, and black from 248. The circles begin at blue with a
  // peak of 63 (32, 56, 80), then 28 (104, 128, 152), then 16 (176, 200).
  const Case cases[] = {
      {0, {0, 0, 0}},      {1, {0, 0, 42}},    {6, {42, 21, 0}},   {7, {42, 42, 42}},
      {8, {21, 21, 21}},   {12, {63, 21, 21}}, {15, {63, 63, 63}}, {16, {0, 0, 0}},
      {17, {5, 5, 5}},     {23, {24, 24, 24}}, {28, {45, 45, 45}}, {31, {63, 63, 63}},
      {32, {0, 0, 63}},    {33, {16, 0, 63}},  {36, {63, 0, 63}},  {40, {63, 0, 0}},
      {44, {63, 63, 0}},   {48, {0, 63, 0}},   {52, {0, 63, 63}},  {55, {0, 16, 63}},
      {56, {31, 31, 63}},  {80, {45, 45, 63}}, {104, {0, 0, 28}},  {128, {14, 14, 28}},
      {152, {20, 20, 28}}, {176, {0, 0, 16}},  {200, {8, 8, 16}},  {247, {11, 12, 16}},
      {248, {0, 0, 0}},    {255, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(dacEntry(c.entry), c.rgb) << "entry " << c.entry;
  EXPECT_TRUE(std::equal(machine().dac.begin(), machine().dac.end(), vgaDefaultPalette()));
}

TEST_F(VgaTest, TheTextModeSwitchLeavesGraphics) {
  setMode13h();
  textMode80x25();
  EXPECT_EQ(machine().mode, VideoMode::text);
}

// Counts what the VGA code asks of its backend. inRetrace() raises the count before it divides, so
// reads 1 to 4 give false, true, true, false.
struct CountingBackend : Backend {
  void keyboardLook(bool) override {}
  bool inRetrace() override {
    ++reads;
    return (reads / 2) % 2 == 1;
  }
  void frameShown() override { ++frames; }
  int reads = 0;
  int frames = 0;
};

TEST_F(VgaTest, TheStatusPortShowsTheBackendsRetraceInBitThree) {
  CountingBackend counting;
  setBackend(&counting);
  std::vector<uint8_t> seen;
  for (int i = 0; i < 4; ++i) seen.push_back(inPort(inputStatusPort));
  // The counting backend is a local object, so the fixture's own backend is put back before the
  // test ends.
  setBackend(backend_.get());
  EXPECT_EQ(seen, (std::vector<uint8_t>{0, 8, 8, 0}));
}

TEST_F(VgaTest, AFrameBufferCopyIsShownOnce) {
  CountingBackend counting;
  setBackend(&counting);
  // writeFrameBuffer() is given no length, so the source must hold a full picture of 320 * 200
  // bytes.
  std::vector<uint8_t> picture(64000);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7);
  const uint64_t version = machine().frameVersion;
  writeFrameBuffer(picture.data());
  setBackend(backend_.get());
  // One copy must report exactly one frame, not one for each row or byte; the version number need
  // only have grown.
  EXPECT_EQ(counting.frames, 1);
  EXPECT_GT(machine().frameVersion, version);
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), machine().frameBuffer.begin()));
}

TEST_F(VgaTest, HeadlessRetraceWaitsEndAfterAFewReads) {
  // A wait for the start of a retrace: out of any retrace in progress, then into the next.
  for (int wait = 0; wait < 51; ++wait) {
    // Only the reads that keep a loop going are counted, not the one that ends it. The limit of 3
    // thus holds for both loops together and keeps a program's retrace wait short without a
    // display.
    int reads = 0;
    while (inPort(inputStatusPort) & verticalRetraceBit) ++reads;
    while (!(inPort(inputStatusPort) & verticalRetraceBit)) ++reads;
    EXPECT_LE(reads, 3) << "wait " << wait;
  }
}

TEST(DacLevels, AllSixBitLevelsSpreadOverEightBits) {
  for (uint8_t v = 0; v < 64; ++v) {
    // The top two bits are repeated at the bottom so that 0 and 63 reach 0 and 255 exactly: 42 is
    // 101010 in binary, and 168 | 2 gives 170.
    EXPECT_EQ(dacTo8Bit(v), (v << 2) | (v >> 4)) << int(v);
  }
  EXPECT_EQ(dacTo8Bit(0), 0);
  EXPECT_EQ(dacTo8Bit(63), 255);
  EXPECT_EQ(dacTo8Bit(42), 170);
}

}  // namespace
}  // namespace vx
