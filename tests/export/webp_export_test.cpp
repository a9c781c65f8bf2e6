// webp_export_test.cpp -- the WebP writer, which writes its frames into the file as they come: the
// same bytes as libwebp's animation encoder (libwebpmux) makes of the same pictures and times,
// held in memory and assembled at the end; and the file grows during the export.
#include <gtest/gtest.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "export/export_webp.h"
#include "export/webp_reader.h"
#include "temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// A picture of w x h: noise from seed over 64 colours; palette k moves every colour by 64 k, so
// that palettes 0..3 show the same colours through different indices.
Picture noise(int w, int h, uint32_t seed, int palette = 0) {
  Picture p;
  p.width = w;
  p.height = h;
  p.pixels.resize(static_cast<size_t>(w) * h);
  std::mt19937 random(seed);
  for (uint8_t& px : p.pixels) px = static_cast<uint8_t>((random() % 64) + 64 * palette);
  for (int c = 0; c < 256; ++c) {
    const int k = c % 64;
    p.colours[c * 3] = static_cast<uint8_t>(k * 4);
    p.colours[c * 3 + 1] = static_cast<uint8_t>(255 - k * 3);
    p.colours[c * 3 + 2] = static_cast<uint8_t>(k * 37);
  }
  return p;
}

// p with the rectangle x, y, w, h filled with colour index c.
Picture withBox(Picture p, int x, int y, int w, int h, uint8_t c) {
  for (int j = y; j < y + h; ++j) {
    std::fill_n(p.pixels.begin() + j * p.width + x, w, c);
  }
  return p;
}

struct Shown {
  Picture picture;
  int64_t ms;  // from when it shows
};

struct Case {
  const char* name;
  std::vector<Shown> pictures;
  int64_t endMs;
  int blockWidth = 1;
  int blockHeight = 1;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// libwebp's animation encoder on the same frames: the file it assembles at the end.
std::vector<uint8_t> animationEncoder(const Case& c) {
  const Picture& first = c.pictures.front().picture;
  const int w = first.width * c.blockWidth, h = first.height * c.blockHeight;
  WebPAnimEncoderOptions options;
  EXPECT_TRUE(WebPAnimEncoderOptionsInit(&options));
  options.anim_params.loop_count = 0;
  options.allow_mixed = 0;
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(w, h, &options);
  WebPConfig config;
  EXPECT_TRUE(WebPConfigInit(&config) && WebPConfigLosslessPreset(&config, 1));
  WebPPicture frame;
  WebPPictureInit(&frame);
  frame.use_argb = 1;
  frame.width = w;
  frame.height = h;
  EXPECT_TRUE(encoder && WebPPictureAlloc(&frame));
  for (const Shown& s : c.pictures) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int i = s.picture.pixels[(y / c.blockHeight) * s.picture.width + x / c.blockWidth];
        frame.argb[y * frame.argb_stride + x] =
            0xff000000u | uint32_t{s.picture.colours[i * 3]} << 16 |
            uint32_t{s.picture.colours[i * 3 + 1]} << 8 | s.picture.colours[i * 3 + 2];
      }
    }
    EXPECT_TRUE(WebPAnimEncoderAdd(encoder, &frame, static_cast<int>(s.ms), &config));
  }
  EXPECT_TRUE(WebPAnimEncoderAdd(encoder, nullptr, static_cast<int>(c.endMs), nullptr));
  WebPData data;
  WebPDataInit(&data);
  EXPECT_TRUE(WebPAnimEncoderAssemble(encoder, &data));
  std::vector<uint8_t> bytes(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  WebPPictureFree(&frame);
  WebPAnimEncoderDelete(encoder);
  return bytes;
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WebpExportTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  void TearDown() override { fs::remove_all(dir_); }
  std::unique_ptr<PictureSink> sink(const Case& c) {
    WebpLayout layout;
    layout.unitsPerSecond = 1000;  // times in milliseconds
    layout.blockWidth = c.blockWidth;
    layout.blockHeight = c.blockHeight;
    return makeWebpExport(path_, layout);
  }
  std::string dir_ = testing::makeTempDirectory((fs::temp_directory_path() / "vx_webp_").string());
  std::string path_ = dir_ + "/out.webp";
};

