#include "media/MusicMixer.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <thread>

#include "media/OggMemoryStream.h"
#include "media/SoundNames.h"
#include "tests/media/SoundTestSupport.h"
#include "tools/common/ArchiveWriter.h"

namespace {

using namespace soundtest;

constexpr std::size_t kFrames = 2205;  // stereo frames per buffer

class MusicMixerTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    mixer_ = std::make_unique<MusicMixer>();
    ASSERT_TRUE(mixer_->IsOpen());
  }
  void TearDown() override {
    mixer_.reset();
    media::SetMusicNames({});
    AudioTest::TearDown();
  }
  MusicMixer& Mixer() { return *mixer_; }
  std::vector<std::int16_t> Refill() {
    std::vector<std::int16_t> out(kFrames * 2, 0x5555);  // the refill must clear it first
    mixer_->RefillBuffer(out.data());
    return out;
  }
  // Refills until the mixer has no source left (at most `limit` buffers); the output of all.
  std::vector<std::int16_t> RunOut(int limit) {
    std::vector<std::int16_t> all;
    for (int i = 0; i < limit && (Mixer().PlayingCount() + Mixer().PendingCount()) > 0; ++i) {
      auto b = Refill();
      all.insert(all.end(), b.begin(), b.end());
    }
    return all;
  }

 private:
  std::unique_ptr<MusicMixer> mixer_;
};

// A stereo ramp: frame i holds i % 1000 + 1 in both channels, so a seam shows.
std::vector<std::int16_t> StereoRamp(std::size_t frames) {
  std::vector<std::int16_t> s;
  for (std::size_t i = 0; i < frames; ++i) {
    s.push_back(static_cast<std::int16_t>(i % 1000 + 1));
    s.push_back(static_cast<std::int16_t>(i % 1000 + 1));
  }
  return s;
}

TEST_F(MusicMixerTest, RepeatCountsPlayTheDataThatManyTimesSeamlessly) {
  Write("ramp.wav", Wav(2, 44100, StereoRamp(1000)));
  const struct {
    int count;
    std::size_t plays;
  } cases[] = {{3, 3}, {2, 2}, {1, 1}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    Mixer().PlayFile("ramp.wav", c.count);
    ASSERT_EQ(Mixer().PendingCount(), 1u);
    const auto out = RunOut(10);
    ASSERT_EQ(out.size(), ((c.plays * 1000 + kFrames - 1) / kFrames) * kFrames * 2);  // removed with its last buffer
    for (std::size_t f = 0; f < out.size() / 2; ++f) {
      const int want = f < c.plays * 1000 ? static_cast<int>(f % 1000 + 1) : 0;
      ASSERT_EQ(out[2 * f], want) << f;
      ASSERT_EQ(out[2 * f + 1], want) << f;
    }
  }
}

TEST_F(MusicMixerTest, NegativeCountsRepeatSeamlesslyUntilStopped) {
  // The field scenes play their music with -1: it must not end after its data, whatever the
  // length of the data against the buffer.
  Write("ramp.wav", Wav(2, 44100, StereoRamp(1000)));
  for (int count : {-1, -7}) {
    SCOPED_TRACE(count);
    Mixer().PlayFile("ramp.wav", count);
    std::size_t frame = 0;
    for (int buffer = 0; buffer < 40; ++buffer) {  // 2 s: 88 passes through the data
      const auto b = Refill();
      for (std::size_t f = 0; f < kFrames; ++f, ++frame) {
        ASSERT_EQ(b[2 * f], static_cast<int>(frame % 1000 + 1)) << frame;
        ASSERT_EQ(b[2 * f + 1], static_cast<int>(frame % 1000 + 1)) << frame;
      }
    }
    EXPECT_EQ(Mixer().PlayingCount(), 1u);
    Mixer().Stop("");
    RunOut(3);
    EXPECT_EQ(Mixer().PlayingCount(), 0u) << "a stop still ends it";
  }
}

