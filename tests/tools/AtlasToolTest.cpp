// qarn-tool atlas: pictures from a folder or a list into an atlas the game reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "media/AtlasFile.h"
#include "platform/Files.h"
#include "platform/PngImage.h"
#include "tests/support/TestSupport.h"

namespace {

// Fills the pixel bytes with a running count that wraps at 256, so the picture is not one flat
// colour. A width of 10 and height of 12 give 480 bytes, running through 0 to 255 and on to 223.
std::string Png(int w, int h) {
  platform::RgbaImage img(w, h);
  for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<std::uint8_t>(i);
  auto png = platform::EncodePng(img);
  return std::string(png->begin(), png->end());
}

// The pictures lie in a subfolder of the folder named, so packing has to descend into it, yet
// sprites are found by file name alone. The page takes its name from the atlas: x.utx gives
// x_page00.png. One name is not ASCII and must survive the way into the atlas.
TEST(AtlasTool, PacksAFolderOfPictures) {
  testsupport::ScratchFolder folder;
  for (auto [name, w] : {std::pair{"one.png", 10}, std::pair{"二.png", 33}})
    folder.Write(std::string("in/sub/") + name, Png(w, 12));
  const std::string out = folder.Path() + "/x.utx";
  ASSERT_EQ(testsupport::RunCommand(testsupport::ToolPath("qarn-tool") + " atlas " + out + " " + folder.Path() + "/in"),
            0);
  auto bytes = platform::ReadWholeFile(out);
  ASSERT_TRUE(bytes);
  AtlasFile atlas;
  ASSERT_TRUE(atlas.Parse(*bytes, "x.utx"));
  EXPECT_EQ(atlas.FindSprite("二.png").Width(), 33);
  EXPECT_EQ(atlas.FindSprite("one.png").textureFile, "x_page00.png");
}

TEST(AtlasTool, PacksAListAndFailsOnABrokenPicture) {
  testsupport::ScratchFolder folder;
  folder.Write("a.png", Png(4, 4));
  folder.Write("b.png", "not a picture");
  // The list also holds a comment line and an empty line, and neither may count as a picture: one
  // sprite is expected. b.png is already broken but not listed, so it does no harm until the
  // second list names it.
  folder.Write("list.txt", "# pictures\na.png\n\n");
  const std::string tool = testsupport::ToolPath("qarn-tool") + " atlas " + folder.Path() + "/x.utx ";
  ASSERT_EQ(testsupport::RunCommand(tool + folder.Path() + "/list.txt"), 0);
  auto bytes = platform::ReadWholeFile(folder.Path() + "/x.utx");
  ASSERT_TRUE(bytes);
  AtlasFile atlas;
  ASSERT_TRUE(atlas.Parse(*bytes, "x.utx"));
  EXPECT_EQ(atlas.Sprites().size(), 1u);
  folder.Write("list.txt", "a.png\nb.png\n");
  EXPECT_NE(testsupport::RunCommand(tool + folder.Path() + "/list.txt 2>/dev/null"), 0);
}

TEST(AtlasTool, TakesThePngSuffixInAnyCase) {
  testsupport::ScratchFolder folder;
  folder.Write("in/UPPER.PNG", Png(6, 6));
  folder.Write("in/Mixed.Png", Png(5, 5));
  folder.Write("in/lower.png", Png(4, 4));
  // Neither this file nor the one named just "png" may be taken, which leaves three sprites. The
  // different widths show that each name leads to its own picture.
  folder.Write("in/notes.txt", "not a picture");
  folder.Write("in/png", "no suffix at all");
  const std::string out = folder.Path() + "/x.utx";
  ASSERT_EQ(testsupport::RunCommand(testsupport::ToolPath("qarn-tool") + " atlas " + out + " " + folder.Path() + "/in"),
            0);
  auto bytes = platform::ReadWholeFile(out);
  ASSERT_TRUE(bytes);
  AtlasFile atlas;
  ASSERT_TRUE(atlas.Parse(*bytes, "x.utx"));
  EXPECT_EQ(atlas.Sprites().size(), 3u);
  EXPECT_EQ(atlas.FindSprite("UPPER.PNG").Width(), 6);
  EXPECT_EQ(atlas.FindSprite("Mixed.Png").Width(), 5);
}

// A picture larger than the largest page is refused by name, and nothing is written: a page
// above the GPU's largest texture would show as nothing in the game.
TEST(AtlasTool, RefusesAPictureLargerThanThePage) {
  // 4097 is one pixel over the limit of 4096. The small picture beside it would fit, so the
  // missing output shows that one refusal stops the whole atlas.
  testsupport::ScratchFolder folder;
  folder.Write("in/wide.png", Png(4097, 12));
  folder.Write("in/small.png", Png(8, 8));
  const std::string tool = testsupport::ToolPath("qarn-tool") + " atlas ";
  const std::string out = folder.Path() + "/x.utx", in = folder.Path() + "/in";
  const std::string log = folder.Path() + "/log.txt";
  // Standard error goes to a file so that the message can be read back. Status 1 means the
  // pictures were refused, while a wrong call gives 2.
  EXPECT_EQ(testsupport::RunCommand(tool + out + " " + in + " 2>" + log), 1);
  EXPECT_NE(testsupport::ReadAll(log).find("wide.png is 4097 x 12 pixels, larger than the largest page (4096 x 4096)"),
            std::string::npos)
      << testsupport::ReadAll(log);
  EXPECT_FALSE(std::filesystem::exists(out));
  // A smaller page limit, given before the paths.
  folder.Write("in/wide.png", Png(300, 12));
  // 300 fits the default page but not one of 256, so this refusal can only come from the option.
  // With 512 the same picture passes, and the pages are then decoded to check that they keep
  // within the limit.
  EXPECT_EQ(testsupport::RunCommand(tool + "--max-page 256 " + out + " " + in + " 2>" + log), 1);
  EXPECT_NE(testsupport::ReadAll(log).find("wide.png is 300 x 12"), std::string::npos) << testsupport::ReadAll(log);
  ASSERT_EQ(testsupport::RunCommand(tool + "--max-page 512 " + out + " " + in), 0);
  auto bytes = platform::ReadWholeFile(out);
  ASSERT_TRUE(bytes);
  AtlasFile atlas;
  ASSERT_TRUE(atlas.Parse(*bytes, "x.utx"));
  for (const auto& [name, file] : atlas.EmbeddedFiles()) {
    auto page = platform::DecodePng(file.data, file.size);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width, 512) << name;
    EXPECT_LE(page->height, 512) << name;
  }
  // A limit that is no power of two, or no number, or an unknown option: a wrong call.
  for (const char* bad : {"--max-page 300 ", "--max-page 0 ", "--max-page x ", "--max-pages 512 "})
    EXPECT_EQ(testsupport::RunCommand(tool + bad + out + " " + in + " 2>/dev/null"), 2) << bad;
}

}  // namespace
