// The generated pictures of the sample data set: present under the names the game asks
// for, at the sizes that matter, readable, and the same bytes on every build.
#include <gtest/gtest.h>

#include <cstdlib>

#include "media/AtlasFile.h"
#include "platform/Files.h"
#include "platform/PngImage.h"
#include "platform/Text.h"
#include "tests/support/TestSupport.h"

namespace {

std::string BuildDir() {
  const char* bin = std::getenv("QARN_BINARY_DIR");
  return bin ? bin : "../..";  // tests run in build/tests/tools
}

std::string SourceDir() {
  const char* src = std::getenv("QARN_SOURCE_DIR");
  // Takes the build folder to lie directly inside the source folder. With neither variable set
  // this gives "../../..".
  return src ? src : BuildDir() + "/..";
}

class SamplePictures : public ::testing::Test {
 protected:
  static bool Open(AtlasFile* atlas, const std::string& name) {
    auto bytes = platform::ReadWholeFile(BuildDir() + "/sample-data/" + name);
    return bytes && atlas->Parse(std::move(*bytes), name);
  }
};

TEST_F(SamplePictures, MainRoadPicturesHaveTheirSizes) {
  AtlasFile qarn, map;
  ASSERT_TRUE(Open(&qarn, "qarn.utx"));
  ASSERT_TRUE(Open(&map, "mapdata.utx"));
  struct Want {
    AtlasFile* atlas;
    const char* name;
    int width, height;
  };
  const Want wants[] = {
      {&qarn, "左上.png", 320, 240},
      {&qarn, "右下.png", 320, 240},
      {&qarn, "_alpha.png", 16, 16},
      {&qarn, "alpha.png", 640, 480},
      {&qarn, "01.png", 72, 128},
      {&qarn, "80.png", 72, 128},
      {&qarn, "num0000.png", 20, 28},
      {&qarn, "num0009.png", 20, 28},
      {&qarn, "MISS.png", 64, 28},
      {&qarn, "bg12.png", 640, 480},
      {&qarn, "連続予告キャラ.png", 72, 128},
      {&map, "床.png", 32, 32},
      {&map, "入口.png", 32, 32},
      {&map, "脱出.png", 32, 32},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.name);
    // Asserted first because FindSprite returns a reference and so has no null to report a missing
    // sprite with.
    ASSERT_TRUE(w.atlas->HasSprite(w.name));
    const AtlasSprite& s = w.atlas->FindSprite(w.name);
    EXPECT_EQ(s.Width(), w.width);
    EXPECT_EQ(s.Height(), w.height);
    // The page a sprite is cut from has to be inside the same atlas file, or there would be no
    // pixels to draw.
    EXPECT_NE(w.atlas->FindEmbedded(s.textureFile), nullptr);
  }
  for (const char* mark :
       {"天使の輪.png", "剣.png", "竜剣.png", "毒ドクロ.png", "いびき.png", "ビリビリ.png", "？？.png"})
    EXPECT_TRUE(qarn.HasSprite(mark)) << mark;
}

TEST_F(SamplePictures, EveryMonsterHasAPictureWhoseSizeIsItsChip) {
  AtlasFile qarn;
  ASSERT_TRUE(Open(&qarn, "qarn.utx"));
  // The table as written (UTF-8); names go to the atlas in CP932.
  const std::string table = testsupport::ReadAll(SourceDir() + "/sample/tables/monster.xml");
  // A u8 literal may have its own character type, hence the cast. The leading space ties the match
  // to the start of an attribute, so a longer attribute name that merely ends in 名前 is not taken.
  const std::string key = reinterpret_cast<const char*>(u8" 名前=\"");
  int monsters = 0;
  // Goes through the raw text from one 名前 attribute to the next. For 名前="A" the text between the
  // quotes is A, and the atlas must have A.png.
  for (std::size_t at = table.find(key); at != std::string::npos; at = table.find(key, at + 1)) {
    const std::size_t from = at + key.size(), to = table.find('"', from);
    auto name = platform::Utf8ToCp932(table.substr(from, to - from) + ".png");
    ASSERT_TRUE(name);
    ASSERT_TRUE(qarn.HasSprite(*name)) << table.substr(from, to - from);
    const AtlasSprite& s = qarn.FindSprite(*name);
    // A monster's picture has to be square and at least 48 pixels wide.
    EXPECT_GE(s.Width(), 48);
    EXPECT_EQ(s.Width(), s.Height());
    ++monsters;
  }
  // If the search matched nothing the loop would check nothing, so the count guards against an
  // empty pass.
  EXPECT_GT(monsters, 9) << "the main road's monsters at least";
}

TEST_F(SamplePictures, DigitsArePrintedAndTheRestIsClear) {
  AtlasFile qarn;
  ASSERT_TRUE(Open(&qarn, "qarn.utx"));
  const AtlasSprite& s = qarn.FindSprite("num0001.png");
  // The sprite holds only its rectangle and the name of its page; the pixels come from the PNG
  // embedded under that name.
  const AtlasFile::Embedded* page = qarn.FindEmbedded(s.textureFile);
  ASSERT_NE(page, nullptr);
  auto img = platform::DecodePng(page->data, page->size);
  ASSERT_TRUE(img);
  int inked = 0, clear = 0;
  // Right and bottom are exclusive. Index 3 is the pixel's alpha, and above 128 counts as inked,
  // so a digit on an opaque background would fail the comparison below.
  for (int y = s.top; y < s.bottom; ++y)
    for (int x = s.left; x < s.right; ++x) (img->At(x, y)[3] > 128 ? inked : clear)++;
  EXPECT_GT(inked, 20);
  EXPECT_GT(clear, inked);
}

TEST_F(SamplePictures, BuilderIsDeterministic) {
  testsupport::ScratchFolder out;
  // Builds the set a second time from the same sources into a scratch folder and compares both
  // atlases byte for byte with those of the build.
  ASSERT_EQ(testsupport::RunCommand(BuildDir() + "/tools/qarn-sample-builder " + SourceDir() + "/sample " + out.Path()),
            0);
  for (const char* name : {"qarn.utx", "mapdata.utx"}) {
    EXPECT_EQ(testsupport::ReadAll(out.Path() + "/" + name), testsupport::ReadAll(BuildDir() + "/sample-data/" + name))
        << name;
  }
}

}  // namespace
