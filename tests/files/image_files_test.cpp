// image_files_test.cpp -- .RAW and .PAL files: the readers and their status numbers, the error
// prompt's keys, the prompt on the text screen while the picture is up, the plane question of the
// image dialog, the palette dialog, X-plane loading, and saves that fail for real.
#include "files/image_files.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "core/program_end.h"
#include "core/program_status.h"
#include "file_dir_fixture.h"
#include "pc/console.h"
#include "pc/heap.h"
#include "pc/machine.h"
#include "screens/file_dialogs.h"
#include "state/planes.h"
#include "state/state.h"

namespace vx::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs the image and palette readers, the save dialogs and the X-plane loader against files in a
// test directory, with scripted keys in place of a user. SetUp gives the work, scratch and start
// planes a different pattern each, so a test can tell which plane was read, written or left alone.
// The code under test works on the global state and the emulated machine, so each test first sets
// those up, then queues its script, makes the call, and last compares planes, files, text rows and
// video mode. Quitting shows up as a thrown ProgramEnd.
class ImageFilesTest : public FileDirTest {
 protected:
  void SetUp() override {
    FileDirTest::SetUp();
    allocatePlanes();
    fillPlane(state.workPlane, 1);
    fillPlane(state.scratchPlane, 2);
    fillPlane(state.startPlane, 3);
  }
  // Copies planeSize bytes without a check, so the plane must already be allocated at full size.
  static void fillPlane(PlanePtr plane, uint8_t seed) {
    const Bytes bytes = pattern(planeSize, seed);
    std::copy(bytes.begin(), bytes.end(), plane);
  }
  // Returns a copy, so a snapshot taken before a call stays as it was when the call changes the
  // plane.
  static Bytes planeBytes(PlanePtr plane) { return Bytes(plane, plane + planeSize); }
  static void setParams(std::initializer_list<const char*> args) {
    state.paramCount = static_cast<uint8_t>(args.size());
    int i = 1;
    // Parameters count from 1, as on a command line; slot 0 is left as it was.
    for (const char* a : args) state.params[i++] = a;
  }
  // Gives the run X-planes 1..count, each with its own content.
  static void allocateXPlanes(int count) {
    state.xPlaneCount = static_cast<uint8_t>(count);
    for (int i = 1; i <= count; ++i) {
      state.xPlanes[i] = heapAllocate(planeSize);
      // Seeds from 41 up keep the X-planes apart from the seeds 1 to 3 of SetUp.
      fillPlane(state.xPlanes[i], static_cast<uint8_t>(40 + i));
    }
  }
};

struct RawCase {
  const char* label;
  int fileSize;           // -1: no file
  const char* errorLine;  // "" when the read succeeds
};

class ReadRawFileTest : public ImageFilesTest, public ::testing::WithParamInterface<RawCase> {};

