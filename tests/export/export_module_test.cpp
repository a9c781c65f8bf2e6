// export_module_test.cpp -- where the loader looks for the export module, and the check that
// refuses a cut module file before the loader maps it.
#include "export/export_module.h"

#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class ExportModuleFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::makeTempDirectory((fs::temp_directory_path() / "vx_module_").string());
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }
  void writeFile(const std::string& path, const std::vector<char>& bytes, size_t size) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
  }
  std::string dir_;
};

TEST_F(ExportModuleFiles, ABuiltProgramsModuleIsInsideItsFolderAnInstalledOnesBesideIt) {
  const std::string program = dir_ + "/bin";
  fs::create_directories(program);
  // No lib/vortanex in the program's folder: the installed layout, outside it, without "..".
  const std::string installed = exportModulePathFor(program);
  EXPECT_TRUE(installed.starts_with(dir_ + "/lib")) << installed;
  EXPECT_TRUE(installed.ends_with("/vortanex/export.so")) << installed;
  EXPECT_EQ(installed.find(".."), std::string::npos) << installed;
  // A file of that name is no module folder.
  fs::create_directories(program + "/lib");
  std::ofstream(program + "/lib/vortanex") << "x";
  EXPECT_EQ(exportModulePathFor(program), installed);
  // The built layout: the module folder inside the program's folder, even with no module in it
  // (then the load fails; no other folder is tried).
  fs::remove(program + "/lib/vortanex");
  fs::create_directories(program + "/lib/vortanex");
  EXPECT_EQ(exportModulePathFor(program), program + "/lib/vortanex/export.so");
}

// The end of the furthest segment of this test program as the loader mapped it.
size_t loadedSegmentsEnd() {
  size_t end = 0;
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* result = static_cast<size_t*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& p = info->dlpi_phdr[i];
          *result = std::max(*result, static_cast<size_t>(p.p_offset + p.p_filesz));
        }
        return 1;  // the first object is the program
      },
      &end);
  return end;
}

TEST_F(ExportModuleFiles, ACutFileIsRefusedBeforeItIsMapped) {
  std::ifstream self("/proc/self/exe", std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(self), {}};
  const size_t segmentsEnd = loadedSegmentsEnd();
  ASSERT_GT(segmentsEnd, 4096u);
  ASSERT_LE(segmentsEnd, bytes.size());
  ElfW(Ehdr) header;
  std::copy_n(bytes.data(), sizeof header, reinterpret_cast<char*>(&header));
  const size_t headersEnd = header.e_phoff + header.e_phnum * sizeof(ElfW(Phdr));
  ASSERT_LT(headersEnd, 4096u);
  enum Verdict { whole, cutInSegments, cutInHeaders, leftToTheLoader };
  struct Case {
    size_t size;
    Verdict verdict;
  };
  const std::vector<Case> cases = {
      {bytes.size(), whole},
      {segmentsEnd, whole},  // without what follows the segments (section headers, symbols)
      {segmentsEnd - 1, cutInSegments},  // the last segment a byte short
      {bytes.size() / 3, cutInSegments},
      {4096, cutInSegments},
      {headersEnd, cutInSegments},
      {headersEnd - 1, cutInHeaders},
      {64, cutInHeaders},     // the ELF header alone
      {20, leftToTheLoader},  // not even an ELF header: the loader refuses it cleanly
      {0, leftToTheLoader},
  };
  const std::string path = dir_ + "/export.so";
  for (const Case& c : cases) {
    writeFile(path, bytes, c.size);
    const std::string size = std::to_string(c.size);
    const std::string fault = moduleFileFault(path);
    switch (c.verdict) {
      case whole:
      case leftToTheLoader:
        EXPECT_EQ(fault, "") << size;
        break;
      case cutInSegments:
        EXPECT_EQ(fault, path + " is cut short: " + size + " bytes of the " +
                             std::to_string(segmentsEnd) + " it maps");
        break;
      case cutInHeaders:
        EXPECT_EQ(fault, path + " is cut short: " + size + " bytes, in its program headers");
        break;
    }
  }
  std::ofstream(path) << "no ELF object\n";
  EXPECT_EQ(moduleFileFault(path), "");
  EXPECT_EQ(moduleFileFault(dir_ + "/missing.so"), "");
  EXPECT_EQ(moduleFileFault(dir_), "");  // a folder
}

}  // namespace
}  // namespace vx
