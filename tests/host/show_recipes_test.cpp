// show_recipes_test.cpp -- the recipe file: its names are the program's order codes, its gallery
// recipes are the committed gallery movies byte for byte, and malformed text is refused with its
// line.
#include "host/show_recipes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/order_catalogue.h"
#include "host/gallery.h"
#include "host/show_composer.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Checks recipes from two sides: the built-in book against the source tree's data files and the
// order catalogue, and short inline texts passed to parseRecipes. Both give a RecipeBook, whose
// errorLine is 0 on success and otherwise the line, counted from 1, that was refused. The data
// files are found through VX_SOURCE_DIR, so those tests need the source tree when they run. A file
// that cannot be opened reads as no bytes here.
std::vector<uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RecipeFileTest, BuiltInIsTheDataFileAndReadsCleanly) {
  const std::vector<uint8_t> file = readBytes(fs::path(VX_SOURCE_DIR) / "data" / "recipes.txt");
  // The text in the program and data/recipes.txt must match byte for byte, so a change to one
  // without the other fails here.
  EXPECT_EQ(builtInRecipeText(), std::string(file.begin(), file.end()));
  const RecipeBook& book = builtInRecipes();
  ASSERT_EQ(book.errorLine, 0) << book.error;
  EXPECT_FALSE(book.recipes.empty());
}

// Each name is the order whose catalogue name it abbreviates: held by the kind and the action
// or effect of the code, so a name moved to a wrong code fails.
TEST(RecipeFileTest, OrderNamesAreTheProgramsCodes) {
  for (const auto& [name, code] : builtInRecipes().orders) {
    const auto row = orderRow(code);
    ASSERT_TRUE(row.has_value()) << name << " " << int(code);
    // Orders that end or restart a movie, start a substitute create or switch the mouse's
    // influence must not have a name a recipe could use.
    EXPECT_NE(row->action, OrderAction::endOfMovie) << name;
    EXPECT_NE(row->action, OrderAction::substituteCreate) << name;
    EXPECT_NE(row->action, OrderAction::switchMouseInfluence) << name;
    EXPECT_NE(row->action, OrderAction::restart) << name;
  }
  // A sample of names pinned to their exact codes; the loop above would accept a name moved to
  // another permitted code.
  const std::pair<const char*, OrderCode> named[] = {
      {"plasma1", 7},      {"circuit", 9},      {"clouds", 27},     {"bubbles", 30},
      {"neon", 52},        {"big", 63},         {"small", 64},      {"lead-step", 99},
      {"view-2d", 128},    {"view-voxel", 129}, {"drift", 131},     {"view-magic", 133},
      {"view-steep", 135}, {"zoom", 253},       {"no-change", 255},
  };
  for (const auto& [name, code] : named) {
    bool found = false;
    for (const auto& order : builtInRecipes().orders)
      found |= order.first == name && order.second == code;
    EXPECT_TRUE(found) << name;
  }
}

TEST(RecipeFileTest, GalleryRecipesAreTheCommittedGalleryMovies) {
  const fs::path gallery = fs::path(VX_SOURCE_DIR) / "data" / "gallery";
  std::ifstream index(gallery / galleryIndexName, std::ios::binary);
  const GalleryIndex entries = parseGalleryIndex({std::istreambuf_iterator<char>(index), {}});
  int compared = 0;
  for (const Recipe& recipe : builtInRecipes().recipes) {
    // A recipe without a gallery name has no committed file to compare with.
    if (recipe.gallery.empty()) continue;
    const std::string file = recipe.gallery + ".MOV";
    EXPECT_EQ(recipeMovie(recipe), readBytes(gallery / file)) << recipe.name;
    bool listed = false;
    for (const GalleryEntry& e : entries.entries) listed |= e.movie == file;
    EXPECT_TRUE(listed) << file << " is not in the gallery's index";
    ++compared;
  }
  // The loop shows that a gallery recipe's file is in the index; the equal count catches the
  // reverse, an index entry that no recipe makes.
  EXPECT_EQ(compared, static_cast<int>(entries.entries.size()));
}

