// show_composer.h -- the show's composer: from a seed and a number, a movie put together from the
// recipes' scenes and transitions, with the start image and the palette it plays from. Each movie
// is an ordinary movie file with its .PAL and .RAW; the program plays it as any other. A plain
// library: seed in, bytes out, the same bytes on every processor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "host/show_pictures.h"
#include "host/show_recipes.h"

namespace vx {

struct ComposedMovie {
  std::string title;           // the scenes it plays, as "scene, scene, ..."
  std::vector<uint8_t> movie;  // the .MOV bytes, up to and with the end code
  Palette palette{};           // the .PAL the movie starts with
  std::vector<uint8_t> image;  // the .RAW (64000 bytes) it starts from
  StartImage start = StartImage::plasma;
  bool opensShow = false;  // its first scene is one that may open the show ("show first")
};

// Movie number (1, 2, ...) of the show with this seed, from the recipes of book.
ComposedMovie composeShowMovie(uint64_t seed, uint32_t number,
                               const RecipeBook& book = builtInRecipes());

// The movie of a recipe of fixed counts and no choices (a gallery movie), as it stands.
std::vector<uint8_t> recipeMovie(const Recipe& recipe);

// The running time in frames: every frame of every pair, and 50 frames' time a palette fade.
uint32_t movieFrames(const std::vector<uint8_t>& movie);

}  // namespace vx
