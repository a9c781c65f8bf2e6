// dos_files_test.cpp -- DOS file services on real files in a temporary directory.
#include "pc/dos_files.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Drives open, create, read, write and close on real files and checks both the returned status and
// what is left on the disk. A DosFile carries the state from open or create, through reads or
// writes, to dosClose, and the tests expect written bytes to take their final name only there. The
// fixture gives each test its own directory. Plain streams and directory listings prepare and
// inspect the files, so the services under test are not used to judge themselves.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Sorted because directory_iterator gives no fixed order. Names starting with a dot are listed
// too, so a leftover temporary file would show up in the comparisons.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::makeTempDirectory((fs::temp_directory_path() / "vx_dos_").string());
    // With an empty dir_, at() would give names relative to the current directory. The fatal
    // failure makes gtest skip the test body.
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string at(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(DosFilesTest, NamesAreFoundIgnoringCaseComponentByComponent) {
  fs::create_directory(dir_ / "Sub");
  writeFile(dir_ / "Sub" / "Demo.Raw", "12345");
  DosFile file;
  ASSERT_EQ(dosOpenExisting(at("SUB/DEMO.RAW"), file), 0);
  EXPECT_EQ(file.path, at("Sub/Demo.Raw"));
  char buffer[5];
  size_t got = 0;
  EXPECT_EQ(dosRead(file, buffer, 5, got), 0);
  EXPECT_EQ(std::string(buffer, 5), "12345");
  // The read took exactly the 5 bytes there are and did not run past the end, yet end of file is
  // already reported, unlike feof.
  EXPECT_TRUE(dosEof(file));
  EXPECT_EQ(dosClose(file), 0);
}

TEST_F(DosFilesTest, AnExactMatchComesFirst) {
  writeFile(dir_ / "a.raw", "lower");
  // Needs a file system that distinguishes case; elsewhere this would overwrite the first file.
  writeFile(dir_ / "A.RAW", "upper");
  EXPECT_EQ(resolveDosPath(at("a.raw")), at("a.raw"));
  EXPECT_EQ(resolveDosPath(at("A.RAW")), at("A.RAW"));
  EXPECT_EQ(resolveDosPath(at("NEW.RAW")), at("NEW.RAW")) << "a name still to be created";
}

TEST_F(DosFilesTest, BackslashSeparatesComponents) {
  fs::create_directory(dir_ / "run");
  writeFile(dir_ / "demo.mov", "m");
  // The current directory belongs to the whole process, so it is put back before any check runs
  // and before TearDown deletes the directory.
  const fs::path before = fs::current_path();
  fs::current_path(dir_ / "run");
  DosFile file;
  const int status = dosOpenExisting("..\\DEMO.MOV", file);
  const std::string path = file.path;
  dosClose(file);
  fs::current_path(before);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(path, "../demo.mov");
}

TEST_F(DosFilesTest, StepsOnAFileThatIsNotOpenReport103) {
  DosFile file;
  const int openStatus = dosOpenExisting(at("MISSING.RAW"), file);
  EXPECT_EQ(openStatus, statusNotOpen);
  uint8_t buffer[4];
  // Starts nonzero so that the check below proves dosRead sets the count to 0 even when it fails.
  size_t got = 7;
  EXPECT_EQ(dosRead(file, buffer, 4, got), statusNotOpen);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(dosWrite(file, buffer, 4), statusNotOpen);
  EXPECT_TRUE(dosEof(file));
  EXPECT_EQ(dosClose(file), statusNotOpen);
}

TEST_F(DosFilesTest, AShortReadReports100AndKeepsTheBytesPresent) {
  writeFile(dir_ / "short.raw", std::string(1000, 'x'));
  DosFile file;
  ASSERT_EQ(dosOpenExisting(at("SHORT.RAW"), file), 0);
  std::vector<uint8_t> plane(64000, 0);
  size_t got = 0;
  EXPECT_EQ(dosRead(file, plane.data(), plane.size(), got), statusShortRead);
  EXPECT_EQ(got, 1000u);
  // Bytes 0..999 come from the file; index 1000 is the first one the read left alone, still 0 from
  // the vector's fill.
  EXPECT_EQ(plane[999], 'x');
  EXPECT_EQ(plane[1000], 0);
  EXPECT_EQ(dosClose(file), 0);
}

TEST_F(DosFilesTest, CreateWritesTheFileAtCloseAndLeavesNoTemporary) {
  DosFile file;
  ASSERT_EQ(dosCreate(at("SAVE.PAL"), file), 0);
  EXPECT_EQ(dosWrite(file, "abc", 3), 0);
  EXPECT_EQ(dosWrite(file, "de", 2), 0);
  EXPECT_EQ(dosClose(file), 0);
  EXPECT_EQ(readFile(dir_ / "SAVE.PAL"), "abcde");
  EXPECT_EQ(entries(dir_), std::vector<std::string>{"SAVE.PAL"});
}

TEST_F(DosFilesTest, CreatingOverANameThatDiffersInCaseReplacesThatFile) {
  writeFile(dir_ / "movie.mov", "old contents");
  DosFile file;
  ASSERT_EQ(dosCreate(at("MOVIE.MOV"), file), 0);
  EXPECT_EQ(dosWrite(file, "new", 3), 0);
  EXPECT_EQ(dosClose(file), 0);
  // Creating under the literal name would leave two entries here; the existing lower-case name is
  // kept.
  EXPECT_EQ(entries(dir_), std::vector<std::string>{"movie.mov"});
  EXPECT_EQ(readFile(dir_ / "movie.mov"), "new");
}

TEST_F(DosFilesTest, ANewFileKeepsAFileThatAppearedUnderItsNameMeanwhile) {
  DosFile file;
  ASSERT_EQ(dosCreateNew(at("NEW.MOV"), file), 0);
  EXPECT_EQ(dosWrite(file, "mine", 4), 0);
  // dosCreateNew has already succeeded, so only a check made at close can notice this file.
  writeFile(dir_ / "NEW.MOV", "theirs");  // another program, while this one writes
  EXPECT_EQ(dosClose(file), statusFileExists);
  EXPECT_EQ(entries(dir_), std::vector<std::string>{"NEW.MOV"});
  EXPECT_EQ(readFile(dir_ / "NEW.MOV"), "theirs");

  // The same DosFile is used again, which shows that the refused close left it ready for another
  // create.
  ASSERT_EQ(dosCreateNew(at("OTHER.MOV"), file), 0);
  EXPECT_EQ(dosWrite(file, "mine", 4), 0);
  EXPECT_EQ(dosClose(file), 0);
  EXPECT_EQ(readFile(dir_ / "OTHER.MOV"), "mine");
}

TEST_F(DosFilesTest, CreateInAMissingDirectoryFails) {
  DosFile file;
  EXPECT_NE(dosCreate(at("NODIR/X.RAW"), file), 0);
  EXPECT_EQ(file.fd, -1);
  EXPECT_EQ(dosWrite(file, "x", 1), statusNotOpen);
  EXPECT_EQ(dosClose(file), statusNotOpen);
}

TEST_F(DosFilesTest, AFullDiskReports101AndTheOldFileStays) {
  const fs::path disk = dir_ / "disk";
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (needs root): full-disk save not tested";
  }
  // With 4 KiB pages this file takes one of the disk's 16, leaving 61440 bytes, too few for the
  // 64000 written below. Were the old file emptied first, all 65536 would be free and the write
  // would fit.
  writeFile(disk / "PIC.RAW", std::string(4096, 'o'));
  DosFile file;
  // Results are only collected until the unmount and checked after it. A fatal assertion in
  // between would return with the disk still mounted inside the directory that TearDown removes.
  int status = dosCreate((disk / "pic.raw").string(), file);
  std::vector<uint8_t> plane(64000, 7);
  int writeStatus = status == 0 ? dosWrite(file, plane.data(), plane.size()) : -1;
  int closeStatus = dosClose(file);
  const std::string old = readFile(disk / "PIC.RAW");
  const std::vector<std::string> names = entries(disk);
  ::umount2(disk.c_str(), MNT_DETACH);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(writeStatus, statusShortWrite);
  EXPECT_EQ(closeStatus, 0) << "the write has already reported the failure";
  EXPECT_EQ(old, std::string(4096, 'o'));
  EXPECT_EQ(names, std::vector<std::string>{"PIC.RAW"});
}

}  // namespace
}  // namespace vx
