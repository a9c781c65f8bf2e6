// files_together_test.cpp -- files written as one: all in place at the end, or none of them; a
// name taken meanwhile refuses the whole write or is replaced, as asked.
#include "host/files_together.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "file_size_limit.h"
#include "temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class FilesTogether : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::makeTempDirectory("/tmp/VX-TOGETHER-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_)) found.push_back(e.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  }
  std::string dir_;
};

const std::vector<uint8_t> small(100, 's');
const std::vector<uint8_t> large(64000, 'l');

TEST_F(FilesTogether, AllArePutInPlaceWithTheirBytes) {
  const FilesWritten written =
      writeFilesTogether({{path("A.MOV"), &small}, {path("A.RAW"), &large}}, ExistingFile::refuse);
  EXPECT_EQ(written.failure, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"A.MOV", "A.RAW"}));
  EXPECT_EQ(read("A.MOV"), std::string(100, 's'));
  EXPECT_EQ(read("A.RAW"), std::string(64000, 'l'));
  EXPECT_EQ(fs::status(path("A.RAW")).permissions() & fs::perms::owner_write,
            fs::perms::owner_write);
}

// Each way a write can fail leaves the folder as it was.
TEST_F(FilesTogether, AFailureLeavesTheFolderAsItWas) {
  const struct {
    const char* what;
    ExistingFile existing;
    const char* taken;  // a file there before, kept as it is
    rlim_t limit;       // 0: none
    int failure;
    const char* failedName;
  } cases[] = {
      // The last file does not fit: the first is not left, the one there not replaced.
      {"full", ExistingFile::replace, "B.MOV", 32000, EFBIG, "B.RAW"},
      {"full, new", ExistingFile::refuse, "OTHER", 32000, EFBIG, "B.RAW"},
      // A name taken refuses the whole write, the one put in place before it goes again.
      {"taken", ExistingFile::refuse, "B.RAW", 0, EEXIST, "B.RAW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : names()) fs::remove(path(name));
    write(c.taken, "theirs");
    FilesWritten written;
    {
      std::optional<testing::FileSizeLimit> limit;
      if (c.limit != 0) {
        limit.emplace(c.limit);
        ASSERT_TRUE(limit->set());
      }
      written = writeFilesTogether({{path("B.MOV"), &small}, {path("B.RAW"), &large}}, c.existing);
    }
    EXPECT_EQ(written.failure, c.failure);
    EXPECT_EQ(written.path, path(c.failedName));
    EXPECT_EQ(names(), std::vector<std::string>{c.taken});
    EXPECT_EQ(read(c.taken), "theirs");
  }
  const FilesWritten nowhere =
      writeFilesTogether({{dir_ + "/none/C.MOV", &small}}, ExistingFile::replace);
  EXPECT_EQ(nowhere.failure, ENOENT);
  EXPECT_EQ(nowhere.path, dir_ + "/none/C.MOV");
}

TEST_F(FilesTogether, ReplacingPutsTheNewBytesInPlace) {
  write("D.MOV", "old");
  EXPECT_EQ(writeFilesTogether({{path("D.MOV"), &small}}, ExistingFile::replace).failure, 0);
  EXPECT_EQ(read("D.MOV"), std::string(100, 's'));
  EXPECT_EQ(names(), std::vector<std::string>{"D.MOV"});
}

}  // namespace
}  // namespace vx
