// show_pictures.cpp -- the composer's start images and palettes.
#include "show/show_pictures.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vx {

namespace {

constexpr int turn = 1024;

struct Wave {
  int fx, fy, phase;  // per pixel in 1/1024 of a turn
};

// A frequency of one to four periods across the plane's width, either way.
int waveFrequency(ShowRandom& random) {
  // Zero is never drawn, so each wave varies along both axes. Over the 200 rows the same range
  // gives about 0.6 to 2.5 periods.
  const int f = random.between(3, 13);
  return random.below(2) != 0 ? f : -f;
}

std::vector<uint8_t> plasmaImage(ShowRandom& random) {
  std::array<Wave, 4> waves{};
  for (Wave& w : waves) {
    // The braces fix the order of the three draws, left to right; as plain function arguments
    // their order could differ between compilers, and with it the picture.
    w = {waveFrequency(random), waveFrequency(random), random.between(0, turn - 1)};
  }
  const int cx = random.between(0, planeWidth - 1);
  const int cy = random.between(0, planeHeight - 1);
  // In 1/1024 of a turn per pixel of distance: 8 puts the circles 128 pixels apart, 20 about 51.
  const int radial = random.between(8, 20);
  const int gain = random.between(96, 224);  // how often the sum wraps round the indices
  std::vector<uint8_t> plane(planeSize);
  for (int y = 0; y < planeHeight; ++y) {
    for (int x = 0; x < planeWidth; ++x) {
      int sum = 0;
      for (const Wave& w : waves) sum += sineOf(w.phase + w.fx * x + w.fy * y);
      const auto r = static_cast<int>(
          squareRoot(static_cast<uint32_t>((x - cx) * (x - cx) + (y - cy) * (y - cy))));
      sum += sineOf(r * radial);
      // Five sines of -256..256 sum to -1280..1280, so adding 1280 keeps the value from going
      // negative. The cast then keeps the low eight bits: sum 0 with gain 128 gives 320, stored as
      // 64.
      plane[y * planeWidth + x] = static_cast<uint8_t>((sum + 1280) * gain / 512);
    }
  }
  return plane;
}

std::vector<uint8_t> ringImage(ShowRandom& random) {
  int cx[2], cy[2], k[2];
  for (int i = 0; i < 2; ++i) {
    // Centres may lie up to half a plane outside the picture, which then shows only arcs of their
    // rings.
    cx[i] = random.between(-planeWidth / 2, planeWidth * 3 / 2);
    cy[i] = random.between(-planeHeight / 2, planeHeight * 3 / 2);
    k[i] = random.between(12, 40);  // index steps per 16 pixels of distance
  }
  std::vector<uint8_t> plane(planeSize);
  for (int y = 0; y < planeHeight; ++y) {
    for (int x = 0; x < planeWidth; ++x) {
      int v = 0;
      for (int i = 0; i < 2; ++i) {
        const int dx = x - cx[i], dy = y - cy[i];
        // Scaling by 256 under the root yields 16 times the distance, keeping four fractional bits
        // for smooth rings. Distance 10 with k 32 adds 160 * 32 = 5120, which is 20 index steps
        // after the division by 256.
        v += static_cast<int>(squareRoot(static_cast<uint32_t>(dx * dx + dy * dy) * 256)) * k[i];
      }
      plane[y * planeWidth + x] = static_cast<uint8_t>(v / 256);
    }
  }
  return plane;
}

std::vector<uint8_t> noiseImage(ShowRandom& random) {
  std::vector<uint8_t> plane(planeSize);
  for (uint8_t& p : plane) p = static_cast<uint8_t>(random.below(256));
  return plane;
}

// Columns 0..40 repeat as the stereogram's texture; further right the height of each pixel says
// how far it stands out (a sixteenth of the index range a step).
std::vector<uint8_t> depthImage(ShowRandom& random) {
  struct Shape {
    int kind, cx, cy, size, height;
  };
  const int count = random.between(2, 4);
  std::vector<Shape> shapes;
  for (int i = 0; i < count; ++i) {
    shapes.push_back({random.between(0, 2), random.between(70, 300), random.between(30, 170),
                      random.between(25, 55), random.between(170, 250)});
  }
  std::vector<uint8_t> plane(planeSize);
  for (int y = 0; y < planeHeight; ++y) {
    for (int x = 0; x < planeWidth; ++x) {
      int v = 0;
      if (x <= 40) {
        v = static_cast<int>(random.below(256));
      } else {
        for (const Shape& s : shapes) {
          // Mode 13h pixels are 6/5 as tall as wide on a 4:3 screen; stretching dy makes the
          // shapes look round.
          const int dx = x - s.cx, dy = (y - s.cy) * 6 / 5;
          const int r = static_cast<int>(squareRoot(static_cast<uint32_t>(dx * dx + dy * dy)));
          // The dome falls evenly to 0 at r = size: height 200 and size 50 give 100 at r 25. The
          // ring loses 12 per pixel on both sides of its radius, the pyramid 24 every 8 pixels.
          const int h = s.kind == 0 ? s.height - r * s.height / s.size  // dome
                        : s.kind == 1
                            ? s.height - std::abs(r - s.size) * 12  // ring
                            : (std::max(std::abs(dx), std::abs(dy)) < s.size
                                   ? s.height - std::max(std::abs(dx), std::abs(dy)) / 8 * 24
                                   : 0);  // stepped pyramid
          // The highest shape wins where several overlap, and the negative heights outside a dome
          // or ring fall away against 0.
          v = std::max(v, h);
        }
      }
      plane[y * planeWidth + x] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
  }
  return plane;
}

struct Colour {
  int r, g, b;
};

int brightnessOf(const Colour& c) {
  return 2 * c.r + 5 * c.g + c.b;
}  // 0..504

// Light: one channel at least 48 and bright as a whole; dark: every channel at most 18.
Colour keyColour(ShowRandom& random, bool light) {
  if (!light) return {random.between(0, 18), random.between(0, 18), random.between(0, 18)};
  for (;;) {
    Colour c{random.between(0, 63), random.between(0, 63), random.between(0, 63)};
    int* strongest[] = {&c.r, &c.g, &c.b};
    *strongest[random.below(3)] = random.between(48, 63);
    // Dark colours reach at most 18 * 8 = 144, so the two kinds stay clearly apart. A raised blue
    // is often not enough: 20, 20, 60 gives 200 and is drawn again. The number of draws therefore
    // varies with the seed.
    if (brightnessOf(c) >= 220) return c;
  }
}

}  // namespace

int sineOf(int angle) {
  // The remainder of a negative angle is negative, hence the added turn: -256 becomes 768, in the
  // negative half, and yields -256.
  int t = ((angle % turn) + turn) % turn;
  const int sign = t >= turn / 2 ? -1 : 1;
  t %= turn / 2;
  // Bhaskara's rational form of the sine over half a turn.
  const int64_t p = static_cast<int64_t>(t) * (turn / 2 - t);
  const int64_t half = turn / 2;
  const int64_t denominator = 5 * half * half - 4 * p;
  // Adding half the divisor rounds to nearest. The sign comes last, so both half turns mirror
  // exactly; t = 128 gives 181.
  return sign * static_cast<int>((2 * 16 * 256 * p + denominator) / (2 * denominator));
}

uint32_t squareRoot(uint32_t n) {
  uint32_t root = 0;
  // Finds one binary digit of the root per pass, from the largest power of four in 32 bits
  // downwards. For n = 10, bit 4 leaves 6 and root 4, then bit 1 leaves 1 and root 3.
  for (uint32_t bit = 1u << 30; bit != 0; bit >>= 2) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return root;
}

std::vector<uint8_t> makeStartImage(StartImage kind, ShowRandom& random) {
  switch (kind) {
    case StartImage::plasma:
      return plasmaImage(random);
    case StartImage::rings:
      return ringImage(random);
    case StartImage::noise:
      return noiseImage(random);
    case StartImage::depth:
      return depthImage(random);
  }
  return std::vector<uint8_t>(planeSize);
}

Palette makeShowPalette(ShowRandom& random) {
  // Clearing the lowest bit turns 3 into 2 and 5 into 4, so there are 2, 4 or 6 keys.
  const int keys = random.between(3, 6) & ~1;  // an even count, so dark and light take turns
  const bool startLight = random.below(2) != 0;
  std::vector<Colour> colours;
  for (int i = 0; i < keys; ++i) colours.push_back(keyColour(random, (i % 2 == 0) == startLight));
  Palette palette{};
  for (int i = 0; i < 256; ++i) {
    const int span = 256 / keys;
    // Six keys give spans of 42, which cover only 252 entries; the limit keeps 252..255 in the
    // last span, which runs from 210 to 256.
    const int k = std::min(i / span, keys - 1);
    const int from = k * span;
    const int to = k == keys - 1 ? 256 : from + span;
    // The last key blends back into the first, so images whose values wrap from 255 to 0 show no
    // seam there.
    const Colour a = colours[k], b = colours[(k + 1) % keys];
    // With u 10, v 50 and 32 steps into a span of 64 this gives 30. Results stay between the two
    // keys, thus within the 0..63 of a VGA palette.
    auto mix = [&](int u, int v) { return u + (v - u) * (i - from) / (to - from); };
    palette[3 * i] = static_cast<uint8_t>(mix(a.r, b.r));
    palette[3 * i + 1] = static_cast<uint8_t>(mix(a.g, b.g));
    palette[3 * i + 2] = static_cast<uint8_t>(mix(a.b, b.b));
  }
  return palette;
}

}  // namespace vx