TEST_P(WebpExportTest, IsTheAnimationEncodersFileByteForByte) {
  const Case& c = GetParam();
  auto out = sink(c);
  for (size_t i = 0; i < c.pictures.size(); ++i) {
    const int64_t end = i + 1 < c.pictures.size() ? c.pictures[i + 1].ms : c.endMs;
    ASSERT_TRUE(out->add(c.pictures[i].picture, c.pictures[i].ms, end)) << out->failure();
  }
  ASSERT_TRUE(out->finish()) << out->failure();
  const std::vector<uint8_t> expected = animationEncoder(c);
  const std::vector<uint8_t> got = readFile(path_);
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  // Only the output is left in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"OnePicture", {{noise(40, 30, 1), 0}}, 500});
  all.push_back({"TwoPictures", {{noise(40, 30, 1), 0}, {noise(40, 30, 2), 14}}, 29});
  // Changes at odd and even places, one pixel, the last column and row, the whole picture.
  const Picture base = noise(41, 31, 3);
  all.push_back({"ChangedRectangles",
                 {{base, 0},
                  {withBox(base, 5, 7, 1, 1, 200), 14},
                  {withBox(base, 4, 6, 3, 5, 201), 29},
                  {withBox(base, 40, 30, 1, 1, 202), 43},
                  {withBox(base, 0, 0, 41, 1, 203), 57},
                  {withBox(base, 13, 0, 9, 31, 204), 71},
                  {noise(41, 31, 4), 86}},
                 100});
  // The same colours through other indices: the frame shows on (its time added to the one
  // before), then a real change.
  all.push_back({"SameColoursOtherIndices",
                 {{noise(24, 16, 5, 0), 0},
                  {noise(24, 16, 5, 1), 14},
                  {noise(24, 16, 5, 2), 29},
                  {noise(24, 16, 6, 3), 43}},
                 57});
  all.push_back({"Blocks",
                 {{noise(20, 10, 7), 0},
                  {withBox(noise(20, 10, 7), 3, 3, 2, 1, 9), 15},
                  {noise(20, 10, 8), 30}},
                 45,
                 3,
                 2});
  // A frame held past 2^24 ms in all (through a picture of the same colours): the rest goes on a
  // transparent pixel. And a last frame of nearly 2^24 ms.
  all.push_back({"HeldPastTheLongestDuration",
                 {{noise(16, 16, 9, 0), 0},
                  {noise(16, 16, 9, 1), 10'000'000},
                  {noise(16, 16, 10), 18'000'000}},
                 18'000'000 + 16'777'000});
  // Many frames of noise in random boxes, random times.
  std::mt19937 random(11);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  Case many{"ManyFrames", {{noise(64, 48, 12), 0}}, 0};
  for (int i = 1; i < 60; ++i) {
    const int w = 1 + below(64), h = 1 + below(48);
    const int x = below(65 - w), y = below(49 - h);
    Picture p = many.pictures.back().picture;
    const Picture fresh = noise(64, 48, 100 + i);
    for (int j = y; j < y + h; ++j) {
      for (int k = x; k < x + w; ++k) p.pixels[j * 64 + k] = fresh.pixels[j * 64 + k];
    }
    many.pictures.push_back({p, many.pictures.back().ms + 1 + below(40)});
  }
  many.endMs = many.pictures.back().ms + 15;
  all.push_back(many);
  return all;
}

INSTANTIATE_TEST_SUITE_P(Frames, WebpExportTest, ::testing::ValuesIn(cases()),
                         [](const auto& param) { return std::string(param.param.name); });

// The frames go into the file as they come (the writer keeps no more than the last of them): the
// temporary file beside the output grows while the pictures are added.
TEST_F(WebpExportTest, WritesTheFramesIntoTheFileAsTheyCome) {
  const Case c{"Growing", {{noise(128, 128, 1), 0}}, 0};
  auto out = sink(c);
  auto temporarySize = [&]() -> uintmax_t {
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().rfind(".vx-", 0) == 0) return entry.file_size();
    }
    return 0;
  };
  uintmax_t before = 0;
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(out->add(noise(128, 128, 1 + i), 14 * i, 14 * i + 14));
    if (i == 20) before = temporarySize();
  }
  const uintmax_t after = temporarySize();
  // A frame of this noise is over 8 kB: 19 more frames are in the file.
  EXPECT_GT(before, 100'000u);
  EXPECT_GT(after, before + 19 * 8'000u);
  ASSERT_TRUE(out->finish());
  testing::ShownWebp shown;
  ASSERT_EQ(testing::readWebp(path_, shown), "");
  EXPECT_EQ(shown.frames.size(), 40u);
}

// A gap between two pictures of 2^24 ms or more has no frame to hold it: the export fails, and
// leaves nothing behind.
TEST_F(WebpExportTest, AGapPastTheLongestDurationFailsAndLeavesNothing) {
  const Case c{"Gap", {{noise(8, 8, 1), 0}}, 0};
  auto out = sink(c);
  ASSERT_TRUE(out->add(noise(8, 8, 1), 0, 10));
  ASSERT_TRUE(out->add(noise(8, 8, 2), 16'777'216, 16'777'300));
  EXPECT_FALSE(out->finish());
  EXPECT_NE(out->failure(), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

}  // namespace
}  // namespace vx
