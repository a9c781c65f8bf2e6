// temporary_file_test.cpp -- an output's temporary file is written, renamed and removed through
// its folder's descriptor, wherever the folder is moved meanwhile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_files.h"
#include "temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Exercises TemporaryFile on real folders: each test calls create() for out/a.gif or a path that
// must fail, usually writes through the object, then commits, removes or destroys it and compares
// what the folders hold. The fixture gives every test a fresh root_ with an empty out/ inside, and
// its helpers take paths relative to root_. Several tests rename out/ between create() and the
// later calls, so that a path remembered from create() no longer leads to the file.
class TemporaryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::makeTempDirectory((fs::temp_directory_path() / "vx_temporary_").string());
    ASSERT_FALSE(root_.empty());
    fs::create_directory(root_ + "/out");
  }
  void TearDown() override { fs::remove_all(root_); }
  std::vector<std::string> names(const std::string& folder) const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(root_ + "/" + folder)) {
      found.push_back(e.path().filename().string());
    }
    // directory_iterator gives entries in no specified order, so they are sorted before being
    // compared with a list.
    std::sort(found.begin(), found.end());
    return found;
  }
  std::string read(const std::string& path) const {
    std::ifstream in(root_ + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static bool write(const TemporaryFile& temp, const std::string& text) {
    std::FILE* file = temp.openForWriting();
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first in the condition so that the stream is closed even after a short write;
    // its result counts because buffered bytes may reach the file only then.
    return std::fclose(file) == 0 && written;
  }
  std::string root_;
};

TEST_F(TemporaryFileTest, TakesTheOutputsNameWhenCommitted) {
  TemporaryFile temp;
  ASSERT_TRUE(temp.create(root_ + "/out/a.gif"));
  const std::vector<std::string> made = names("out");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(made[0].starts_with(".vx-")) << made[0];
  // Four characters of ".vx-" and six more.
  EXPECT_EQ(made[0].size(), 10u);
  EXPECT_EQ(temp.path(), root_ + "/out/" + made[0]);
  struct stat st {};
  ASSERT_EQ(::stat(temp.path().c_str(), &st), 0);
  // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
  // 022 the expected mode is 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  // The longer text goes first: if the second stream did not truncate the file, the tail of this
  // one would follow "GIF89a" in the final read.
  ASSERT_TRUE(write(temp, "a first text, longer than the second"));
  ASSERT_TRUE(write(temp, "GIF89a"));  // each stream writes the file from its start
  ASSERT_TRUE(temp.commit());
  EXPECT_FALSE(temp.held());
  EXPECT_EQ(names("out"), std::vector<std::string>{"a.gif"});
  EXPECT_EQ(read("out/a.gif"), "GIF89a");
}

TEST_F(TemporaryFileTest, IsRemovedFromAFolderMovedAway) {
  {
    TemporaryFile temp;  // removed with it
    ASSERT_TRUE(temp.create(root_ + "/out/a.gif"));
    fs::rename(root_ + "/out", root_ + "/moved");
  }
  EXPECT_EQ(names("moved"), std::vector<std::string>{});
  // The name out must exist again for the second create().
  fs::rename(root_ + "/moved", root_ + "/out");
  TemporaryFile temp;
  ASSERT_TRUE(temp.create(root_ + "/out/a.gif"));
  fs::rename(root_ + "/out", root_ + "/moved");
  // Written where it is, through its descriptor, and then removed from there.
  ASSERT_TRUE(write(temp, "GIF89a"));
  // Append mode keeps the six bytes already written, so the file must end as "GIF89a...".
  std::FILE* byName = std::fopen(temp.nameThroughDescriptor().c_str(), "ab");
  ASSERT_NE(byName, nullptr);
  EXPECT_GE(std::fputs("...", byName), 0);
  EXPECT_EQ(std::fclose(byName), 0);
  const std::vector<std::string> made = names("moved");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(read("moved/" + made[0]), "GIF89a...");
  temp.remove();
  EXPECT_EQ(names("moved"), std::vector<std::string>{});
}

TEST_F(TemporaryFileTest, ACommitToAFolderMovedAwayFailsAndRemovesTheFile) {
  TemporaryFile temp;
  ASSERT_TRUE(temp.create(root_ + "/out/a.gif"));
  ASSERT_TRUE(write(temp, "GIF89a"));
  fs::rename(root_ + "/out", root_ + "/moved");
  // Cleared so that the ENOENT below can only come from commit(); removing the temporary file must
  // not overwrite it either.
  errno = 0;
  EXPECT_FALSE(temp.commit());
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(temp.held());
  EXPECT_EQ(names("moved"), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(root_ + "/out"));
}

TEST_F(TemporaryFileTest, ACommitGoesToTheOutputsPathAsNamed) {
  // Another folder made under the old name meanwhile: the output is there, where it was named.
  TemporaryFile temp;
  ASSERT_TRUE(temp.create(root_ + "/out/a.gif"));
  ASSERT_TRUE(write(temp, "GIF89a"));
  fs::rename(root_ + "/out", root_ + "/moved");
  fs::create_directory(root_ + "/out");
  // The file crosses folders here: it was created in what is now moved/, and ends in the new out/.
  ASSERT_TRUE(temp.commit());
  EXPECT_EQ(names("out"), std::vector<std::string>{"a.gif"});
  EXPECT_EQ(read("out/a.gif"), "GIF89a");
  EXPECT_EQ(names("moved"), std::vector<std::string>{});
}

TEST_F(TemporaryFileTest, AFolderThatCannotTakeItIsRefused) {
  TemporaryFile temp;
  errno = 0;
  EXPECT_FALSE(temp.create(root_ + "/missing/a.gif"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(temp.held());
  std::ofstream(root_ + "/file") << "x";
  errno = 0;
  // Here the parent exists but is a regular file, hence ENOTDIR instead of ENOENT. The same object
  // is reused after its first failure, and afterwards must still refuse to open or commit.
  EXPECT_FALSE(temp.create(root_ + "/file/a.gif"));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_EQ(temp.openForWriting(), nullptr);
  EXPECT_FALSE(temp.commit());
}

}  // namespace
}  // namespace vx
