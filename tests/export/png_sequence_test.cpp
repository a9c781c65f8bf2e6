// png_sequence_test.cpp -- a directory export's pictures are written into a temporary directory
// inside the output directory and moved into it at the end, all through descriptors: the output
// directory moved meanwhile still gets them (or loses its temporary directory on failure), and a
// link put in the temporary directory's place never has anything outside it removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "export/export_picture.h"
#include "export/export_png.h"
#include "temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class PngSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::makeTempDirectory((fs::temp_directory_path() / "vx_sequence_").string());
    ASSERT_FALSE(root_.empty());
    fs::create_directory(root_ + "/out");
    picture_.width = 4;
    picture_.height = 2;
    picture_.pixels = {0, 1, 2, 3, 3, 2, 1, 0};
    picture_.colourCount = 4;
  }
  void TearDown() override { fs::remove_all(root_); }
  std::vector<std::string> names(const std::string& folder) const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(root_ + "/" + folder)) {
      found.push_back(e.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  // An export into out/ that has written three pictures (three 70 Hz ticks at --fps 1).
  std::unique_ptr<PictureSink> started() {
    std::string error;
    std::unique_ptr<PictureSink> sink = makePngSequenceExport(root_ + "/out", 1, 1, 1, error);
    EXPECT_TRUE(sink) << error;
    if (sink) {
      EXPECT_TRUE(sink->add(picture_, 0, 3));
    }
    return sink;
  }
  // The temporary directory in folder: its one hidden entry.
  std::string temporaryIn(const std::string& folder) const {
    for (const std::string& name : names(folder)) {
      if (name.starts_with(".vx-")) return name;
    }
    return "";
  }
  std::string root_;
  Picture picture_;
};

const std::vector<std::string> three = {"000001.png", "000002.png", "000003.png"};

TEST_F(PngSequence, ThePicturesGoIntoTheDirectoryAtTheEnd) {
  std::unique_ptr<PictureSink> sink = started();
  ASSERT_TRUE(sink);
  const std::string temp = temporaryIn("out");
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(names("out/" + temp), three);
  ASSERT_TRUE(sink->finish()) << sink->failure();
  EXPECT_EQ(names("out"), three);
}

// The user moves the output directory away while the export runs.
TEST_F(PngSequence, AMovedDirectoryStillGetsItsPicturesOrLosesItsTemporaryDirectory) {
  for (const bool finished : {true, false}) {
    SCOPED_TRACE(finished ? "finished" : "aborted");
    fs::remove_all(root_ + "/out");
    fs::remove_all(root_ + "/moved");
    fs::create_directory(root_ + "/out");
    std::unique_ptr<PictureSink> sink = started();
    ASSERT_TRUE(sink);
    fs::rename(root_ + "/out", root_ + "/moved");
    if (finished) {
      ASSERT_TRUE(sink->finish()) << sink->failure();
      EXPECT_EQ(names("moved"), three);
    } else {
      sink->abort();
      EXPECT_EQ(names("moved"), std::vector<std::string>{});
    }
  }
}

// Someone who can write in the output directory puts a link to a folder of the user's where
// the temporary directory was: the export's removal does not go through it.
TEST_F(PngSequence, ALinkInTheTemporaryDirectorysPlaceIsNotFollowed) {
  fs::create_directory(root_ + "/theirs");
  for (const std::string& name : three) std::ofstream(root_ + "/theirs/" + name) << "keep";
  std::ofstream(root_ + "/theirs/notes.txt") << "keep";
  std::unique_ptr<PictureSink> sink = started();
  ASSERT_TRUE(sink);
  const std::string temp = temporaryIn("out");
  ASSERT_FALSE(temp.empty());
  fs::rename(root_ + "/out/" + temp, root_ + "/aside");
  fs::create_directory_symlink(root_ + "/theirs", root_ + "/out/" + temp);
  sink->abort();
  std::vector<std::string> theirs = three;
  theirs.push_back("notes.txt");
  EXPECT_EQ(names("theirs"), theirs);
  EXPECT_EQ(names("out"), std::vector<std::string>{temp});  // the link, as it was put
  EXPECT_EQ(names("aside"), std::vector<std::string>{});    // the export's own files went
}

}  // namespace
}  // namespace vx
