// qarn-tool atlas: pictures from a folder or a list into an atlas the game reads.
#include <gtest/gtest.h>

#include "media/AtlasFile.h"
#include "platform/Files.h"
#include "platform/PngImage.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Png(int w, int h) {
  platform::RgbaImage img(w, h);
  for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<std::uint8_t>(i);
  auto png = platform::EncodePng(img);
  return std::string(png->begin(), png->end());
}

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

}  // namespace
