// Music and effects of every rate and sample depth the game plays: files made here, played
// through the mixer and the effect voices, and the output's length and pitch measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "media/MusicMixer.h"
#include "tests/media/SoundFileMaker.h"
#include "tests/media/SoundTestSupport.h"

namespace {

using namespace soundtest;

constexpr double kOutputRate = 44100;
constexpr double kToneHz = 440;
constexpr float kAmplitude = 0.5f;
constexpr unsigned kRates[] = {8000, 11025, 22050, 32000, 44100, 48000, 96000};

// What the output of a tone sounded like.
struct Heard {
  double seconds = 0;  // from the first to the last loud frame
  double hz = 0;       // rising zero crossings per second in that stretch
  int peak = 0;
  int channelGap = 0;  // largest difference between left and right
};

Heard Listen(const std::vector<std::int16_t>& stereo) {
  Heard h;
  const std::size_t frames = stereo.size() / 2;
  constexpr int kLoud = 2000;
  std::size_t first = frames, last = 0;
  for (std::size_t f = 0; f < frames; ++f) {
    const int v = stereo[2 * f];
    h.peak = std::max(h.peak, std::abs(v));
    h.channelGap = std::max(h.channelGap, std::abs(v - stereo[2 * f + 1]));
    if (std::abs(v) > kLoud) {
      first = std::min(first, f);
      last = f;
    }
  }
  if (first >= last) return h;
  // A crossing counts when the wave goes from clearly below zero to clearly above it, so the
  // coding noise of a lossy file near zero is not counted.
  int crossings = 0;
  bool below = false;
  std::size_t firstCrossing = 0, lastCrossing = 0;
  for (std::size_t f = first; f <= last; ++f) {
    const int v = stereo[2 * f];
    if (v < -kLoud) below = true;
    if (below && v > 0 && v > kLoud / 4) {
      below = false;
      if (crossings++ == 0) firstCrossing = f;
      lastCrossing = f;
    }
  }
  h.seconds = static_cast<double>(last - first + 1) / kOutputRate;
  if (crossings > 1) h.hz = (crossings - 1) * kOutputRate / static_cast<double>(lastCrossing - firstCrossing);
  return h;
}

struct FileKind {
  const char* what;
  bool ogg;
  WavDepth depth;
  bool extensible;
};

const FileKind kKinds[] = {
    {"Ogg", true, WavDepth::kS16, false},
    {"8-bit", false, WavDepth::kU8, false},
    {"16-bit", false, WavDepth::kS16, false},
    {"24-bit", false, WavDepth::kS24, false},
    {"24-bit extensible", false, WavDepth::kS24, true},
    {"32-bit", false, WavDepth::kS32, false},
    {"float", false, WavDepth::kF32, false},
    {"float extensible", false, WavDepth::kF32, true},
};

std::string ToneFile(const FileKind& kind, unsigned channels, unsigned rate, double seconds) {
  const auto samples = Sine(channels, rate, kToneHz, seconds, kAmplitude);
  return kind.ogg ? MakeOgg(channels, rate, samples) : MakeWav(kind.depth, kind.extensible, channels, rate, samples);
}

class SoundFormatTest : public AudioTest {
 protected:
  void TearDown() override {
    mixer_.reset();
    AudioTest::TearDown();
  }
  MusicMixer& Mixer() {
    if (!mixer_) mixer_ = std::make_unique<MusicMixer>();
    return *mixer_;
  }
  // Refills until no source is left (at most `limit` buffers); the output of all.
  std::vector<std::int16_t> RunOut(int limit) {
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> block(MusicMixer::kBufferFrames * 2);
    for (int i = 0; i < limit && Mixer().PlayingCount() + Mixer().PendingCount() > 0; ++i) {
      Mixer().RefillBuffer(block.data());
      all.insert(all.end(), block.begin(), block.end());
    }
    return all;
  }

