// The message beep SDL lacks: a short soft tone, played as a voice of the audio output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/AudioOutput.h"

namespace {

TEST(MessageBeep, IsAShortSoftToneWithoutClicks) {
  const auto tone = platform::AudioOutput::MessageBeepTone();
  ASSERT_TRUE(tone);
  // 120 ms of sound: the division comes before the channel factor, so the count is always a whole
  // number of frames.
  EXPECT_EQ(tone->size(), static_cast<std::size_t>(platform::kAudioRate * 120 / 1000 * platform::kAudioChannels));
  int peak = 0;
  for (std::int16_t s : *tone) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // The upper bound is a quarter of the 16-bit full scale, 32768 / 4.
  EXPECT_GT(peak, 6000);
  EXPECT_LE(peak, 8192);
  // A tone that starts or ends far from zero would jump against the silence around it, which is
  // heard as a click.
  EXPECT_LT(std::abs(tone->front()), 100);
  EXPECT_LT(std::abs(tone->back()), 100);
}

TEST(MessageBeep, PlaysOnTheOpenOutput) {
  // The last argument 0 keeps a driver already chosen in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  platform::AudioOutput::DestroyInstance();
  // The test fetches the sound itself through Pull below.
  platform::AudioOutput::SetManualPull(true);
  platform::AudioOutput* out = platform::AudioOutput::Instance();
  EXPECT_FALSE(out->PlayMessageBeep()) << "nothing to play on before the device is open";
  ASSERT_TRUE(out->Open());
  EXPECT_TRUE(out->PlayMessageBeep());
  std::vector<std::uint8_t> bytes(4000);
  out->Pull(bytes.data(), bytes.size());
  EXPECT_TRUE(std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; }));
  out->Close();
  platform::AudioOutput::DestroyInstance();
  platform::AudioOutput::SetManualPull(false);
}

}  // namespace
