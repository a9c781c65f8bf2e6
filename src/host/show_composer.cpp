// show_composer.cpp -- puts a movie together: a first scene that fits the start image, then two to
// four more with a transition before each, and the big window and the flat view before every
// scene. A stereogram opens its movie only, on the depth picture it starts from.
#include "host/show_composer.h"

#include <algorithm>

#include "core/order_catalogue.h"

namespace vx {

namespace {

constexpr uint8_t fadeFrames = 50;  // the time of a palette fade, in frames

bool isFade(OrderCode code) {
  return orderAction(code) == OrderAction::fadeToPreset ||
         orderAction(code) == OrderAction::fadeToStartPalette;
}

// Writes the pairs and keeps what the program will have: the view, the window, the drift.
class MovieWriter {
 public:
  void order(OrderCode code, uint32_t frames) {
    const auto row = orderRow(code);
    if (row && row->action == OrderAction::selectView) flat_ = row->view == View::flat2D;
    if (code == order::bigWindow || code == order::smallWindow) big_ = code == order::bigWindow;
    if (code == order::voxelMoving) drift_ = !drift_;
    bytes_.push_back(code);
    bytes_.push_back(static_cast<uint8_t>(std::min<uint32_t>(frames, 255)));
    for (frames -= std::min<uint32_t>(frames, 255); frames > 0;
         frames -= std::min<uint32_t>(frames, 255)) {
      bytes_.push_back(order::noChange);
      bytes_.push_back(static_cast<uint8_t>(std::min<uint32_t>(frames, 255)));
    }
  }
  void step(StepOrder what, uint32_t frames) {
    if (what.kind == StepOrder::Kind::code) return order(what.code, frames);
    const bool on = what.kind == StepOrder::Kind::driftOn;
    if (drift_ != on) order(order::voxelMoving, frames);
  }
  // The big window and the flat view, where they are not so already.
  void sceneStart() {
    if (!big_) order(order::bigWindow, 0);
    if (!flat_) order(order::flat2D, 0);
  }
  std::vector<uint8_t> finish() {
    bytes_.push_back(order::end);
    return bytes_;
  }

 private:
  std::vector<uint8_t> bytes_;
  bool flat_ = true;
  bool big_ = false;  // the program starts with the small window
  bool drift_ = false;
};

// A gallery recipe runs shorter in the show: its counts times scale / 100 (a few frames stay).
uint32_t drawFrames(const RecipeStep& step, const Recipe& recipe, int scale, ShowRandom& random) {
  const uint32_t frames = static_cast<uint32_t>(random.between(step.minFrames, step.maxFrames));
  if (recipe.gallery.empty() || frames <= 10) return frames;
  return frames * static_cast<uint32_t>(scale) / 100;
}

void writeRecipe(MovieWriter& writer, const Recipe& recipe, ShowRandom& random) {
  const int scale = random.between(40, 70);
  for (const RecipeStep& step : recipe.steps) {
    const StepOrder what = step.orders[random.below(static_cast<uint32_t>(step.orders.size()))];
    writer.step(what, drawFrames(step, recipe, scale, random));
  }
}

StartImage startFor(const Recipe& first, ShowRandom& random) {
  if (first.needsDepth) return StartImage::depth;
  switch (first.start) {
    case SceneStart::noise:
      return StartImage::noise;
    case SceneStart::smooth:
      return random.below(3) != 0 ? StartImage::plasma : StartImage::rings;
    case SceneStart::any:
      break;
  }
  constexpr StartImage any[] = {StartImage::plasma, StartImage::rings, StartImage::noise};
  return any[random.below(3)];
}

template <typename Pick>
std::vector<const Recipe*> recipesWhere(const RecipeBook& book, Pick pick) {
  std::vector<const Recipe*> found;
  for (const Recipe& r : book.recipes) {
    if (r.inShow && pick(r)) found.push_back(&r);
  }
  return found;
}

}  // namespace

std::vector<uint8_t> recipeMovie(const Recipe& recipe) {
  MovieWriter writer;
  for (const RecipeStep& step : recipe.steps) writer.step(step.orders.front(), step.minFrames);
  return writer.finish();
}

uint32_t movieFrames(const std::vector<uint8_t>& movie) {
  uint32_t frames = 0;
  for (size_t i = 0; i + 1 < movie.size() && movie[i] != order::end; i += 2) {
    frames += movie[i + 1] + (isFade(movie[i]) ? fadeFrames : 0);
  }
  return frames;
}

ComposedMovie composeShowMovie(uint64_t seed, uint32_t number, const RecipeBook& book) {
  ShowRandom random(seed * 0x100000001B3ull + number);
  const std::vector<const Recipe*> scenes =
      recipesWhere(book, [](const Recipe& r) { return !r.transition; });
  const std::vector<const Recipe*> transitions =
      recipesWhere(book, [](const Recipe& r) { return r.transition; });
  ComposedMovie composed;
  if (scenes.empty()) return composed;

  // The first scene chooses the start image; a stereogram comes only first, on its depth picture.
  std::vector<const Recipe*> chosen = {scenes[random.below(static_cast<uint32_t>(scenes.size()))]};
  composed.start = startFor(*chosen[0], random);
  composed.opensShow = chosen[0]->opensShow;
  std::vector<const Recipe*> rest;
  for (const Recipe* r : scenes) {
    if (r != chosen[0] && !r->needsDepth) rest.push_back(r);
  }
  const int more = std::min(random.between(2, 4), static_cast<int>(rest.size()));
  for (int i = 0; i < more; ++i) {
    const uint32_t k = random.below(static_cast<uint32_t>(rest.size()));
    chosen.push_back(rest[k]);
    rest.erase(rest.begin() + k);
  }

  composed.image = makeStartImage(composed.start, random);
  composed.palette = makeShowPalette(random);
  MovieWriter writer;
  for (size_t i = 0; i < chosen.size(); ++i) {
    if (i > 0 && !transitions.empty()) {
      writeRecipe(writer, *transitions[random.below(static_cast<uint32_t>(transitions.size()))],
                  random);
    }
    writer.sceneStart();
    writeRecipe(writer, *chosen[i], random);
    composed.title += (i > 0 ? ", " : "") + chosen[i]->name;
  }
  composed.movie = writer.finish();
  return composed;
}

}  // namespace vx