TEST_P(ReadRawFileTest, StoresWhatTheFileHoldsAndReportsItsStatus) {
  const RawCase& c = GetParam();
  // A missing file becomes an empty pattern, so the expected plane below is then simply the old
  // one.
  const Bytes file = pattern(c.fileSize < 0 ? 0 : static_cast<size_t>(c.fileSize), 77);
  if (c.fileSize >= 0) writeHostFile("A.RAW", file);
  const Bytes before = planeBytes(state.workPlane);
  // A successful read never waits for a key: an empty script would end the wait.
  useScript(*c.errorLine ? "key F1\n" : "");
  readRawFile("A.RAW", state.workPlane);

  Bytes expected = before;
  // Only the bytes the file has replace the old ones. With 1000 bytes the other 63000 keep their
  // earlier content although the read reports an error; with 68321 bytes the copy stops at 64000
  // and the surplus is ignored without an error.
  std::copy_n(file.begin(), std::min<size_t>(file.size(), planeSize), expected.begin());
  EXPECT_EQ(planeBytes(state.workPlane), expected);
  EXPECT_THAT(rowText(1), StartsWith(" Reading of RAW-file: A.RAW "));
  if (*c.errorLine) {
    EXPECT_THAT(rowText(2), StartsWith(c.errorLine));
    EXPECT_THAT(rowText(3), StartsWith(" Press F1 to continue or ESC to quit the program."));
  } else {
    // A fully blank second row shows that neither an error nor a prompt was written.
    EXPECT_EQ(rowText(2), std::string(80, ' '));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ReadRawFileTest,
    ::testing::Values(RawCase{"whole", 64000, ""},
                      RawCase{"short", 1000, " Error 100 reading RAW-file A.RAW!"},
                      RawCase{"longer", 64000 + 4321, ""},
                      RawCase{"missing", -1, " Error 103 reading RAW-file A.RAW!"}),
    [](const auto& tc) { return std::string(tc.param.label); });

TEST_F(ImageFilesTest, ReadOnlyFileDoesNotOpenBecauseFilesAreOpenedForWritingToo) {
  if (!mountSmallDisk("ro", 256 * 1024)) GTEST_SKIP() << "mounting is not allowed here";
  // The file has to be written before the remount, as nothing can be created there afterwards.
  writeHostFile(dir_ / "ro" / "A.RAW", pattern(planeSize, 5));
  ASSERT_TRUE(remountReadOnly("ro"));
  const Bytes before = planeBytes(state.workPlane);
  useScript("key F1\n");
  readRawFile("RO\\A.RAW", state.workPlane);
  // The file exists, yet the status is the same 103 that a missing file gives.
  EXPECT_THAT(rowText(2), StartsWith(" Error 103 reading RAW-file RO\\A.RAW!"));
  EXPECT_EQ(planeBytes(state.workPlane), before);
}

struct PromptKeys {
  const char* script;
  uint8_t lastKey;
};

class ErrorPromptKeysTest : public ImageFilesTest,
                            public ::testing::WithParamInterface<PromptKeys> {};

// Each script ends with a key that gives code 59; the keys before it must be passed over, or
// lastKey would hold one of them.
TEST_P(ErrorPromptKeysTest, ContinuesOnlyOnCode59) {
  useScript(GetParam().script);
  readRawFile("NONE.RAW", state.workPlane);
  EXPECT_EQ(state.lastKey, GetParam().lastKey);
  // Quitting frees the planes and clears this pointer, so a pointer that is still set shows the
  // program went on.
  EXPECT_NE(state.workPlane, nullptr);
}

// F1 has scan code 59 and the semicolon is character 59, so the prompt takes either one. F2 is 60
// and is ignored, as are the letters and Enter.
INSTANTIATE_TEST_SUITE_P(Keys, ErrorPromptKeysTest,
                         ::testing::Values(PromptKeys{"key F1\n", 59}, PromptKeys{"key ;\n", 59},
                                           PromptKeys{"key a\nkey x\nkey Enter\nkey ;\n", 59},
                                           PromptKeys{"key F2\nkey F1\n", 59}));

TEST_F(ImageFilesTest, EscAtTheErrorPromptQuitsWithExitCode0AndFreesThePlanes) {
  // Starting in graphics mode makes the return to text mode at the end visible.
  machine().mode = VideoMode::graphics;
  useScript("key a\nkey Esc\n");
  try {
    readRawFile("NONE.RAW", state.workPlane);
    // Reached only if the call returns, which would mean Esc was taken as continue.
    FAIL() << "the program did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 0);
  }
  EXPECT_EQ(heapBlocksInUse(), 0u);
  EXPECT_EQ(state.workPlane, nullptr);
  EXPECT_EQ(machine().mode, VideoMode::text);
}

int rendersDuringPrompt = 0;
// Stands in for the current renderer and only counts, so a redraw of the picture would be noticed.
void countRender(PlanePtr) {
  ++rendersDuringPrompt;
}

TEST_F(ImageFilesTest, ErrorWhileThePictureIsUpIsShownOnTheTextScreenAndThePictureComesBack) {
  // What the screen shows differs from both the work plane and currentPalette, as after a voxel
  // frame or a palette order that has not reached currentPalette.
  machine().mode = VideoMode::graphics;
  // Seed 61 differs from the work plane's seed 1, so a picture rebuilt from the work plane would
  // fail the comparison.
  const Bytes shownPicture = pattern(planeSize, 61);
  std::copy(shownPicture.begin(), shownPicture.end(), machine().frameBuffer.begin());
  for (size_t i = 0; i < machine().dac.size(); ++i)
    machine().dac[i] = static_cast<uint8_t>((i * 7) % 64);
  // The levels were kept below 64, the range of a 6-bit DAC entry: index 10 gives 70 % 64 = 6.
  const Palette shownDac = machine().dac;
  // A DAC reloaded from currentPalette would hold 9 everywhere and not match shownDac.
  state.currentPalette.fill(9);
  state.currentRenderer = countRender;
  // The counter outlives a single test, so it is cleared before use.
  rendersDuringPrompt = 0;
  const Bytes work = planeBytes(state.workPlane);
  // The dump comes before F1 and so catches the text screen while the prompt is waiting; once the
  // call returns, the picture is back.
  useScript("dump-text prompt.txt\nkey F1\n");
  readRawFile("NONE.RAW", state.workPlane);

  const Bytes dumped = hostFile("prompt.txt");
  const std::string shown(dumped.begin(), dumped.end());
  EXPECT_THAT(shown, StartsWith(" Reading of RAW-file: NONE.RAW "));
  // The leading line break ties the message to the start of a row.
  EXPECT_THAT(shown, HasSubstr("\n Error 103 reading RAW-file NONE.RAW!"));
  EXPECT_THAT(shown, HasSubstr("\n Press F1 to continue or ESC to quit the program."));
  EXPECT_EQ(machine().mode, VideoMode::graphics);
  EXPECT_TRUE(machine().dac == shownDac);
  EXPECT_TRUE(std::equal(shownPicture.begin(), shownPicture.end(), machine().frameBuffer.begin()));
  // The picture must return as it was, without the renderer being asked to draw it again.
  EXPECT_EQ(rendersDuringPrompt, 0);
  EXPECT_EQ(planeBytes(state.workPlane), work);
}

TEST_F(ImageFilesTest, ReadingLineAloneDoesNotLeaveThePicture) {
  machine().mode = VideoMode::graphics;
  writeHostFile("A.RAW", pattern(planeSize, 8));
  // No script is queued here: a successful read asks for no key and leaves the frame version
  // alone, so the picture is neither left nor shown anew.
  const uint64_t framesShown = machine().frameVersion;
  readRawFile("A.RAW", state.workPlane);
  EXPECT_EQ(machine().mode, VideoMode::graphics);
  EXPECT_EQ(machine().frameVersion, framesShown);
}

struct PaletteCase {
  const char* label;
  int fileSize;  // -1: no file
  const char* errorLine;
  const char* note;  // what the hosts are told, where the text screen is covered at once
};

class ReadPaletteFileTest : public ImageFilesTest,
                            public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(ReadPaletteFileTest, ReadsIntoTheCurrentPaletteAndLoadsTheDacWithoutAKeyWait) {
  const PaletteCase& c = GetParam();
  const Bytes file = pattern(c.fileSize < 0 ? 0 : static_cast<size_t>(c.fileSize), 0);
  if (c.fileSize >= 0) writeHostFile("NEON.PAL", file);
  // No key is scripted even for the failing cases, because a palette error is reported without a
  // prompt.
  readPaletteFile("NEON.PAL");

  Bytes expected(768, 0);  // all zeros at start-up: every colour black
  // The short file replaces the first 300 bytes, and the remaining 468 stay 0.
  std::copy_n(file.begin(), std::min<size_t>(file.size(), 768), expected.begin());
  EXPECT_EQ(Bytes(state.currentPalette.begin(), state.currentPalette.end()), expected);
  // The palette keeps the file's bytes as they are; the DAC takes their low 6 bits.
  for (uint8_t& level : expected) level &= 0x3F;
  EXPECT_EQ(Bytes(machine().dac.begin(), machine().dac.end()), expected);
  EXPECT_THAT(rowText(1), StartsWith("Reading of pallette-file: NEON.PAL "));
  if (*c.errorLine) {
    EXPECT_THAT(rowText(2), StartsWith(c.errorLine));
  } else {
    EXPECT_EQ(rowText(2), std::string(80, ' '));
  }
  EXPECT_EQ(programStatus().fileNote, c.note);
  // A failure leaves exactly one note and a good read none.
  EXPECT_EQ(programStatus().fileNotes, *c.note ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ReadPaletteFileTest,
    ::testing::Values(
        PaletteCase{"whole", 768, "", ""},
        PaletteCase{"short", 300, " Fehler 100!", "palette file NEON.PAL not read (Fehler 100)"},
        PaletteCase{"missing", -1, " Fehler 103!", "palette file NEON.PAL not read (Fehler 103)"}),
    [](const auto& tc) { return std::string(tc.param.label); });

struct PlaneAnswer {
  const char* typed;
  int plane;  // 0 start, 1 work, 2 scratch
};

class PlaneQuestionTest : public ImageFilesTest,
                          public ::testing::WithParamInterface<PlaneAnswer> {};

TEST_P(PlaneQuestionTest, LowEightBitsChooseThePlaneAndOtherAnswersTakePlane1) {
  // The first Enter ends the file name, the second the plane number.
  useScript(std::string("type pic\nkey Enter\ntype ") + GetParam().typed + "\nkey Enter\n");
  saveImageDialog();
  // Indexed by plane number, so the order must match the numbers in PlaneAnswer: 0 start, 1 work,
  // 2 scratch.
  const PlanePtr planes[] = {state.startPlane, state.workPlane, state.scratchPlane};
  EXPECT_EQ(hostFile("PIC.RAW"), planeBytes(planes[GetParam().plane]));
  EXPECT_THAT(rowText(3), StartsWith(" Save screen as RAW-File: "));
  EXPECT_THAT(rowText(4), StartsWith(" Enter a filename (*.raw): PIC.RAW "));
  EXPECT_THAT(rowText(5), StartsWith(" Enter the plane number (default 1): "));
  EXPECT_THAT(rowText(6), StartsWith(" Saving... "));
}

// 256 has low byte 0 and picks the start plane; -1 becomes 255, which is neither 0 nor 2, and so
// falls to plane 1, as do 3, 7 and text that is no number. Leading blanks and whatever follows the
// digits are ignored.
INSTANTIATE_TEST_SUITE_P(Answers, PlaneQuestionTest,
                         ::testing::Values(PlaneAnswer{"0", 0}, PlaneAnswer{"2", 2},
                                           PlaneAnswer{"1", 1}, PlaneAnswer{"3", 1},
                                           PlaneAnswer{"7", 1}, PlaneAnswer{"256", 0},
                                           PlaneAnswer{"-1", 1}, PlaneAnswer{"abc", 1},
                                           PlaneAnswer{"  2 junk", 2}));

TEST_F(ImageFilesTest, PlaneQuestionWaitsPastEmptyLines) {
  // The two bare Enters after the name are empty answers. They do not select the default the
  // question offers; it keeps waiting until 2 is typed.
  useScript("type pic\nkey Enter\nkey Enter\nkey Enter\ntype 2\nkey Enter\n");
  saveImageDialog();
  EXPECT_EQ(hostFile("PIC.RAW"), planeBytes(state.scratchPlane));
}

TEST_F(ImageFilesTest, FailedImageSaveShowsItsErrorAndWaitsForF1) {
  // The directory nodir does not exist, so the save fails; Space must not end the prompt, only the
  // F1 after it.
  useScript("type nodir\\pic\nkey Enter\ntype 1\nkey Enter\nkey Space\nkey F1\n");
  saveImageDialog();
  // The error continues the row that already holds the saving message, and the prompt takes the
  // next one.
  EXPECT_THAT(rowText(6), StartsWith(" Saving...  Error 103 saving RAW-file NODIR\\PIC.RAW!"));
  EXPECT_THAT(rowText(7), StartsWith(" Press F1 to continue or ESC to quit the program."));
  EXPECT_EQ(state.lastKey, 59);
}

TEST_F(ImageFilesTest, FullDiskKeepsThePreviousImage) {
  if (!mountSmallDisk("disk", 128 * 1024)) GTEST_SKIP() << "mounting is not allowed here";
  const Bytes old = pattern(planeSize, 99);
  writeHostFile(dir_ / "disk" / "PIC.RAW", old);
  // The old image and the filler use 64000 + 40960 = 104960 of 131072 bytes. At most 26112 are
  // left, too few for a second image of 64000 next to the old one.
  writeHostFile(dir_ / "disk" / "filler", Bytes(40 * 1024, 1));
  useScript("type disk\\pic\nkey Enter\ntype 1\nkey Enter\nkey F1\n");
  saveImageDialog();
  EXPECT_THAT(rowText(6), StartsWith(" Saving...  Error 101 saving RAW-file DISK\\PIC.RAW!"));
  EXPECT_EQ(hostFile(dir_ / "disk" / "PIC.RAW"), old);
  // Just the old image and the filler remain, so the failed save leaves no partial file behind.
  EXPECT_EQ(entries(dir_ / "disk").size(), 2u);
}

TEST_F(ImageFilesTest, PaletteDialogWritesTheCurrentPalette) {
  const Bytes colours = pattern(768, 21);
  std::copy(colours.begin(), colours.end(), state.currentPalette.begin());
  textMode80x25();
  useScript("type neon\nkey Enter\n");
  savePaletteDialog();
  EXPECT_EQ(hostFile("NEON.PAL"), colours);
  EXPECT_THAT(rowText(3), StartsWith(" Save pallette: "));
  EXPECT_THAT(rowText(4), StartsWith(" Enter a filename (*.pal): NEON.PAL "));
  EXPECT_THAT(rowText(5), StartsWith(" Saving... "));
}

TEST_F(ImageFilesTest, FailedPaletteSaveContinuesOnAnyKeyButEsc) {
  // Unlike the image prompt, which waits for F1, this one goes on at the first key that is not
  // Esc.
  useScript("type nodir\\neon\nkey Enter\nkey a\n");
  savePaletteDialog();
  EXPECT_THAT(rowText(5), StartsWith(" Saving...  Error 103 writing PAL-file NODIR\\NEON.PAL!"));
  EXPECT_THAT(rowText(6), StartsWith(" Press any key to continue or ESC to quit the program."));
  EXPECT_EQ(state.lastKey, 'a');

  useScript("type nodir\\neon\nkey Enter\nkey Esc\n");
  // Esc frees the planes from SetUp too, so this part has to come after everything that needs
  // them.
  EXPECT_THROW(savePaletteDialog(), ProgramEnd);
  EXPECT_EQ(heapBlocksInUse(), 0u);
}

// The first argument is the mode word, so the file for X-plane n is argument n + 1.
struct XPlaneCase {
  std::vector<const char*> args;
  int xPlanesInMemory;
  int n;
  int expected;  // 0: start plane unchanged; k > 0: X-plane k in memory; -k: file of argument k
};

class LoadXPlaneTest : public ImageFilesTest, public ::testing::WithParamInterface<XPlaneCase> {};

TEST_P(LoadXPlaneTest, PutsTheChosenXPlaneIntoTheStartPlane) {
  const XPlaneCase& c = GetParam();
  state.paramCount = static_cast<uint8_t>(c.args.size());
  for (size_t i = 0; i < c.args.size(); ++i) state.params[i + 1] = c.args[i];
  allocateXPlanes(c.xPlanesInMemory);
  // Starts at 1 to skip the mode word. The file at index i is argument i + 1 and gets seed 100 +
  // i.
  for (size_t i = 1; i < c.args.size(); ++i)
    writeHostFile(c.args[i], pattern(planeSize, static_cast<uint8_t>(100 + i)));
  const Bytes work = planeBytes(state.workPlane);
  Bytes expected = planeBytes(state.startPlane);
  if (c.expected > 0) expected = planeBytes(state.xPlanes[c.expected]);
  // Undoes the shift between index and argument: expected -4 means argument 4, whose seed is 100 +
  // 4 - 1 = 103, the one written to C.RAW.
  if (c.expected < 0) expected = pattern(planeSize, static_cast<uint8_t>(100 - c.expected - 1));

  loadXPlane(c.n);
  EXPECT_EQ(planeBytes(state.startPlane), expected);
  // Loading an X-plane touches the start plane only, not the work plane on view.
  EXPECT_EQ(planeBytes(state.workPlane), work);
}

// With XM the planes come from memory, with XD and X from the named files, so n = 3 under XD reads
// argument 4. A number past the last plane or file, such as 5 of 3, or XD without files, leaves
// the start plane alone.
INSTANTIATE_TEST_SUITE_P(Modes, LoadXPlaneTest,
                         ::testing::Values(XPlaneCase{{"XM", "A.RAW", "B.RAW", "C.RAW"}, 3, 2, 2},
                                           XPlaneCase{{"XM", "A.RAW", "B.RAW", "C.RAW"}, 3, 5, 0},
                                           XPlaneCase{{"XM", "A.RAW", "B.RAW", "C.RAW"}, 3, 3, 3},
                                           XPlaneCase{{"XD", "A.RAW", "B.RAW", "C.RAW"}, 1, 3, -4},
                                           XPlaneCase{{"XD", "A.RAW", "B.RAW", "C.RAW"}, 1, 1, -2},
                                           XPlaneCase{{"XD", "A.RAW", "B.RAW", "C.RAW"}, 1, 5, 0},
                                           XPlaneCase{{"XD"}, 1, 1, 0},
                                           XPlaneCase{{"X", "A.RAW", "B.RAW"}, 1, 2, -3}));

TEST_F(ImageFilesTest, WithoutXPlanesTheFileIsAskedForAndThePictureComesBack) {
  // A single parameter that is no X mode leads to the file dialog, and the 4 passed below does not
  // matter: the file goes into the start plane.
  setParams({"NEW.MOV"});
  const Bytes file = pattern(planeSize, 61);
  writeHostFile("PIC.RAW", file);
  machine().mode = VideoMode::graphics;
  useScript("type pic\nkey Enter\n");
  loadXPlane(4);
  EXPECT_EQ(planeBytes(state.startPlane), file);
  EXPECT_EQ(machine().mode, VideoMode::graphics);
  // The console keeps the dialog's text under the picture.
  EXPECT_THAT(rowText(3), StartsWith(" Load RAW-File into plane 0 "));
  EXPECT_THAT(rowText(4), StartsWith(" Enter a filename (*.raw): PIC.RAW "));
  EXPECT_THAT(rowText(5), StartsWith(" Reading of RAW-file: PIC.RAW "));
}

TEST_F(ImageFilesTest, QuitProgramFreesEveryPlaneAndEndsWithCode0) {
  allocateXPlanes(2);
  machine().mode = VideoMode::graphics;
  try {
    quitProgram();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 0);
  }
  // Covers the two X-planes as well as the three planes from SetUp.
  EXPECT_EQ(heapBlocksInUse(), 0u);
  EXPECT_EQ(machine().mode, VideoMode::text);
}

}  // namespace
}  // namespace vx::testing
