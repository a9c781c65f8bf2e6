// faults_reads_test.cpp -- reads of files cut short at every length: images 0..64000 bytes,
// palettes 0..768, movies of every length up to 64 and around the buffer's end, and files
// longer than what they are read into. What was read is kept, the rest of the target is as it
// was, and the status is reported with the number the length gives.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "file_dir_fixture.h"
#include "files/image_files.h"
#include "files/movie_file.h"
#include "pc/console.h"
#include "pc/machine.h"
#include "state/state.h"

namespace vx::testing {
namespace {

using ::testing::StartsWith;

constexpr size_t planeBytes = planeSize;
constexpr size_t movieBytes = movieSize;

class ReadFaultTest : public FileDirTest {
 protected:
  // The screen shows only what the next read writes.
  static void freshScreen() {
    clearScreen();
    gotoXY(1, 1);
  }
  // Writes the first `length` bytes of `bytes` as the file.
  static void writePrefix(const char* name, const Bytes& bytes, size_t length) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
  }
};

TEST_F(ReadFaultTest, ImageCutAtEveryLengthKeepsWhatWasReadAndTheRestOfThePlane) {
  allocatePlanes();
  const Bytes file = pattern(2 * planeBytes, 91);  // longer than a plane: the oversized case
  const Bytes before = pattern(planeBytes, 17);
  std::copy(before.begin(), before.end(), state.workPlane);
  // Lengths grow by one byte at a time, so the file is appended to rather than rewritten.
  std::ofstream out("CUT.RAW", std::ios::binary | std::ios::trunc);
  for (size_t length = 0; length <= planeBytes + 1; ++length) {
    if (length > 0) {
      out.put(static_cast<char>(file[length - 1]));
      out.flush();
    }
    freshScreen();
    const bool failing = length < planeBytes;
    useScript(failing ? "key F1\n" : "");
    readRawFile("CUT.RAW", state.workPlane);
    const size_t stored = std::min(length, planeBytes);
    ASSERT_EQ(std::memcmp(state.workPlane, file.data(), stored), 0) << length;
    ASSERT_EQ(std::memcmp(state.workPlane + stored, before.data() + stored, planeBytes - stored), 0)
        << length;
    ASSERT_EQ(rowText(2).rfind(" Error 100 reading RAW-file CUT.RAW!", 0) == 0, failing) << length;
  }
  out.close();
  // Twice a plane: read without error, the bytes past the plane ignored.
  writePrefix("CUT.RAW", file, file.size());
  freshScreen();
  useScript("");
  readRawFile("CUT.RAW", state.workPlane);
  EXPECT_EQ(Bytes(state.workPlane, state.workPlane + planeBytes),
            Bytes(file.begin(), file.begin() + planeBytes));
  EXPECT_EQ(rowText(2), std::string(80, ' '));
}

TEST_F(ReadFaultTest, PaletteCutAtEveryLengthKeepsWhatWasReadAndReportsFehler100) {
  const Bytes file = pattern(4 * 768, 33);
  for (size_t length = 0; length <= 4 * 768; length += (length < 800 ? 1 : 768)) {
    std::fill(state.currentPalette.begin(), state.currentPalette.end(), uint8_t{7});
    writePrefix("CUT.PAL", file, length);
    freshScreen();
    useScript("");
    readPaletteFile("CUT.PAL");
    const size_t stored = std::min<size_t>(length, 768);
    Bytes expected(768, 7);
    std::copy_n(file.begin(), stored, expected.begin());
    ASSERT_EQ(Bytes(state.currentPalette.begin(), state.currentPalette.end()), expected) << length;
    for (uint8_t& level : expected) level &= 0x3F;
    ASSERT_EQ(Bytes(machine().dac.begin(), machine().dac.end()), expected) << length;
    ASSERT_EQ(rowText(2).rfind(" Fehler 100!", 0) == 0, length < 768) << length;
  }
}

TEST_F(ReadFaultTest, MovieOfEveryLengthIsTakenAsItIsAndCutAtTheBuffersEnd) {
  const Bytes file = pattern(2 * movieBytes + 1, 5);
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 64; ++n) lengths.push_back(n);
  for (size_t n = movieBytes - 3; n <= movieBytes + 3; ++n) lengths.push_back(n);
  lengths.push_back(2 * movieBytes + 1);
  for (size_t length : lengths) {
    std::fill(state.movie.begin(), state.movie.end(), uint8_t{0xEE});
    writePrefix("CUT.MOV", file, length);
    freshScreen();
    const bool prompts = length == 0 || length > movieBytes;
    useScript(prompts ? "key F1\n" : "");
    loadMovie("CUT.MOV");
    if (length == 0) {
      EXPECT_EQ(state.movie[1], 0);
      EXPECT_EQ(state.moviePos, 1);
      EXPECT_THAT(rowText(1), StartsWith(" Error 100 reading movie-file CUT.MOV!"));
      continue;
    }
    const size_t kept = std::min(length, movieBytes);
    ASSERT_EQ(state.moviePos, kept) << length;
    ASSERT_EQ(std::memcmp(state.movie.data() + 1, file.data(), kept), 0) << length;
    ASSERT_EQ(state.movie[0], 0xEE) << "the unused position 0 was written, length " << length;
    if (kept < movieBytes) {
      ASSERT_EQ(state.movie[kept + 1], 0xEE) << length;
    }
    if (length > movieBytes) {
      EXPECT_THAT(rowText(1), StartsWith(" Movie-file CUT.MOV is cut at 15000 bytes!"));
    } else {
      EXPECT_EQ(rowText(1), std::string(80, ' ')) << length;
    }
  }
}

}  // namespace
}  // namespace vx::testing
