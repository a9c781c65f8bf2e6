// docs_links_test.cpp -- every link between the README and the documents in docs/ names a file
// that is there, so moving a text leaves no reader at a dead end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace vx {
namespace {

namespace fs = std::filesystem;

// The relative targets of a markdown text's links "[text](target)", without a "#part".
std::vector<std::string> relativeLinks(const std::string& text) {
  std::vector<std::string> targets;
  const std::regex link(R"(\]\(([^)\s]+)\))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator();
       ++it) {
    std::string target = (*it)[1].str();
    if (target.find("://") != std::string::npos || target.rfind('#', 0) == 0) continue;
    targets.push_back(target.substr(0, target.find('#')));
  }
  return targets;
}

TEST(DocsLinks, TheLinkReaderFindsRelativeTargetsOnly) {
  const std::vector<std::string> expected = {"docs/a.md", "../README.md", "b.gif"};
  EXPECT_EQ(relativeLinks("see [a](docs/a.md), [r](../README.md#keys), ![p](b.gif), "
                          "[w](https://example.org/x), [k](#keys) and (plain)."),
            expected);
}

TEST(DocsLinks, EveryLinkOfTheReadmeAndTheDocsNamesAFileThatIsThere) {
  const fs::path root = VX_SOURCE_DIR;
  std::vector<fs::path> documents = {root / "README.md"};
  for (const auto& entry : fs::directory_iterator(root / "docs")) {
    if (entry.path().extension() == ".md") documents.push_back(entry.path());
  }
  ASSERT_GT(documents.size(), 1u) << "no documents in docs/";
  for (const fs::path& document : documents) {
    std::ifstream in(document, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const std::string& target : relativeLinks(text)) {
      EXPECT_TRUE(fs::exists(document.parent_path() / target))
          << document.lexically_relative(root) << " links to " << target << ", which is not there";
    }
  }
}

}  // namespace
}  // namespace vx
