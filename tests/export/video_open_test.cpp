// video_open_test.cpp -- a video export whose file cannot be opened says the system's reason, and
// leaves no temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/export_video.h"
#include "temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Every free descriptor taken but `left`, for as long as it lives.
class FewDescriptors {
 public:
  explicit FewDescriptors(int left) {
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
    for (int i = 0; i < left && !taken_.empty(); ++i) {
      ::close(taken_.back());
      taken_.pop_back();
    }
  }
  ~FewDescriptors() {
    for (const int fd : taken_) ::close(fd);
  }
  FewDescriptors(const FewDescriptors&) = delete;
  FewDescriptors& operator=(const FewDescriptors&) = delete;

 private:
  std::vector<int> taken_;
};

TEST(VideoOpen, AFileThatCannotBeOpenedSaysWhy) {
  const std::string dir =
      testing::makeTempDirectory((fs::temp_directory_path() / "vx_video_").string());
  ASSERT_FALSE(dir.empty());
  std::string error;
  {
    // Two for the temporary file (its folder and itself): none left for the container's own
    // opening of it.
    const FewDescriptors few(2);
    EXPECT_EQ(makeVideoExport(dir + "/out.mkv", {VideoKind::zmbv, 70, 1, 1, false}, error),
              nullptr);
  }
  EXPECT_EQ(error, "Too many open files");
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vx
