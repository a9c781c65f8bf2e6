// show_recipes.cpp -- reads the recipe text: order names, choices, recipes and transitions.
#include "host/show_recipes.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "core/order_catalogue.h"

namespace vx {

namespace {

// Turns the recipe text into a RecipeBook in one pass, line by line. Reader cuts each line into
// words and readLine picks a method by the first word; within an open recipe, a word that is no
// keyword is a step. Names have to be defined above the line that uses them, since ordersOf
// resolves them at once against the orders and choices read so far. A recipe is built in current_
// and joins the book at its "end". The first error stops the reading, and the book then has no
// recipes but a message and a line number.
std::vector<std::string> splitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  // getline gives no empty last part after a closing separator. Without this one, "5-" would split
  // like "5" and pass as a fixed count, and "a|" would pass as "a".
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// A count of frames, 0..65535; false for anything else.
bool parseCount(const std::string& text, uint16_t& count) {
  // Five digits at most keep value within 99999, so it can't overflow before the check against
  // 65535.
  if (text.empty() || text.size() > 5) return false;
  uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value > 65535) return false;
  count = static_cast<uint16_t>(value);
  return true;
}

class Reader {
 public:
  RecipeBook read(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      ++number_;
      // Without a '#', find gives npos and substr takes the whole line. Blank and comment lines
      // leave no words but still count in number_, so errorLine matches the text.
      std::istringstream fields(line.substr(0, line.find('#')));
      std::vector<std::string> words;
      for (std::string w; fields >> w;) words.push_back(w);
      if (!words.empty() && !readLine(words)) {
        book_.recipes.clear();
        book_.errorLine = number_;
        return book_;
      }
    }
    // Errors within the loop have returned already, so this is the one error left to find; it is
    // reported at the last line of the text.
    if (open_) fail("recipe '" + current_.name + "' has no end");
    if (!book_.error.empty()) {
      book_.recipes.clear();
      book_.errorLine = number_;
    }
    return book_;
  }

 private:
  bool fail(const std::string& message) {
    book_.error = message;
    return false;
  }

  bool readLine(const std::vector<std::string>& w) {
    if (w[0] == "order") return readOrder(w);
    if (w[0] == "choice") return readChoice(w);
    if (w[0] == "recipe" || w[0] == "transition") return openRecipe(w);
    if (w[0] == "end") return closeRecipe(w);
    if (!open_) return fail("'" + w[0] + "' outside a recipe");
    return readStep(w);
  }

  bool readOrder(const std::vector<std::string>& w) {
    if (w.size() != 3) return fail("needs order NAME ID");
    const std::optional<OrderCode> code = orderCodeOf(w[2]);
    if (!code) return fail("no order has the id '" + w[2] + "'");
    // Only the name has to be new: two names may stand for the same order.
    if (known(w[1])) return fail("name '" + w[1] + "' given twice");
    book_.orders.emplace_back(w[1], *code);
    return true;
  }

  bool readChoice(const std::vector<std::string>& w) {
    if (w.size() != 3) return fail("needs choice NAME A|B|...");
    if (known(w[1])) return fail("name '" + w[1] + "' given twice");
    std::vector<StepOrder> orders;
    if (!ordersOf(w[2], orders)) return false;
    // Stored with its members already resolved and added last, so a choice can include earlier
    // choices but not itself.
    choices_.emplace_back(w[1], std::move(orders));
    return true;
  }

  bool openRecipe(const std::vector<std::string>& w) {
    if (open_) return fail("recipe '" + current_.name + "' has no end");
    if (w.size() < 2 || w.size() % 2 != 0) return fail("needs " + w[0] + " NAME [KEY VALUE]...");
    // Looking through the closed recipes is enough, as a recipe still open was refused above.
    for (const Recipe& r : book_.recipes) {
      if (r.name == w[1]) return fail("recipe '" + w[1] + "' given twice");
    }
    current_ = Recipe{};
    current_.name = w[1];
    current_.transition = w[0] == "transition";
    for (size_t i = 2; i < w.size(); i += 2) {
      if (!readKey(w[i], w[i + 1])) return false;
    }
    open_ = true;
    return true;
  }