TEST_F(MusicMixerTest, EndlessSourcesWithoutSamplesEnd) {
  // Data with no sample at all would rewind for ever inside one refill.
  Write("empty.wav", Wav(2, 44100, {}));
  Mixer().PlayFile("empty.wav", -1);
  const auto out = RunOut(3);
  EXPECT_EQ(Mixer().PlayingCount() + Mixer().PendingCount(), 0u);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t v) { return v == 0; }));
}

TEST_F(MusicMixerTest, FadesStepOncePerBufferAndEndTheSource) {
  // 10000 on the left, -7 on the right: the quiet side shows the truncation toward zero.
  std::vector<std::int16_t> s;
  for (int i = 0; i < 2 * 2000; ++i) s.push_back(i % 2 ? -7 : 10000);
  Write("long.wav", Wav(2, 44100, s));
  Mixer().PlayFile("long.wav", 100);
  EXPECT_EQ(Refill()[0], 10000);
  Mixer().FadeOutAll(2 * MusicMixer::kElapsedPerBuffer);
  auto b = Refill();  // ratio 1: still full
  EXPECT_EQ(b[0], 10000);
  b = Refill();  // ratio 1/2
  EXPECT_EQ(b[0], 5000);
  EXPECT_EQ(b[1], -3);
  b = Refill();  // ratio 0: silent, and the time is used up
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(Mixer().PlayingCount(), 1u);
  b = Refill();
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(Mixer().PlayingCount(), 0u);
}

TEST_F(MusicMixerTest, StopSilencesWithinTwoBuffersAndFreesTheName) {
  Write("town.wav", Wav(2, 44100, Constant(2 * 3000, 1200)));
  media::SetMusicNames({{"町", "town.wav"}});
  Mixer().PlayMusic("町", 50);
  Mixer().PlayMusic("町", 50);  // within the same buffer: both are added
  EXPECT_EQ(Mixer().PendingCount(), 2u);
  EXPECT_EQ(Refill()[0], 2400);
  Mixer().PlayMusic("町", 50);  // now one is playing: goes on, not restarted
  EXPECT_EQ(Mixer().PendingCount(), 0u);
  Mixer().Stop("町");
  auto b = Refill();
  EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](std::int16_t v) { return v == 0; }));
  EXPECT_EQ(Mixer().PlayingCount(), 2u);
  Refill();
  EXPECT_EQ(Mixer().PlayingCount(), 0u);
  // A fading source no longer counts: the name starts again at once.
  Mixer().PlayMusic("町", 1);
  Mixer().Stop("町");  // pending sources are not faded
  EXPECT_EQ(Refill()[0], 1200);
}

TEST_F(MusicMixerTest, SourcesAreSummedWithEachSumClamped) {
  Write("up.wav", Wav(2, 44100, Constant(2 * 100, 30000)));
  Write("down.wav", Wav(2, 44100, Constant(2 * 100, -30000)));
  Write("up2.wav", Wav(2, 44100, Constant(2 * 100, 30000)));
  Mixer().PlayFile("up.wav", 1);
  Mixer().PlayFile("up2.wav", 1);
  Mixer().PlayFile("down.wav", 1);
  // 30000 + 30000 is clamped to 32767 before -30000 comes in.
  EXPECT_EQ(Refill()[0], 2767);
  Write("down2.wav", Wav(2, 44100, Constant(2 * 100, -30000)));
  Mixer().PlayFile("down.wav", 1);
  Mixer().PlayFile("down2.wav", 1);
  Mixer().PlayFile("up.wav", 1);
  EXPECT_EQ(Refill()[0], -2768);  // -60000 clamps to -32768, then +30000
}