TEST(RecipeParseTest, StepsChoicesRangesAndKeys) {
  const RecipeBook book = parseRecipes(
      "order a plasma1\norder b plasmaClouds   # a comment\norder c voxelMoving\nchoice ab a|b\n"
      "recipe one start noise needs depth\n  a 10-20\n  ab|c 5\n  drift-on\nend\n"
      "transition two show no\n  b\nend\nrecipe three show first\n  a\nend\n");
  ASSERT_EQ(book.errorLine, 0) << book.error;
  ASSERT_EQ(book.recipes.size(), 3u);
  const Recipe& one = book.recipes[0];
  EXPECT_EQ(one.start, SceneStart::noise);
  EXPECT_TRUE(one.needsDepth);
  // The recipe has no show key: by default it may be in the show but may not open it.
  EXPECT_TRUE(one.inShow);
  EXPECT_FALSE(one.opensShow);
  ASSERT_EQ(one.steps.size(), 3u);
  EXPECT_EQ(one.steps[0].minFrames, 10);
  EXPECT_EQ(one.steps[0].maxFrames, 20);
  using K = StepOrder::Kind;
  // A choice's name is replaced by its members in place: ab|c becomes a, b, c, which are codes 7,
  // 27 and 131.
  EXPECT_EQ(one.steps[1].orders,
            (std::vector<StepOrder>{{K::code, 7}, {K::code, 27}, {K::code, 131}}));
  EXPECT_EQ(one.steps[1].minFrames, 5);
  // drift-on is understood without an order line and has a kind of its own, so its code stays 0.
  // Without a frame count the step's maxFrames is 0.
  EXPECT_EQ(one.steps[2].orders, (std::vector<StepOrder>{{K::driftOn, 0}}));
  EXPECT_EQ(one.steps[2].maxFrames, 0);
  EXPECT_TRUE(book.recipes[1].transition);
  EXPECT_FALSE(book.recipes[1].inShow);
  EXPECT_FALSE(book.recipes[1].opensShow);
  // "show first" both admits the recipe to the show and lets it open it.
  EXPECT_TRUE(book.recipes[2].inShow);
  EXPECT_TRUE(book.recipes[2].opensShow);
}

// A recipe that may open the show runs ten seconds at least (700 frames), so that the show's first
// ten seconds are its own: at its counts' least, a gallery recipe's at the 40 % of them that the
// show runs it at (counts of up to ten frames stay).
TEST(RecipeFileTest, ThoseThatMayOpenTheShowRunTenSecondsAtLeast) {
  int openers = 0;
  for (const Recipe& recipe : builtInRecipes().recipes) {
    if (!recipe.opensShow) continue;
    ++openers;
    // An opener must be a full recipe that works without a depth image, and the permission to open
    // is of no use outside the show.
    EXPECT_TRUE(recipe.inShow && !recipe.transition && !recipe.needsDepth) << recipe.name;
    uint32_t frames = 0;
    for (const RecipeStep& step : recipe.steps) {
      const uint32_t least = step.minFrames;
      // Integer division rounds down: a gallery step of 11 frames counts as 4, while one of 10
      // stays 10. A single gallery step would need 1750 frames to reach 700.
      frames += recipe.gallery.empty() || least <= 10 ? least : least * 40 / 100;
    }
    EXPECT_GE(frames, 700u) << recipe.name;
  }
  // Without this a book with no openers would pass, as the loop would check nothing.
  EXPECT_GE(openers, 3);
}

TEST(RecipeParseTest, MalformedTextIsRefusedAtItsLine) {
  // Text, expected line and a part of the message. A missing end is reported at the last line and
  // missing steps at the end line. A gallery recipe must give one fixed movie, so frame ranges,
  // alternatives and even a choice with a single member are refused at their step.
  const std::tuple<const char*, int, const char*> cases[] = {
      {"order a plasma1\nrecipe r\n  x 3\nend\n", 3, "unknown order 'x'"},
      {"order a plasma1\nrecipe r\n  a 30-20\nend\n", 3, "bad frames"},
      {"order a plasma1\nrecipe r\n  a 3-\nend\n", 3, "bad frames"},
      {"order a plasma1\nrecipe r\n  a 70000\nend\n", 3, "bad frames"},
      {"order a plasma1\nrecipe r\n  a 1 2\nend\n", 3, "ORDER [FRAMES]"},
      {"order a plasma9\n", 1, "no order has the id 'plasma9'"},
      {"order a\n", 1, "needs order NAME ID"},
      {"order a plasma1\norder a plasma2\n", 2, "twice"},
      {"order a plasma1\n  a 3\n", 2, "outside a recipe"},
      {"order a plasma1\nrecipe r\n  a\n", 3, "no end"},
      {"order a plasma1\nrecipe r\nend\n", 3, "no steps"},
      {"order a plasma1\nrecipe r colour red\n  a\nend\n", 2, "unknown key"},
      {"order a plasma1\nrecipe r show last\n  a\nend\n", 2, "unknown key 'show last'"},
      {"order a plasma1\nrecipe r\n  a\nend\nrecipe r\n  a\nend\n", 5, "twice"},
      {"order a plasma1\norder b plasma2\nrecipe g gallery G\n  a 1-2\nend\n", 4, "gallery"},
      {"order a plasma1\norder b plasma2\nrecipe g gallery G\n  a|b 1\nend\n", 4, "gallery"},
      {"order a plasma1\nchoice c a\nrecipe g gallery G\n  c 1\nend\n", 4, "gallery"},
  };
  for (const auto& [text, line, message] : cases) {
    const RecipeBook book = parseRecipes(text);
    EXPECT_EQ(book.errorLine, line) << text;
    EXPECT_NE(book.error.find(message), std::string::npos) << text << ": " << book.error;
    // An error empties the book: in the case with recipe r given twice, the first one is complete
    // and is dropped too.
    EXPECT_TRUE(book.recipes.empty()) << text;
  }
}

}  // namespace
}  // namespace vx
