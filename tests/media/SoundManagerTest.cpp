/*
 * Plays effects through the SoundManager singleton and checks the mixed samples that come out. A
 * test writes sound bytes into a scratch folder, plays them by name and pulls stereo frames by
 * hand, so playback advances only by the frames pulled and exact values can be expected at exact
 * positions. In the pulled data, frame n has its left sample at index 2 * n and its right one at 2
 * * n + 1. The manager, data cache and output are singletons that the base fixture destroys after
 * each test, so nothing loaded carries over.
 */
#include "media/SoundManager.h"

#include <gtest/gtest.h>

#include "media/SoundNames.h"
#include "tests/media/SoundTestSupport.h"

namespace {

using namespace soundtest;

class SoundManagerTest : public AudioTest {
 protected:
  void SetUp() override {
    // Must come first: it selects the dummy driver and manual pulling before Initialize runs. A
    // failed assertion here makes gtest skip the test body.
    AudioTest::SetUp();
    ASSERT_EQ(SoundManager::Instance()->Initialize(nullptr, 1), 0);
  }
  // Looks the instance up on each call, so it stays usable after a test destroys the manager.
  SoundManager* Sounds() { return SoundManager::Instance(); }
};

TEST_F(SoundManagerTest, FivePlaysTakeTheBuffersInTurnAndRestartTheOldest) {
  // 1000 stereo frames of 1000: every playing buffer adds 1000 to each sample.
  Write("beep.wav", Wav(2, 44100, Constant(2000, 1000)));
  Sounds()->Play("beep.wav");
  const SoundBuffer* sound = Sounds()->Find("beep.wav");
  ASSERT_NE(sound, nullptr);
  ASSERT_TRUE(sound->HasBuffers());
  EXPECT_EQ(sound->Next(), 1);
  auto out = Pull(600);  // buffer 0 has 400 frames left
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1199], 1000);
  // Starts buffers 1, 2 and 3, after which the turn wraps back to 0.
  for (int i = 0; i < 3; ++i) Sounds()->Play("beep.wav");
  EXPECT_EQ(sound->Next(), 0);
  Sounds()->Play("beep.wav");  // the fifth play restarts buffer 0 from its start
  EXPECT_EQ(sound->Next(), 1);
  out = Pull(600);
  // Without the restart buffer 0 would have ended after 400 frames.
  EXPECT_EQ(out[0], 4000);
  EXPECT_EQ(out[2 * 599 + 1], 4000);
  // Each buffer has 1000 - 600 = 400 frames left, so frame 399 is the last one heard.
  out = Pull(500);
  EXPECT_EQ(out[2 * 399], 4000);
  EXPECT_EQ(out[2 * 400], 0);  // all four have ended together
  for (int i = 0; i < SoundBuffer::kBufferCount; ++i) {
    EXPECT_FALSE(platform::AudioOutput::Instance()->IsVoicePlaying(sound->Voice(i)));
  }
}

TEST_F(SoundManagerTest, EffectsAreAddedAndClamped) {
  Write("loud.wav", Wav(2, 44100, Constant(200, 30000)));
  Write("low.wav", Wav(2, 44100, Constant(200, -30000)));
  Sounds()->Play("loud.wav");
  Sounds()->Play("loud.wav");
  auto out = Pull(10);
  EXPECT_EQ(out[0], 32767);
  // Clamping after each addition would give a different result: 32767, 2767, -27233, then -32768.
  Sounds()->Play("low.wav");
  Sounds()->Play("low.wav");
  Sounds()->Play("low.wav");
  out = Pull(10);
  EXPECT_EQ(out[0], -30000);  // 60000 - 90000, one clamp at the end
  // One Stop silences all three playing copies. The loud pair has used 20 of its 100 frames, so it
  // is heard alone again.
  Sounds()->Stop("low.wav");
  out = Pull(10);
  EXPECT_EQ(out[0], 32767);
}

TEST_F(SoundManagerTest, NamesGoThroughTheSoundList) {
  Write("door.wav", Wav(2, 44100, Constant(200, 500)));
  media::SetSoundEffectNames({{"扉開く", "door.wav"}, {"扉閉まる", "door.wav"}});
  PlaySoundEffect("扉開く");
  PlaySoundEffect("扉閉まる");
  const SoundBuffer* sound = Sounds()->Find("door.wav");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->Next(), 2);  // one buffer set for both names
  EXPECT_EQ(Pull(1)[0], 1000);

  // A name the list lacks plays nothing and stays in the list with an empty value.
  Sounds()->Stop("door.wav");
  PlaySoundEffect("存在しない");
  ASSERT_NE(media::FindSoundEffectFile("存在しない"), nullptr);
  EXPECT_EQ(*media::FindSoundEffectFile("存在しない"), "");
  EXPECT_EQ(Sounds()->Find(""), nullptr);
  EXPECT_EQ(Pull(1)[0], 0);
  // The fixture's TearDown does not reset the name list, so it is emptied here for later tests.
  media::SetSoundEffectNames({});
}

TEST_F(SoundManagerTest, AMissingFileIsLookedForOnEveryPlay) {
  Sounds()->Play("late.wav");
  // A failed lookup leaves no entry behind, which is what lets the second play find the new file.
  EXPECT_EQ(Sounds()->Find("late.wav"), nullptr);
  Write("late.wav", Wav(2, 44100, Constant(100, 700)));
  Sounds()->Play("late.wav");
  ASSERT_NE(Sounds()->Find("late.wav"), nullptr);
  EXPECT_EQ(Pull(1)[0], 700);
}

