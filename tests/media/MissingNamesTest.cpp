// The lookups that give up on a name tell the missing-name hook what they did not find, and
// only that: a name that is found is not reported.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MissingNames.h"
#include "data/XmlDataFile.h"
#include "media/AtlasFile.h"
#include "media/MusicMixer.h"
#include "media/SoundManager.h"
#include "media/SoundNames.h"
#include "media/TextureManager.h"
#include "tests/media/SoundTestSupport.h"

namespace {

using namespace soundtest;

class MissingNamesTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    Quiet();
    SetMissingNameSink(
        [this](std::string_view kind, const std::string& name) { reports.push_back(std::string(kind) + " " + name); });
  }
  void TearDown() override {
    SetMissingNameSink(nullptr);
    media::SetSoundEffectNames({});
    media::SetMusicNames({});
    TextureManager::DestroyInstance();
    AudioTest::TearDown();
  }
  std::vector<std::string> reports;
};

TEST_F(MissingNamesTest, PicturesAndDataFilesThatAreNotThere) {
  Write("here.xml", "<ROOT/>");
  EXPECT_TRUE(ReadDataFile("here.xml"));
  EXPECT_FALSE(ReadDataFile("gone.xml"));
  EXPECT_EQ(TextureManager::Instance()->LoadFromFile("gone.png", nullptr), 0);
  AtlasFile atlas;
  EXPECT_FALSE(atlas.Load("gone.utx"));
  EXPECT_EQ(reports, (std::vector<std::string>{"data-file gone.xml", "picture gone.png", "picture gone.utx"}));
}

// A draw asks for its picture every frame: a name no file answers is searched for once, and
// again only after the files may have changed (the F6 reload forgets the misses).
TEST_F(MissingNamesTest, APictureNotFoundIsSearchedForOnceUntilTheMissesAreForgotten) {
  TextureManager* textures = TextureManager::Instance();
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(textures->FindOrLoad("late.png"), nullptr);
  EXPECT_TRUE(textures->IsKnownMissing("late.png"));
  Write("late.png", "not decoded without a GPU; the entry is made all the same");
  EXPECT_EQ(textures->FindOrLoad("late.png"), nullptr) << "the miss is remembered";
  EXPECT_EQ(reports, (std::vector<std::string>{"picture late.png"}));
  textures->ForgetMisses();
  EXPECT_NE(textures->FindOrLoad("late.png"), nullptr);
  EXPECT_FALSE(textures->IsKnownMissing("late.png"));
}

TEST_F(MissingNamesTest, SoundsByNameAndByFile) {
  ASSERT_EQ(SoundManager::Instance()->Initialize(nullptr, 1), 0);
  Write("here.wav", Wav(2, 44100, Constant(100, 700)));
  media::SetSoundEffectNames({{"決定", "here.wav"}, {"扉開く", "gone.wav"}});
  reports.clear();  // the game system's own start-up looks for its tables here
  PlaySoundEffect("決定");
  PlaySoundEffect("扉開く");  // listed, its file missing
  PlaySoundEffect("不可");    // not listed at all
  PlaySoundEffect("");        // no sound asked for
  EXPECT_EQ(reports, (std::vector<std::string>{"sound gone.wav", "sound 不可"}));
}

TEST_F(MissingNamesTest, MusicWithNoFileAnywhere) {
  MusicMixer mixer;
  ASSERT_TRUE(mixer.IsOpen());
  Write("town.wav", Wav(2, 44100, Constant(100, 700)));
  media::SetMusicNames({{"町", "town.wav"}, {"通常", "gone.ogg"}});
  reports.clear();
  mixer.PlayMusic("町", 1);
  mixer.PlayMusic("通常", 1);
  mixer.PlayFile("../up.ogg", 1);  // refused as a path before the program's folder is looked in
  EXPECT_EQ(reports, (std::vector<std::string>{"music gone.ogg", "music ../up.ogg"}));
}

}  // namespace
