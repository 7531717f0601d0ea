#include "platform/AudioConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Debug.h"

namespace {

using platform::AudioConverter;
using platform::PcmFormat;
using platform::SampleType;

// Puts the bytes in pieces of `piece` bytes (all at once when 0), then flushes; the output.
std::vector<std::int16_t> Convert(const PcmFormat& format, const std::string& bytes, std::size_t piece) {
  auto converter = AudioConverter::Create(format);
  EXPECT_TRUE(converter);
  if (!converter) return {};
  std::vector<std::int16_t> out;
  auto take = [&] {
    std::vector<std::int16_t> part(2 * converter->AvailableFrames());
    part.resize(2 * converter->Get(part.data(), part.size() / 2));
    out.insert(out.end(), part.begin(), part.end());
  };
  const std::size_t step = piece ? piece : bytes.size();
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    EXPECT_TRUE(converter->Put(bytes.data() + at, std::min(step, bytes.size() - at)));
    take();
  }
  converter->Flush();
  take();
  return out;
}

// A ramp of 16-bit values written in the sample type, interleaved for the channels.
std::string Ramp(SampleType type, int channels, int frames) {
  std::string s;
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const std::int32_t v = (f * 37 % 4000 - 2000) * (c + 1);
      const std::int32_t wide = v * 65536;  // the same value at the top of 32 bits
      switch (type) {
        case SampleType::kU8:
          s.push_back(static_cast<char>(128 + v / 256));
          break;
        case SampleType::kS16:
          s.append({static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)});
          break;
        case SampleType::kS24:
          for (int b = 1; b < 4; ++b) s.push_back(static_cast<char>((wide >> (8 * b)) & 0xFF));
          break;
        case SampleType::kS32:
          for (int b = 0; b < 4; ++b) s.push_back(static_cast<char>((wide >> (8 * b)) & 0xFF));
          break;
        case SampleType::kF32: {
          const float x = static_cast<float>(v) / 32768.0f;
          char raw[4];
          std::memcpy(raw, &x, 4);
          s.append(raw, 4);
          break;
        }
      }
    }
  }
  return s;
}

TEST(AudioConverterTest, PiecesOfAnySizeGiveWhatTheWholeGives) {
  // Torn frames between the pieces (7 and 1001 bytes rarely fit a frame) and the
  // resampler's position across them: the output is the same as of the whole put at once,
  // sample for sample, and as long as the input lasts at the output rate.
  const struct {
    SampleType type;
    int channels;
    int rate;
  } cases[] = {
      {SampleType::kS24, 2, 22050}, {SampleType::kS24, 1, 44100}, {SampleType::kS32, 2, 48000},
      {SampleType::kF32, 2, 8000},  {SampleType::kU8, 1, 11025},  {SampleType::kS16, 1, 44100},
      {SampleType::kS16, 6, 44100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + ", " + std::to_string(c.channels) + " ch, " +
                 std::to_string(c.rate));
    const PcmFormat format{c.type, c.channels, c.rate};
    const std::string bytes = Ramp(c.type, c.channels, 3000);
    const auto whole = Convert(format, bytes, 0);
    EXPECT_EQ(whole.size() / 2, static_cast<std::size_t>(std::lround(3000.0 * 44100 / c.rate)));
    for (std::size_t piece : {std::size_t{7}, std::size_t{1001}}) {
      EXPECT_EQ(Convert(format, bytes, piece), whole) << piece;
    }
  }
}

TEST(AudioConverterTest, SamplesAtTheOutputRateKeepTheirValues) {
  // 8-bit, 16-bit, 24-bit and 32-bit of one ramp, mono and stereo: the 16-bit values come
  // out exactly, the wider ones within a step of rounding, 8-bit ones as their top byte;
  // mono in both channels.
  const std::string s16 = Ramp(SampleType::kS16, 1, 500);
  std::vector<std::int16_t> want;
  for (std::size_t i = 0; i < s16.size(); i += 2) {
    const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(s16[i]) | s16[i + 1] << 8);
    want.insert(want.end(), {v, v});
  }
  EXPECT_EQ(Convert({SampleType::kS16, 1, 44100}, s16, 0), want);
  const struct {
    SampleType type;
    int tolerance;
  } cases[] = {{SampleType::kS24, 1}, {SampleType::kS32, 1}, {SampleType::kF32, 1}, {SampleType::kU8, 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const auto out = Convert({c.type, 1, 44100}, Ramp(c.type, 1, 500), 0);
    ASSERT_EQ(out.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_NEAR(out[i], want[i], c.tolerance) << i;
  }
  const auto stereo = Convert({SampleType::kS16, 2, 44100}, Ramp(SampleType::kS16, 2, 500), 0);
  ASSERT_EQ(stereo.size(), 1000u);
  EXPECT_EQ(stereo[2 * 10], want[2 * 10]);
  EXPECT_EQ(stereo[2 * 10 + 1], 2 * want[2 * 10]);
}

TEST(AudioConverterTest, ResampledSinesStayCloseToTheIdealSine) {
  // A 1 kHz sine, and one near the top of the band of the lowest rate, at every rate: the
  // output is compared with the ideal sine at 44100 Hz after the filter's first stretch.
  // A wrong rate, a drifting position or a skipped frame shows as a large error.
  for (int rate : {8000, 11025, 22050, 32000, 48000, 96000, 192000}) {
    for (double hz : {1000.0, 3000.0}) {
      SCOPED_TRACE(std::to_string(rate) + " Hz, tone " + std::to_string(hz));
      std::string bytes;
      const int frames = rate / 2;
      for (int i = 0; i < frames; ++i) {
        const float v = 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * i / rate));
        char raw[4];
        std::memcpy(raw, &v, 4);
        bytes.append(raw, 4);
      }
      const auto out = Convert({SampleType::kF32, 1, rate}, bytes, 4 * 997);
      ASSERT_EQ(out.size() / 2, static_cast<std::size_t>(std::lround(frames * 44100.0 / rate)));
      double worst = 0;
      for (std::size_t f = 200; f + 200 < out.size() / 2; ++f) {
        const double ideal = 0.5 * 32768 * std::sin(2 * M_PI * hz * static_cast<double>(f) / 44100);
        worst = std::max(worst, std::abs(out[2 * f] - ideal));
      }
      EXPECT_LT(worst, 0.002 * 16384);  // within 0.2% of the amplitude
    }
  }
}

TEST(AudioConverterTest, FormatsOutsideTheLimitsAreRefused) {
  platform::SetDebugOutputEnabled(false);
  for (const PcmFormat& f : {PcmFormat{SampleType::kS16, 0, 44100}, PcmFormat{SampleType::kS16, 9, 44100},
                             PcmFormat{SampleType::kS16, 2, 999}, PcmFormat{SampleType::kF32, 2, 384001}}) {
    EXPECT_FALSE(platform::IsConvertible(f));
    EXPECT_FALSE(AudioConverter::Create(f));
  }
  platform::SetDebugOutputEnabled(true);
}

}  // namespace