TEST_F(MusicMixerTest, MonoSourcesSoundInBothChannels) {
  std::vector<std::int16_t> mono;
  for (int i = 0; i < 3000; ++i) mono.push_back(static_cast<std::int16_t>(i - 1500));
  Write("mono.wav", Wav(1, 44100, mono));
  Mixer().PlayFile("mono.wav", 1);
  auto b = Refill();
  for (std::size_t f = 0; f < kFrames; ++f) {
    ASSERT_EQ(b[2 * f], mono[f]) << f;
    ASSERT_EQ(b[2 * f + 1], mono[f]) << f;
  }
  b = Refill();
  EXPECT_EQ(b[0], mono[kFrames]);
  EXPECT_EQ(b[2 * (3000 - kFrames - 1) + 1], mono[2999]);
  EXPECT_EQ(b[2 * (3000 - kFrames)], 0);
}

TEST_F(MusicMixerTest, IsPlayingComparesTheStartOfSourceNames) {
  Write("town_day.wav", Wav(2, 44100, Constant(2 * 3000, 1)));  // lasts two buffers
  media::SetMusicNames({{"町", "town"}, {"昼の町", "town_day.wav"}, {"夜の町", "town_night.wav"}});
  EXPECT_EQ(Mixer().IsPlaying("町"), 0);
  Mixer().PlayMusic("昼の町", 1);
  const struct {
    const char* name;
    int playing;
  } cases[] = {
      {"昼の町", 1},                         // its own file name, while still waiting
      {"町", 1},                             // "town" begins "town_day.wav"
      {"town_d", 1},                         // not in the list: the name is the file name
      {"夜の町", 0}, {"town_day.wav.x", 0},  // longer than the source's name
  };
  for (const auto& c : cases) EXPECT_EQ(Mixer().IsPlaying(c.name), c.playing) << c.name;
  Refill();
  EXPECT_EQ(Mixer().IsPlaying("昼の町"), 1);
  Refill();  // it ended in the second buffer and was removed
  EXPECT_EQ(Mixer().IsPlaying("昼の町"), 0);

  // Neither in the data nor beside the program: nothing plays.
  Mixer().PlayMusic("存在しない曲", 1);
  EXPECT_EQ(Mixer().PendingCount(), 0u);
  EXPECT_EQ(Mixer().IsPlaying("存在しない曲"), 0);
}

TEST_F(MusicMixerTest, WavMusicPlaysFromTheArchive) {
  std::string error;
  const std::string wav = Wav(2, 44100, Constant(2 * 100, 4321));
  ASSERT_TRUE(
      WriteArchive(Folder().Native("qarn.dat"), {{"packed.wav", std::vector<char>(wav.begin(), wav.end())}}, &error))
      << error;
  Archive::DestroyInstance();
  Mixer().PlayFile("packed.wav", 1);
  ASSERT_EQ(Mixer().PendingCount(), 1u);
  EXPECT_EQ(Refill()[0], 4321);
}

class FallbackTest : public MusicMixerTest {
 protected:
  void SetUp() override {
    MusicMixerTest::SetUp();
    previous_ = platform::ProgramFolder();
    program_ = std::make_unique<testsupport::ScratchFolder>();
    platform::SetProgramFolder(program_->Path() + "/");
  }
  void TearDown() override {
    platform::SetProgramFolder(previous_);
    program_.reset();
    MusicMixerTest::TearDown();
  }
  std::unique_ptr<testsupport::ScratchFolder> program_;
  std::string previous_;
};

TEST_F(FallbackTest, AWavBesideTheProgramIsPlayedUnderItsFullPath) {
  program_->Write("bgm/theme.wav", Wav(2, 44100, Constant(2 * 3000, 900)));
  program_->Write("bgm/ソング.wav", Wav(2, 44100, Constant(2 * 100, 800)));  // 0x5C inside "ソ"
  Mixer().PlayMusic("theme", 1);
  ASSERT_EQ(Mixer().PendingCount(), 1u);
  EXPECT_EQ(Mixer().IsPlaying("theme"), 0);  // its name is the full path
  EXPECT_EQ(Refill()[0], 900);
  Mixer().PlayMusic("theme", 1);  // the file name still finds the playing source
  EXPECT_EQ(Mixer().PendingCount(), 0u);
  Mixer().PlayMusic("ソング", 1);
  EXPECT_EQ(Mixer().PendingCount(), 1u);
}

