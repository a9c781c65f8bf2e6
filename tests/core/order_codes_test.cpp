// order_codes_test.cpp -- data/order_codes.txt, the order codes by id for the tools outside the
// program (tools/compose_gallery.py), is the order catalogue's listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/order_catalogue.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

constexpr const char* header =
    "# order_codes.txt -- every order code of the program with its id and action, one a line:\n"
    "# CODE ID ACTION. Made from src/core/order_catalogue.h; tests/core/order_codes_test.cpp\n"
    "# holds the two equal (and writes this listing into its working folder where they differ).\n";

std::string listing() {
  std::string text = header;
  for (const OrderRow& row : orderRows) {
    text += std::to_string(row.code) + " " + row.id + " " + orderActionName(row.action) + "\n";
  }
  return text;
}

TEST(OrderCodesFileTest, IsTheCataloguesListing) {
  std::ifstream in(fs::path(VX_SOURCE_DIR) / "data" / "order_codes.txt", std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string expected = listing();
  if (file != expected) std::ofstream("order_codes.txt", std::ios::binary) << expected;
  EXPECT_EQ(file, expected) << "the catalogue's listing is in " << fs::absolute("order_codes.txt")
                            << ": copy it to data/order_codes.txt";
}

// An id is one word of letters and digits that leads back to its own row, so that a line of the
// listing reads back as three words and the recipe file can name any order.
TEST(OrderCodesFileTest, EveryIdIsOneWordForItsOwnCode) {
  for (const OrderRow& row : orderRows) {
    const std::string id = row.id;
    EXPECT_FALSE(id.empty()) << int{row.code};
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c); }))
        << id;
    EXPECT_EQ(orderCodeOf(id), row.code) << id;
  }
  EXPECT_EQ(orderCodeOf("noSuchOrder"), std::nullopt);
  EXPECT_EQ(order::plasma2, 8);
  EXPECT_EQ(order::noChange, 255);
}

}  // namespace
}  // namespace vx
