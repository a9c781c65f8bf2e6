// layer_rules_test.cpp -- the folders under src/ as a graph of includes: it has no cycle, every
// project include names a folder and a file that exist, and only window/ includes SDL. The
// compile probes (tests/layers/CMakeLists.txt) check that the build refuses a wrong include.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace vx::layers {
namespace {

namespace fs = std::filesystem;

using Graph = std::map<std::string, std::set<std::string>>;

// A cycle as the folders along it, first folder repeated at the end; empty when there is none.
std::vector<std::string> findCycle(const Graph& graph) {
  enum class Mark { none, open, done };
  std::map<std::string, Mark> marks;
  std::vector<std::string> path;
  std::vector<std::string> cycle;
  auto visit = [&](auto& self, const std::string& folder) -> bool {
    marks[folder] = Mark::open;
    path.push_back(folder);
    if (const auto it = graph.find(folder); it != graph.end()) {
      for (const std::string& next : it->second) {
        if (marks[next] == Mark::open) {
          cycle.assign(std::find(path.begin(), path.end(), next), path.end());
          cycle.push_back(next);
          return true;
        }
        if (marks[next] == Mark::none && self(self, next)) return true;
      }
    }
    path.pop_back();
    marks[folder] = Mark::done;
    return false;
  };
  for (const auto& [folder, uses] : graph) {
    if (marks[folder] == Mark::none && visit(visit, folder)) return cycle;
  }
  return {};
}

std::string joined(const std::vector<std::string>& folders) {
  std::string text;
  for (const std::string& f : folders) text += (text.empty() ? "" : " -> ") + f;
  return text;
}

struct Include {
  fs::path file;
  int line;
  std::string target;  // between the quotes or the angle brackets
  bool angled;
};

std::vector<Include> includesIn(const fs::path& file) {
  static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> found;
  std::ifstream in(file);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    std::smatch m;
    if (std::regex_search(text, m, includeLine)) {
      found.push_back({file, line, m[2].str(), m[1].str() == "<"});
    }
  }
  return found;
}

bool isSource(const fs::path& p) {
  return p.extension() == ".cpp" || p.extension() == ".h";
}

const fs::path sourceRoot = fs::path(VX_SOURCE_DIR) / "src";

// Every source file of every folder under src/, folder by folder.
std::map<std::string, std::vector<fs::path>> sourceFolders() {
  std::map<std::string, std::vector<fs::path>> folders;
  for (const auto& entry : fs::directory_iterator(sourceRoot)) {
    if (!entry.is_directory()) continue;
    auto& files = folders[entry.path().filename().string()];
    for (const auto& f : fs::directory_iterator(entry.path())) {
      if (f.is_regular_file() && isSource(f.path())) files.push_back(f.path());
    }
  }
  return folders;
}

std::string where(const Include& inc) {
  return fs::relative(inc.file, VX_SOURCE_DIR).string() + ":" + std::to_string(inc.line);
}

TEST(CycleFinder, FindsACycleAndOnlyACycle) {
  EXPECT_TRUE(findCycle({}).empty());
  EXPECT_TRUE(findCycle({{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}).empty());
  EXPECT_EQ(joined(findCycle({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}})), "a -> b -> c -> a");
  EXPECT_EQ(joined(findCycle({{"a", {"b"}}, {"b", {"c"}}, {"c", {"b"}}})), "b -> c -> b");
  EXPECT_EQ(joined(findCycle({{"a", {"a"}}})), "a -> a");
}

TEST(LayerRules, FolderIncludeGraphHasNoCycle) {
  Graph graph;
  for (const auto& [folder, files] : sourceFolders()) {
    graph[folder];
    for (const fs::path& file : files) {
      for (const Include& inc : includesIn(file)) {
        if (inc.angled) continue;
        const std::string to = inc.target.substr(0, inc.target.find('/'));
        if (to != folder) graph[folder].insert(to);
      }
    }
  }
  ASSERT_GT(graph.size(), 5u) << "no folders found under " << sourceRoot;
  const std::vector<std::string> cycle = findCycle(graph);
  EXPECT_TRUE(cycle.empty()) << "folders include each other: " << joined(cycle);
}

// A project include is "<folder>/<file>": found through the folder's include root only, never
// beside the including file or through "..", so the build's layer roots decide what it reaches.
TEST(LayerRules, ProjectIncludesNameAnExistingFolderAndFile) {
  for (const auto& [folder, files] : sourceFolders()) {
    for (const fs::path& file : files) {
      for (const Include& inc : includesIn(file)) {
        if (inc.angled) continue;
        const auto slash = inc.target.find('/');
        EXPECT_TRUE(slash != std::string::npos && inc.target.find("..") == std::string::npos &&
                    inc.target.find('/', slash + 1) == std::string::npos)
            << where(inc) << ": \"" << inc.target << "\" is not <folder>/<file>";
        EXPECT_TRUE(fs::is_regular_file(sourceRoot / inc.target))
            << where(inc) << ": \"" << inc.target << "\" is no file under src/";
      }
    }
  }
}

TEST(LayerRules, OnlyTheWindowFolderIncludesSdl) {
  std::set<std::string> including;
  for (const char* top : {"src", "tests", "bench", "fuzz", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(VX_SOURCE_DIR) / top)) {
      if (!entry.is_regular_file() || !isSource(entry.path())) continue;
      for (const Include& inc : includesIn(entry.path())) {
        if (inc.target.rfind("SDL", 0) == 0) {  // SDL.h, SDL2/SDL.h, SDL_video.h, ...
          including.insert(fs::relative(entry.path().parent_path(), VX_SOURCE_DIR).string());
        }
      }
    }
  }
  EXPECT_EQ(including, std::set<std::string>{"src/window"});
}

}  // namespace
}  // namespace vx::layers
