// show_recipes.h -- the recipes of the movies (data/recipes.txt, built into the program): the
// order names, the choices, the scenes and the transitions the show's composer puts together,
// and the gallery's movies, which tools/compose_gallery.py writes from the same file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"

namespace vx {

// What a step does: an order code, or the camera drift switched to a state.
struct StepOrder {
  enum class Kind : uint8_t { code, driftOn, driftOff };
  Kind kind = Kind::code;
  OrderCode code = 0;
  bool operator==(const StepOrder&) const = default;
};

// One step: one of the orders (each as likely; a choice counts its members), run for a count of
// frames drawn from minFrames..maxFrames.
struct RecipeStep {
  std::vector<StepOrder> orders;
  uint16_t minFrames = 0;
  uint16_t maxFrames = 0;
};

// The start image a recipe asks for when it opens a movie.
enum class SceneStart : uint8_t { any, noise, smooth };

struct Recipe {
  std::string name;
  bool transition = false;  // runs between two scenes
  std::string gallery;      // the gallery movie it makes (FILE of FILE.MOV); "" for none
  bool inShow = true;       // the composer may draw it
  bool opensShow = false;   // "show first": a movie it opens may open the show too
  bool needsDepth = false;  // runs on the depth picture of a stereogram
  SceneStart start = SceneStart::any;
  std::vector<RecipeStep> steps;
};

struct RecipeBook {
  std::vector<Recipe> recipes;
  std::vector<std::pair<std::string, OrderCode>> orders;  // the "order" lines, in file order
  int errorLine = 0;  // non-zero: the text is malformed at this line
  std::string error;
};

// Reads the recipe text (its format is described at the top of data/recipes.txt).
RecipeBook parseRecipes(const std::string& text);

// The text of data/recipes.txt as built into the program, and the book read from it.
const std::string& builtInRecipeText();
const RecipeBook& builtInRecipes();

}  // namespace vx
