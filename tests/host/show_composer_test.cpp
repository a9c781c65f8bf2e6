// show_composer_test.cpp -- the composer's movies are movies the program plays as any other, the
// same from the same seed and number; its pictures' arithmetic; the variety measure.
#include "host/show_composer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/order_catalogue.h"
#include "host/picture_variety.h"
#include "host/show_pictures.h"

namespace vx {
namespace {

TEST(ShowComposerTest, OneSeedAndNumberGiveOneMovie) {
  const ComposedMovie a = composeShowMovie(7, 3);
  const ComposedMovie b = composeShowMovie(7, 3);
  EXPECT_EQ(a.movie, b.movie);
  EXPECT_EQ(a.palette, b.palette);
  EXPECT_EQ(a.image, b.image);
  EXPECT_EQ(a.title, b.title);
  EXPECT_NE(composeShowMovie(7, 4).movie, a.movie);
  EXPECT_NE(composeShowMovie(8, 3).movie, a.movie);
}

// Over many movies: each is a whole movie file of known, recorded orders that never hands over
// to the keyboard or the mouse, of half a minute to three minutes, with a 64000-byte image.
TEST(ShowComposerTest, EveryMovieIsAPlayableMovieOfSensibleLength) {
  std::set<std::string> firstScenes;
  std::set<int> starts;
  for (uint64_t seed = 0; seed < 40; ++seed) {
    for (uint32_t number = 1; number <= 5; ++number) {
      const ComposedMovie m = composeShowMovie(seed, number);
      SCOPED_TRACE(::testing::Message()
                   << "seed " << seed << " movie " << number << ": " << m.title);
      ASSERT_GE(m.movie.size(), 3u);
      ASSERT_LE(m.movie.size(), movieSize);
      ASSERT_EQ(m.movie.size() % 2, 1u);
      EXPECT_EQ(m.movie.back(), order::end);
      for (size_t i = 0; i + 1 < m.movie.size(); i += 2) {
        const auto row = orderRow(m.movie[i]);
        ASSERT_TRUE(row.has_value()) << int(m.movie[i]);
        EXPECT_TRUE(row->action != OrderAction::endOfMovie && row->action != OrderAction::restart &&
                    row->action != OrderAction::substituteCreate &&
                    row->action != OrderAction::switchMouseInfluence)
            << row->name;
      }
      EXPECT_GE(movieFrames(m.movie), 30u * 70);
      EXPECT_LE(movieFrames(m.movie), 180u * 70);
      EXPECT_EQ(m.image.size(), static_cast<size_t>(planeSize));
      for (const uint8_t level : m.palette) EXPECT_LT(level, 64);
      firstScenes.insert(m.title.substr(0, m.title.find(',')));
      starts.insert(static_cast<int>(m.start));
    }
  }
  EXPECT_GE(firstScenes.size(), 8u);  // the draws reach the recipes
  EXPECT_EQ(starts.size(), 4u);       // and every kind of start image
}

// A stereogram opens its movie, on the depth picture; the drift is switched only where it changes.
TEST(ShowComposerTest, StereogramsStartFromTheirDepthPicture) {
  int stereograms = 0;
  for (uint64_t seed = 0; seed < 60; ++seed) {
    const ComposedMovie m = composeShowMovie(seed, 1);
    bool magic = false;
    for (size_t i = 0; i + 1 < m.movie.size(); i += 2) magic |= m.movie[i] == 133;
    EXPECT_EQ(magic, m.start == StartImage::depth) << m.title;
    stereograms += magic;
  }
  EXPECT_GT(stereograms, 0);
}

// A movie may open the show when its first scene may: the book's "show first", and no other.
TEST(ShowComposerTest, AMovieOpensTheShowWhenItsFirstSceneMay) {
  const RecipeBook book = parseRecipes(
      "order a plasma1\nrecipe opens show first\n  a 5\nend\nrecipe other\n  a 5\nend\n"
      "recipe more\n  a 5\nend\n");
  ASSERT_EQ(book.errorLine, 0) << book.error;
  std::set<bool> seen;
  for (uint64_t seed = 0; seed < 20; ++seed) {
    const ComposedMovie m = composeShowMovie(seed, 1, book);
    EXPECT_EQ(m.opensShow, m.title.rfind("opens,", 0) == 0) << m.title;
    seen.insert(m.opensShow);
  }
  EXPECT_EQ(seen.size(), 2u);
  std::set<std::string> openers;
  for (uint64_t seed = 0; seed < 200; ++seed) {
    const ComposedMovie m = composeShowMovie(seed, 1);
    if (m.opensShow) openers.insert(m.title.substr(0, m.title.find(',')));
  }
  EXPECT_EQ(openers, (std::set<std::string>{"canyon-flight", "flight", "low-flight", "plasmas"}));
}

TEST(ShowComposerTest, RecipeMovieSplitsLongStepsAndSwitchesTheDriftOnce) {
  const RecipeBook book = parseRecipes(
      "order a plasma1\norder big bigWindow\nrecipe r\n  big\n  drift-on\n  a 600\n  drift-on 5\n"
      "  drift-off 2\nend\n");
  ASSERT_EQ(book.errorLine, 0) << book.error;
  EXPECT_EQ(recipeMovie(book.recipes[0]),
            (std::vector<uint8_t>{63, 0, 131, 0, 7, 255, 255, 255, 255, 90, 131, 2, 0}));
}

TEST(ShowComposerTest, FadesCountTheirTimeInTheRunningTime) {
  EXPECT_EQ(movieFrames({7, 100, 52, 10, 50, 0, 0}), 100u + 10 + 50 + 50);
  EXPECT_EQ(movieFrames({0, 100, 7, 100}), 0u);
}

TEST(ShowPicturesTest, SineAndSquareRootAreCloseToTheRealOnes) {
  for (int angle = -2048; angle <= 2048; ++angle) {
    const double exact = 256 * std::sin(angle * 2 * M_PI / 1024);
    EXPECT_NEAR(sineOf(angle), exact, 1.01) << angle;
  }
  for (uint32_t n = 0; n < 200000; ++n) {
    const uint32_t r = squareRoot(n);
    ASSERT_LE(r * r, n);
    ASSERT_GT((r + 1) * (r + 1), n);
  }
  EXPECT_EQ(squareRoot(0xFFFFFFFFu), 65535u);
}

// Each kind of image has the grain it is made for; the palette's neighbours differ little.
TEST(ShowPicturesTest, StartImagesAndPalettesLookAsMeant) {
  const Palette grey = [] {
    Palette p{};
    for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>(i / 3 / 4);
    return p;
  }();
  for (uint64_t seed = 0; seed < 8; ++seed) {
    ShowRandom random(seed);
    const auto plasma = makeStartImage(StartImage::plasma, random);
    const auto rings = makeStartImage(StartImage::rings, random);
    const auto noise = makeStartImage(StartImage::noise, random);
    const auto depth = makeStartImage(StartImage::depth, random);
    EXPECT_LT(pictureVarietyOf(plasma.data(), grey).grain, 40) << seed;
    EXPECT_LT(pictureVarietyOf(rings.data(), grey).grain, 40) << seed;
    EXPECT_TRUE(looksNoisy(pictureVarietyOf(noise.data(), grey))) << seed;
    EXPECT_FALSE(looksFlat(pictureVarietyOf(depth.data(), grey))) << seed;
    for (int y = 0; y < planeHeight; ++y) {
      EXPECT_EQ(depth[y * planeWidth + 41] / 24, 0) << "the ground at the left edge";
    }
    const Palette palette = makeShowPalette(random);
    int darkest = 255, lightest = 0;
    for (int i = 0; i < 256; ++i) {
      const int b = 2 * palette[3 * i] + 5 * palette[3 * i + 1] + palette[3 * i + 2];
      darkest = std::min(darkest, b);
      lightest = std::max(lightest, b);
      const int j = (i + 1) % 256;
      for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(palette[3 * i + c] - palette[3 * j + c]), 32);
    }
    EXPECT_GE(lightest - darkest, 96) << seed;
  }
}

TEST(PictureVarietyTest, FlatNoisyAndSmoothPictures) {
  Palette grey{};
  for (int i = 0; i < 768; ++i) grey[i] = static_cast<uint8_t>(i / 3 / 4);
  std::vector<uint8_t> flat(planeSize, 100), gradient(planeSize), noise(planeSize);
  ShowRandom random(1);
  for (int i = 0; i < planeSize; ++i) {
    gradient[i] = static_cast<uint8_t>(i % planeWidth * 255 / 319);
    noise[i] = static_cast<uint8_t>(random.below(256));
  }
  EXPECT_EQ(pictureVarietyOf(flat.data(), grey).contrast, 0);
  EXPECT_TRUE(looksFlat(pictureVarietyOf(flat.data(), grey)));
  const PictureVariety smooth = pictureVarietyOf(gradient.data(), grey);
  EXPECT_FALSE(looksFlat(smooth));
  EXPECT_FALSE(looksNoisy(smooth));
  EXPECT_NEAR(smooth.contrast, 73, 2);  // a ramp 0..255: 255 / sqrt(12)
  const PictureVariety grain = pictureVarietyOf(noise.data(), grey);
  EXPECT_TRUE(looksNoisy(grain));
  EXPECT_NEAR(grain.grain, 100, 5);
  // The same noise under a palette of one colour is flat, not noisy.
  Palette one{};
  EXPECT_TRUE(looksFlat(pictureVarietyOf(noise.data(), one)));
}

}  // namespace
}  // namespace vx