  bool readKey(const std::string& key, const std::string& value) {
    if (key == "gallery") {
      current_.gallery = value;
    } else if (key == "show" && (value == "yes" || value == "no" || value == "first")) {
      current_.inShow = value != "no";
      current_.opensShow = value == "first";
    } else if (key == "needs" && value == "depth") {
      current_.needsDepth = true;
    } else if (key == "start" && (value == "noise" || value == "smooth" || value == "any")) {
      current_.start = value == "noise"    ? SceneStart::noise
                       : value == "smooth" ? SceneStart::smooth
                                           : SceneStart::any;
    } else {
      return fail("unknown key '" + key + " " + value + "'");
    }
    return true;
  }

  bool closeRecipe(const std::vector<std::string>& w) {
    if (!open_ || w.size() != 1) return fail("'end' without a recipe");
    // Every recipe in the book has at least one step.
    if (current_.steps.empty()) return fail("recipe '" + current_.name + "' has no steps");
    open_ = false;
    book_.recipes.push_back(std::move(current_));
    return true;
  }

  bool readStep(const std::vector<std::string>& w) {
    if (w.size() > 2) return fail("needs ORDER [FRAMES]");
    RecipeStep step;
    if (!ordersOf(w[0], step.orders)) return false;
    if (w.size() == 2) {
      const std::vector<std::string> range = splitOn(w[1], '-');
      // A single count "40" gives one part, which is both front and back, so minimum and maximum
      // are 40; "40-80" gives two. Without a count both stay 0.
      if (range.size() > 2 || !parseCount(range[0], step.minFrames) ||
          !parseCount(range.back(), step.maxFrames) || step.minFrames > step.maxFrames) {
        return fail("bad frames '" + w[1] + "' (N or MIN-MAX)");
      }
    }
    // recipeMovie writes a gallery movie from the first order and minFrames of each step, so any
    // alternative or range would be lost there.
    const bool fixed = step.minFrames == step.maxFrames && step.orders.size() == 1;
    if (!current_.gallery.empty() && !fixed) {
      return fail("a gallery movie takes fixed counts and no choices");
    }
    current_.steps.push_back(std::move(step));
    return true;
  }

  // The orders of "A|B|..." with every choice replaced by its members.
  bool ordersOf(const std::string& alternatives, std::vector<StepOrder>& orders) {
    // With a choice X of a|b, "X|c" gives a, b, c, each drawn one time in three; a name given
    // twice counts twice. An empty part, as in "a||b", is an unknown order. So a list that is
    // accepted is never empty, which the draw in writeRecipe and front() in recipeMovie rely on.
    for (const std::string& name : splitOn(alternatives, '|')) {
      if (name == "drift-on" || name == "drift-off") {
        orders.push_back(
            {name == "drift-on" ? StepOrder::Kind::driftOn : StepOrder::Kind::driftOff});
        continue;
      }
      const auto order = std::find_if(book_.orders.begin(), book_.orders.end(),
                                      [&](const auto& o) { return o.first == name; });
      if (order != book_.orders.end()) {
        orders.push_back({StepOrder::Kind::code, order->second});
        continue;
      }
      const auto choice = std::find_if(choices_.begin(), choices_.end(),
                                       [&](const auto& c) { return c.first == name; });
      if (choice == choices_.end()) return fail("unknown order '" + name + "'");
      // open_ is tested too because current_ may still hold the gallery name of a recipe already
      // closed, which must not refuse a later "choice" line.
      if (!current_.gallery.empty() && open_) return fail("a gallery movie takes no choices");
      orders.insert(orders.end(), choice->second.begin(), choice->second.end());
    }
    return true;
  }

  // Orders, choices and the two drift words share one set of names: ordersOf takes the first match
  // in a fixed order, so a second meaning would be hidden.
  bool known(const std::string& name) const {
    return name == "drift-on" || name == "drift-off" ||
           std::any_of(book_.orders.begin(), book_.orders.end(),
                       [&](const auto& o) { return o.first == name; }) ||
           std::any_of(choices_.begin(), choices_.end(),
                       [&](const auto& c) { return c.first == name; });
  }

  RecipeBook book_;
  std::vector<std::pair<std::string, std::vector<StepOrder>>> choices_;
  Recipe current_;
  bool open_ = false;
  int number_ = 0;
};

}  // namespace

RecipeBook parseRecipes(const std::string& text) {
  // A new Reader for each text, since read() adds to the state it finds.
  return Reader().read(text);
}

const RecipeBook& builtInRecipes() {
  // Parsed once, at the first call; the reference stays valid until the program ends.
  static const RecipeBook book = parseRecipes(builtInRecipeText());
  return book;
}

}  // namespace vx