TEST_F(FallbackTest, NamesThatLeaveTheMusicFolderAreRefused) {
  Quiet();
  program_->Write("secret.wav", Wav(2, 44100, Constant(2 * 100, 900)));
  program_->Write("bgm/sub/x.wav", Wav(2, 44100, Constant(2 * 100, 900)));
  const std::string absolute = program_->Path() + "/secret";
  for (const std::string name : {"../secret", "sub/x", "sub\\x", "..\\secret", absolute.c_str(), "C:secret"}) {
    Mixer().PlayMusic(name, 1);
    EXPECT_EQ(Mixer().PendingCount(), 0u) << name;
  }
  EXPECT_FALSE(IsPlainMusicFileName(".."));
  EXPECT_TRUE(IsPlainMusicFileName("ソ.ogg"));
}

// The number of frames of an Ogg file, from the decoder itself.
long OggFrames(const std::string& bytes) {
  OggMemoryStream stream{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
  OggVorbis_File file;
  if (!OpenOggStream(&file, &stream, "x")) return -1;
  const long frames = static_cast<long>(ov_pcm_total(&file, -1));
  ov_clear(&file);
  return frames;
}

TEST_F(MusicMixerTest, OggMusicRepeatsAndEnds) {
  const std::string town = SampleFile("town.ogg");
  const long frames = OggFrames(town);
  ASSERT_GT(frames, 44100);
  Write("town.ogg", town);
  Mixer().PlayFile("town.ogg", 2);
  const auto out = RunOut(1000);
  EXPECT_EQ(Mixer().PlayingCount(), 0u);
  // The end shows when a read finds no more data: in the buffer after an exact fit.
  EXPECT_EQ(out.size() / 2, (2 * frames / kFrames + 1) * kFrames);
  double energy = 0;
  for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(frames); ++i) energy += std::abs(out[i]);
  EXPECT_GT(energy / (2 * frames), 500.0);
  for (std::size_t i = 2 * 2 * frames; i < out.size(); ++i) ASSERT_EQ(out[i], 0);
}

TEST_F(MusicMixerTest, TheSampleTunesRunOnAcrossTheirSeamWithoutAJump) {
  // The field scenes repeat these endlessly: where the end meets the start, the output steps
  // no further than it does within the last 10 ms before it (64 for the coding's noise).
  for (const char* name : {"town.ogg", "battle.ogg", "reach.ogg"}) {
    SCOPED_TRACE(name);
    const std::string bytes = SampleFile(name);
    const long frames = OggFrames(bytes);
    ASSERT_GT(frames, 4410);
    Write(name, bytes);
    Mixer().PlayFile(name, 2);
    const auto out = RunOut(1000);
    ASSERT_GE(out.size() / 2, static_cast<std::size_t>(2 * frames));
    const std::size_t seam = static_cast<std::size_t>(frames);
    for (int c = 0; c < 2; ++c) {
      int tail = 0;
      for (std::size_t f = seam - 441; f < seam; ++f)
        tail = std::max(tail, std::abs(out[2 * f + c] - out[2 * (f - 1) + c]));
      EXPECT_LE(std::abs(out[2 * seam + c] - out[2 * (seam - 1) + c]), tail + 64) << "channel " << c;
    }
  }
}

