// gallery_test.cpp -- the gallery's index, the folder found beside an executable, the arguments
// that play an entry.
#include "show/gallery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

TEST(GalleryIndexTest, ReadsEntriesAndSkipsCommentsAndBlankLines) {
  // Runs of spaces separate the first four columns, and "-" stands for no file. The description is
  // the rest of the line with its inner spaces kept and the \r of a \r\n ending dropped.
  const GalleryIndex index = parseGalleryIndex(
      "# name movie palette image description\n"
      "\n"
      "one   ONE.MOV  ONE.PAL  -        The first movie, with its palette\r\n"
      "  two-b  TWO.MOV  -  TWO.RAW   Second:   spaces kept inside\n");
  ASSERT_EQ(index.errorLine, 0) << index.error;
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(index.entries[0].name, "one");
  EXPECT_EQ(index.entries[0].palette, "ONE.PAL");
  EXPECT_EQ(index.entries[0].description, "The first movie, with its palette");
  EXPECT_EQ(index.entries[1].name, "two-b");
  EXPECT_EQ(index.entries[1].image, "TWO.RAW");
  EXPECT_EQ(index.entries[1].description, "Second:   spaces kept inside");
}

TEST(GalleryIndexTest, MalformedLinesAreRefusedWithTheirNumber) {
  // Each text is paired with a fragment its error must contain, so a line refused for a different
  // reason still fails the test.
  const std::pair<const char*, const char*> cases[] = {
      {"a A.MOV - -\n", "no description"},
      {"a A.MOV -\n", "NAME MOVIE"},
      {"Big A.MOV - - upper-case name\n", "bad name"},
      {"a - - - no movie\n", "bad movie"},
      {"a ../A.MOV - - outside the folder\n", "bad movie"},
      {"a A.MOV sub/A.PAL - a path\n", "bad palette"},
      {"a A.MOV - .. the parent\n", "bad image"},
      {"a A.MOV - - one\na B.MOV - - twice\n", "twice"},
  };
  for (const auto& [text, message] : cases) {
    const GalleryIndex index = parseGalleryIndex(std::string("# header\n") + text);
    // Any non-zero number passes here, since the last case has two lines; the check after the loop
    // pins an exact one.
    EXPECT_NE(index.errorLine, 0) << text;
    EXPECT_NE(index.error.find(message), std::string::npos) << text << ": " << index.error;
    EXPECT_TRUE(index.entries.empty());
  }
  EXPECT_EQ(parseGalleryIndex("# x\na A.MOV - - one\nb\n").errorLine, 3);
}

TEST(GalleryTest, ProgramArgumentsNameTheFilesAndDropTrailingNones) {
  const GalleryEntry movieOnly{"a", "A.MOV", "-", "-", "d"};
  EXPECT_EQ(galleryProgramArgs("vx", "/g", movieOnly),
            (std::vector<std::string>{"vx", "/g/A.MOV"}));
  // The "-" for the palette stays because an image follows it: dropping it would move the image
  // into the palette's position.
  const GalleryEntry withImage{"b", "B.MOV", "-", "B.RAW", "d"};
  EXPECT_EQ(galleryProgramArgs("vx", "/g", withImage),
            (std::vector<std::string>{"vx", "/g/B.MOV", "-", "/g/B.RAW"}));
}

TEST(GalleryTest, FolderIsFoundBesideTheExecutable) {
  const std::string made = testing::makeTempDirectory("/tmp/vx-gallery-");
  // With an empty root, the paths below would be relative to the working directory.
  ASSERT_FALSE(made.empty());
  const fs::path root = made;
  fs::create_directories(root / "prefix" / "bin");
  fs::create_directories(root / "build");
  // The executable's folder exists but no gallery does yet, which must give an empty string.
  EXPECT_EQ(galleryDirectoryFor((root / "prefix" / "bin").string()), "");
  // Two layouts are covered: bin finds ../share/vortanex/gallery, while a build folder finds
  // gallery directly inside itself.
  fs::create_directories(root / "prefix" / "share" / "vortanex" / "gallery");
  fs::create_directories(root / "build" / "gallery");
  // The expected path is made canonical because the temporary folder may be reached through a
  // symbolic link, and the strings would then differ.
  EXPECT_EQ(galleryDirectoryFor((root / "prefix" / "bin").string()),
            fs::canonical(root / "prefix" / "share" / "vortanex" / "gallery").string());
  EXPECT_EQ(galleryDirectoryFor((root / "build").string()),
            fs::canonical(root / "build" / "gallery").string());
  // A failed EXPECT does not end the test, so the folder is still removed.
  fs::remove_all(root);
}

TEST(GalleryTest, ListShowsEveryNameWithItsDescription) {
  const std::string text = galleryListText(
      "/g", {{"short", "S.MOV", "-", "-", "First"}, {"longer-name", "L.MOV", "-", "-", "Second"}});
  EXPECT_NE(text.find("/g"), std::string::npos);
  // Descriptions line up two spaces after the longest name: "longer-name" has 11 characters, so
  // "short" with 5 is followed by 8 spaces.
  EXPECT_NE(text.find("  short        First\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  longer-name  Second\n"), std::string::npos) << text;
  EXPECT_NE(text.find("--gallery NAME"), std::string::npos);
}

}  // namespace
}  // namespace vx