 private:
  std::unique_ptr<MusicMixer> mixer_;
};

void ExpectTone(const Heard& h, double seconds) {
  EXPECT_NEAR(h.seconds, seconds, 0.01 * seconds + 0.003);
  EXPECT_NEAR(h.hz, kToneHz, 0.005 * kToneHz);
  EXPECT_NEAR(h.peak, kAmplitude * 32767, 0.06 * kAmplitude * 32767);
  EXPECT_LT(h.channelGap, 40);  // mono sounds alike in both channels
}

TEST_F(SoundFormatTest, MusicOfEveryRateAndDepthPlaysAtItsOwnPitchAndLength) {
  constexpr double kSeconds = 0.6;
  int index = 0;
  for (const FileKind& kind : kKinds) {
    for (unsigned rate : kRates) {
      const unsigned channels = 1 + (index++ % 2);
      SCOPED_TRACE(std::string(kind.what) + ", " + std::to_string(rate) + " Hz, " + std::to_string(channels) + " ch");
      const std::string name = kind.ogg ? "tone.ogg" : "tone.wav";
      const std::string file = ToneFile(kind, channels, rate, kSeconds);
      ASSERT_FALSE(file.empty());
      Write(name, file);
      Mixer().PlayFile(name, 1);
      ASSERT_EQ(Mixer().PendingCount(), 1u);
      const auto out = RunOut(100);
      EXPECT_EQ(Mixer().PlayingCount(), 0u);  // it ended by itself
      EXPECT_EQ(Mixer().IsPlaying(name), 0);
      // It ended with the buffer its last sound is in.
      EXPECT_LE(out.size() / 2, static_cast<std::size_t>(kSeconds * kOutputRate) + 2 * MusicMixer::kBufferFrames);
      ExpectTone(Listen(out), kSeconds);
    }
  }
}

TEST_F(SoundFormatTest, RepeatsOfResampledMusicFollowWithoutASeam) {
  // Three repetitions of 0.3 s at 22050 Hz: one unbroken tone of 0.9 s at the same pitch.
  const FileKind& kind = kKinds[2];
  for (unsigned rate : {22050u, 48000u}) {
    SCOPED_TRACE(rate);
    Write("tone.wav", ToneFile(kind, 1, rate, 0.3));
    Mixer().PlayFile("tone.wav", 3);
    const auto out = RunOut(100);
    const Heard h = Listen(out);
    ExpectTone(h, 0.9);
    // No silent gap between the repetitions: every half period holds a loud sample.
    const std::size_t halfPeriod = static_cast<std::size_t>(kOutputRate / kToneHz / 2) + 1;
    std::size_t quiet = 0, longestQuiet = 0;
    for (std::size_t f = 0; f < static_cast<std::size_t>(0.89 * kOutputRate); ++f) {
      quiet = std::abs(out[2 * f]) > 4000 ? 0 : quiet + 1;
      longestQuiet = std::max(longestQuiet, quiet);
    }
    EXPECT_LT(longestQuiet, halfPeriod);
  }
}

TEST_F(SoundFormatTest, EffectsOfOtherRatesAndDepthsPlayAtTheirOwnPitchAndLength) {
  ASSERT_EQ(SoundManager::Instance()->Initialize(nullptr, 1), 0);
  constexpr double kSeconds = 0.4;
  const struct {
    const FileKind& kind;
    unsigned channels;
    unsigned rate;
  } cases[] = {
      {kKinds[0], 1, 96000}, {kKinds[1], 1, 11025}, {kKinds[3], 2, 22050},
      {kKinds[4], 1, 8000},  {kKinds[5], 2, 32000}, {kKinds[7], 2, 48000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind.what) + ", " + std::to_string(c.rate) + " Hz");
    const std::string name = std::string("effect") + std::to_string(c.rate) + (c.kind.ogg ? ".ogg" : ".wav");
    Write(name, ToneFile(c.kind, c.channels, c.rate, kSeconds));
    SoundManager::Instance()->Play(name);
    const auto out = Pull(static_cast<std::size_t>((kSeconds + 0.2) * kOutputRate));
    ExpectTone(Listen(out), kSeconds);
  }
}

TEST_F(SoundFormatTest, UnplayableFormatsAreRefusedByNameAndNeverWaitedFor) {
  const struct {
    const char* what;
    unsigned tag, channels, rate, bits, blockAlign;
  } cases[] = {
      {"A-law", 6, 1, 8000, 8, 1},
      {"64-bit float", 3, 1, 44100, 64, 8},
      {"40-bit integers", 1, 1, 44100, 40, 5},
      {"more bits than the container", 1, 2, 44100, 24, 4},
      {"frame not a whole number of samples", 1, 2, 44100, 16, 3},
      {"no channels", 1, 0, 44100, 16, 0},
      {"a rate of 100 Hz", 1, 1, 100, 16, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string fmt;
    Put16(fmt, c.tag);
    Put16(fmt, c.channels);
    Put32(fmt, c.rate);
    Put32(fmt, c.rate * c.blockAlign);
    Put16(fmt, c.blockAlign);
    Put16(fmt, c.bits);
    Write("odd_song.wav", Riff(Chunk("fmt ", fmt) + Chunk("data", std::string(40000, '\x40'))));
    testing::internal::CaptureStderr();
    Mixer().PlayFile("odd_song.wav", 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("odd_song.wav"), std::string::npos) << said;
    // A scene waiting for the music goes on at once.
    EXPECT_EQ(Mixer().IsPlaying("odd_song.wav"), 0);
    EXPECT_EQ(Mixer().PendingCount() + Mixer().PlayingCount(), 0u);
  }
}

}  // namespace