// Frames the decoder gives when every error is stepped over.
long FramesPastErrors(const std::string& bytes, int* errors) {
  OggMemoryStream stream{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
  OggVorbis_File file;
  if (!OpenOggStream(&file, &stream, "x")) return -1;
  char buffer[4096];
  long total = 0;
  *errors = 0;
  for (long n; (n = ReadOggPcm(&file, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      ++*errors;
    } else {
      total += n / 4;
    }
  }
  ov_clear(&file);
  return total;
}

TEST_F(MusicMixerTest, DamagedOggMusicStopsAndNeverCrashes) {
  Quiet();
  const std::string good = SampleFile("town.ogg");
  // A page taken out of the middle: the decoder reports a hole there.
  std::vector<std::size_t> pages;
  for (std::size_t p = good.find("OggS"); p != std::string::npos; p = good.find("OggS", p + 1)) pages.push_back(p);
  ASSERT_GE(pages.size(), 5u);
  std::string holed = good;
  holed.erase(pages[3], pages[4] - pages[3]);
  int errors = 0;
  const long pastErrors = FramesPastErrors(holed, &errors);
  ASSERT_EQ(errors, 1);
  Write("holed.ogg", holed);
  Mixer().PlayFile("holed.ogg", 1);
  ASSERT_EQ(Mixer().PendingCount(), 1u);
  const auto out = RunOut(1000);
  EXPECT_EQ(Mixer().PlayingCount(), 0u);
  // The source stopped at the hole instead of playing what follows it.
  EXPECT_LT(static_cast<long>(out.size() / 2), pastErrors - static_cast<long>(kFrames));

  for (std::size_t cut : {std::size_t{10}, std::size_t{200}, good.size() / 3, good.size() - 5}) {
    Write("cut.ogg", good.substr(0, cut));
    Mixer().PlayFile("cut.ogg", 3);
    RunOut(1000);
    EXPECT_EQ(Mixer().PlayingCount() + Mixer().PendingCount(), 0u) << cut;
  }
  for (std::size_t at : {std::size_t{40}, good.size() / 2}) {
    std::string flipped = good;
    for (std::size_t i = at; i < at + 64; ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0xA5);
    Write("flipped.ogg", flipped);
    Mixer().PlayFile("flipped.ogg", 2);
    RunOut(1000);
    EXPECT_EQ(Mixer().PlayingCount() + Mixer().PendingCount(), 0u) << at;
  }
}

TEST_F(MusicMixerTest, TheDeviceStreamsBuffersWithEffectsOnTop) {
  Write("music.wav", Wav(2, 44100, Constant(2 * 20000, 1000)));
  Write("beep.wav", Wav(2, 44100, Constant(2 * 100, 50)));
  ASSERT_EQ(SoundManager::Instance()->Initialize(nullptr, 1), 0);
  Mixer().PlayFile("music.wav", 1);
  // Three buffers of silence lie queued before the first one the mixer fills.
  SoundManager::Instance()->Play("beep.wav");
  auto out = Pull(3 * kFrames);
  EXPECT_EQ(out[0], 50);  // an effect sounds at once
  EXPECT_EQ(out[2 * 100], 0);
  EXPECT_EQ(out.back(), 0);
  EXPECT_EQ(Mixer().PlayingCount(), 1u);  // taken in when the first buffer was played
  out = Pull(kFrames);
  EXPECT_EQ(out[0], 1000);
  SoundManager::Instance()->Play("beep.wav");
  EXPECT_EQ(Pull(1)[0], 1050);
}

}  // namespace

namespace {

// The device's own thread refills the buffers: sources are taken in and removed without
// anybody pulling by hand.
class DeviceThreadTest : public soundtest::AudioTest {};

TEST_F(DeviceThreadTest, RefillsBuffersByItself) {
  platform::AudioOutput::DestroyInstance();
  platform::AudioOutput::SetManualPull(false);
  Write("loop.wav", soundtest::Wav(2, 44100, soundtest::Constant(2 * 3000, 100)));
  MusicMixer mixer;
  ASSERT_TRUE(mixer.IsOpen());
  mixer.PlayFile("loop.wav", 1000);
  auto waitFor = [&](auto done) {
    for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  };
  EXPECT_TRUE(waitFor([&] { return mixer.PlayingCount() == 1; }));
  EXPECT_EQ(mixer.IsPlaying("loop.wav"), 1);
  mixer.Stop("");
  EXPECT_TRUE(waitFor([&] { return mixer.PlayingCount() == 0; }));
  EXPECT_EQ(mixer.IsPlaying("loop.wav"), 0);
}

}  // namespace