TEST_F(SoundManagerTest, AFileWithoutSamplesIsRememberedAsSilent) {
  Quiet();
  std::string damagedOgg = SampleFile("door_open.ogg");
  // SampleFile returns an empty string when it finds no such entry, and resize would then pad it
  // to 60 zero bytes instead of cutting a real file.
  ASSERT_GT(damagedOgg.size(), 200u);
  damagedOgg.resize(60);  // the headers are cut
  const std::pair<const char*, std::string> files[] = {
      {"text.wav", "not a sound at all"},
      {"nodata.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 16)))},
      {"alaw.wav", Riff(Chunk("fmt ", FmtBody(6, 1, 44100, 8)) + Chunk("data", std::string(64, '\1')))},
      {"double.wav", Riff(Chunk("fmt ", FmtBody(3, 1, 44100, 64)) + Chunk("data", std::string(64, '\1')))},
      {"cut.ogg", damagedOgg},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    Write(name, bytes);
    Sounds()->Play(name);
    const SoundBuffer* sound = Sounds()->Find(name);
    // Unlike a missing file, an unusable one gets an entry, just without buffers. That entry is
    // what keeps later plays from decoding again.
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->HasBuffers());
    // Mending the file changes nothing: the sound is not decoded again.
    Write(name, Wav(2, 44100, Constant(100, 700)));
    Sounds()->Play(name);
    EXPECT_EQ(Sounds()->Find(name), sound);
    EXPECT_EQ(Pull(1)[0], 0);
  }
}

TEST_F(SoundManagerTest, StopOfASoundNeverPlayedDoesNotLoadIt) {
  Write("quiet.wav", Wav(2, 44100, Constant(100, 700)));
  Sounds()->Stop("quiet.wav");
  EXPECT_EQ(Sounds()->Find("quiet.wav"), nullptr);
  // The data cache is checked too, since the file could have been read without the manager keeping
  // a sound.
  EXPECT_EQ(SoundDataCache::Instance()->Find("quiet.wav"), nullptr);
}

TEST_F(SoundManagerTest, OtherFormatsAreConvertedToTheOutput) {
  // Mono 22050 Hz: twice the frames at 44100, the same value in both channels.
  Write("mono.wav", Wav(1, 22050, Constant(1000, 8000)));
  Sounds()->Play("mono.wav");
  // 1000 frames become 2000, so frame 1900 still sounds and 2100 is silent. Pulling 3000 also lets
  // this sound end before the next is measured.
  auto out = Pull(3000);
  EXPECT_EQ(out[2 * 1000], out[2 * 1000 + 1]);
  EXPECT_NEAR(out[2 * 1000], 8000, 40);
  EXPECT_NEAR(out[2 * 1900], 8000, 40);
  EXPECT_EQ(out[2 * 2100], 0);

  // 8-bit samples are unsigned around 128: 192 is a quarter of the full scale up.
  Write("byte.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 8)) + Chunk("data", std::string(500, '\xC0'))));
  Sounds()->Play("byte.wav");
  out = Pull(600);
  // (192 - 128) * 256 = 16384, copied to both channels.
  EXPECT_EQ(out[2 * 100], 16384);
  EXPECT_EQ(out[2 * 100 + 1], 16384);
  EXPECT_EQ(out[2 * 550], 0);

  // The sample set's Ogg effect decodes and sounds.
  Write("door_open.ogg", SampleFile("door_open.ogg"));
  Sounds()->Play("door_open.ogg");
  const SoundBuffer* ogg = Sounds()->Find("door_open.ogg");
  ASSERT_NE(ogg, nullptr);
  ASSERT_TRUE(ogg->HasBuffers());
  EXPECT_EQ(ogg->Format().bitsPerSample, 16);
  // A fifth of a second. The earlier sounds have run out, so the peak comes from the Ogg effect
  // alone.
  out = Pull(44100 / 5);
  int peak = 0;
  for (std::int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_GT(peak, 3000);
}

TEST_F(SoundManagerTest, DamagedOggDataNeverCrashes) {
  Quiet();
  const std::string good = SampleFile("door_close.ogg");
  // Keeps every cut and offset below inside the data; with an empty string the unsigned
  // subtractions would wrap around.
  ASSERT_GT(good.size(), 1000u);
  std::vector<std::string> damaged;
  for (std::size_t cut : {std::size_t{5}, std::size_t{100}, good.size() / 2, good.size() - 7}) {
    damaged.push_back(good.substr(0, cut));
  }
  for (std::size_t at : {std::size_t{30}, std::size_t{120}, good.size() / 3, good.size() - 20}) {
    std::string s = good;
    // XOR with a nonzero value changes each of the 16 bytes, whatever it held.
    for (std::size_t i = at; i < at + 16 && i < s.size(); ++i) s[i] = static_cast<char>(s[i] ^ 0x5A);
    damaged.push_back(s);
  }
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    // Each variant needs its own name, because a sound already loaded is not decoded again.
    const std::string name = "bad" + std::to_string(i) + ".ogg";
    Write(name, damaged[i]);
    Sounds()->Play(name);
    // Only an entry is required; whether a damaged file still yields buffers is left open. The
    // pull then mixes whatever was decoded.
    ASSERT_NE(Sounds()->Find(name), nullptr) << i;
    Pull(2000);
  }
}

TEST_F(SoundManagerTest, WithoutADeviceNothingLoads) {
  Write("beep.wav", Wav(2, 44100, Constant(100, 700)));
  SoundManager::DestroyInstance();  // a manager never initialised has no device
  Sounds()->Play("beep.wav");
  // The file does exist, so the missing entry comes from the missing device.
  EXPECT_EQ(Sounds()->Find("beep.wav"), nullptr);
}

}  // namespace
