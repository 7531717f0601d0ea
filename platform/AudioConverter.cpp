#include "platform/AudioConverter.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/AudioOutput.h"
#include "platform/Debug.h"

namespace platform {

namespace {

std::size_t BytesPerSample(SampleType type) {
  switch (type) {
    case SampleType::kU8:
      return 1;
    case SampleType::kS16:
      return 2;
    case SampleType::kS24:
      return 3;
    case SampleType::kS32:
    case SampleType::kF32:
      return 4;
  }
  return 2;
}

std::int16_t ReadS16(const unsigned char* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }

std::uint32_t ReadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// One sample as a float, full scale at 1.0.
float ReadSample(SampleType type, const unsigned char* p) {
  switch (type) {
    case SampleType::kU8:
      return static_cast<float>(static_cast<int>(p[0]) - 128) * (1.0f / 128);
    case SampleType::kS16:
      return static_cast<float>(ReadS16(p)) * (1.0f / 32768);
    case SampleType::kS24: {
      // The three bytes at the top of a 32-bit integer keep the sign.
      const auto v =
          static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 | static_cast<std::uint32_t>(p[1]) << 16 |
                                    static_cast<std::uint32_t>(p[2]) << 24);
      return static_cast<float>(v) * (1.0f / 2147483648.0f);
    }
    case SampleType::kS32:
      return static_cast<float>(static_cast<std::int32_t>(ReadU32(p))) * (1.0f / 2147483648.0f);
    case SampleType::kF32: {
      const std::uint32_t bits = ReadU32(p);
      float v;
      std::memcpy(&v, &bits, 4);
      return std::isnan(v) ? 0.0f : v;
    }
  }
  return 0.0f;
}

std::int16_t ToS16(float v) {
  const float scaled = std::nearbyint(v * 32768.0f);
  return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

// Pieces decoded at once: large enough to be cheap, small enough that a long sound is never
// held twice in full.
constexpr std::size_t kPieceFrames = 1 << 14;

// The resampler is a windowed sinc: kPhases + 1 rows of taps between which the position's
// fraction interpolates. Its half width grows as the cutoff falls when the rate goes down,
// so that the filter keeps the same sharpness.
constexpr int kPhases = 256;
constexpr int kBaseHalfWidth = 16;
constexpr int kMostHalfWidth = 80;

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x); }

// A Blackman window over -1..1.
double Window(double x) {
  return std::abs(x) >= 1 ? 0.0 : 0.42 + 0.5 * std::cos(M_PI * x) + 0.08 * std::cos(2 * M_PI * x);
}

}  // namespace

// More than two channels are mixed down to stereo by the library, which knows the speaker
// layouts. At one rate it converts each frame on its own, so pieces do not matter.
struct AudioConverter::Downmix {
  SDL_AudioStream* sdl = nullptr;
  ~Downmix() {
    if (sdl) SDL_FreeAudioStream(sdl);
  }
};

std::size_t PcmFormat::FrameBytes() const { return static_cast<std::size_t>(channels) * BytesPerSample(type); }

bool IsConvertible(const PcmFormat& format) {
  return format.channels >= 1 && format.channels <= 8 && format.rate >= 1000 && format.rate <= 384000;
}

AudioConverter::AudioConverter(const PcmFormat& from) : from_(from) {}

AudioConverter::~AudioConverter() = default;

std::unique_ptr<AudioConverter> AudioConverter::Create(const PcmFormat& from) {
  if (!IsConvertible(from)) {
    DebugPrintf("audio: cannot convert %d Hz, %d channels\n", from.rate, from.channels);
    return nullptr;
  }
  std::unique_ptr<AudioConverter> c(new AudioConverter(from));
  // Mono or stereo 8- and 16-bit at the output rate are copied: every sample stays exact,
  // and it is the common case.
  c->copied_ =
      (from.type == SampleType::kS16 || from.type == SampleType::kU8) && from.rate == kAudioRate && from.channels <= 2;
  if (c->copied_) return c;
  if (from.channels > 2) {
    c->downmix_ = std::make_unique<Downmix>();
    c->downmix_->sdl = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(from.channels), from.rate, AUDIO_F32SYS,
                                          kAudioChannels, from.rate);
    if (!c->downmix_->sdl) {
      DebugPrintf("audio: cannot mix %d channels down: %s\n", from.channels, SDL_GetError());
      return nullptr;
    }
  }
  if (from.rate == kAudioRate) return c;
  const double scale = std::min(1.0, static_cast<double>(kAudioRate) / from.rate);
  const double cutoff = 0.92 * scale;
  const int half = std::min(kMostHalfWidth, static_cast<int>(std::ceil(kBaseHalfWidth / scale)));
  c->halfWidth_ = half;
  c->phases_.resize(static_cast<std::size_t>(kPhases + 1) * 2 * half);
  for (int p = 0; p <= kPhases; ++p) {
    float* row = &c->phases_[static_cast<std::size_t>(p) * 2 * half];
    double sum = 0;
    for (int j = 0; j < 2 * half; ++j) {
      const double d = static_cast<double>(p) / kPhases + half - 1 - j;  // from the tap to the position
      const double h = cutoff * Sinc(cutoff * d) * Window(d / half);
      row[j] = static_cast<float>(h);
      sum += h;
    }
    // Each row passes a constant at exactly its level, whatever the fraction.
    for (int j = 0; j < 2 * half; ++j) row[j] = static_cast<float>(row[j] / sum);
  }
  c->taps_.resize(static_cast<std::size_t>(2 * half));
  c->history_.assign(static_cast<std::size_t>(2 * half), 0.0f);  // the zeros before the first frame
  return c;
}

std::size_t AudioConverter::InputFramesFor(std::size_t outputFrames) const {
  const std::uint64_t scaled = static_cast<std::uint64_t>(outputFrames) * static_cast<unsigned>(from_.rate);
  return std::max<std::size_t>(1, static_cast<std::size_t>((scaled + kAudioRate - 1) / kAudioRate));
}

bool AudioConverter::Put(const void* bytes, std::size_t n) {
  if (flushed_) return false;
  const std::size_t frameBytes = from_.FrameBytes();
  const unsigned char* in = static_cast<const unsigned char*>(bytes);
  // A torn frame from the last call is completed first.
  if (!torn_.empty()) {
    const std::size_t k = std::min(n, frameBytes - torn_.size());
    torn_.insert(torn_.end(), in, in + k);
    in += k;
    n -= k;
    if (torn_.size() < frameBytes) return true;
    std::vector<unsigned char> frame;
    frame.swap(torn_);
    if (!PutFrames(frame.data(), 1)) return false;
  }
  const std::size_t frames = n / frameBytes;
  torn_.assign(in + frames * frameBytes, in + n);
  for (std::size_t done = 0; done < frames;) {
    const std::size_t piece = std::min(frames - done, kPieceFrames);
    if (!PutFrames(in + done * frameBytes, piece)) return false;
    done += piece;
  }
  return true;
}

bool AudioConverter::PutFrames(const unsigned char* p, std::size_t frames) {
  const std::size_t samples = frames * static_cast<std::size_t>(from_.channels);
  if (copied_) {
    if (readyTaken_ > 0) {
      ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(readyTaken_));
      readyTaken_ = 0;
    }
    const std::size_t at = ready_.size();
    ready_.resize(at + 2 * frames);
    std::int16_t* out = ready_.data() + at;
    const bool wide = from_.type == SampleType::kS16;
    for (std::size_t i = 0; i < samples; ++i) {
      const std::int16_t v = wide ? ReadS16(p + 2 * i) : static_cast<std::int16_t>((p[i] - 128) * 256);
      if (from_.channels == 2) {
        out[i] = v;
      } else {
        out[2 * i] = out[2 * i + 1] = v;
      }
    }
    return true;
  }
  const std::size_t sampleBytes = BytesPerSample(from_.type);
  decoded_.resize(samples);
  for (std::size_t i = 0; i < samples; ++i) decoded_[i] = ReadSample(from_.type, p + i * sampleBytes);
  const float* stereo = decoded_.data();
  if (from_.channels == 1) {
    stereo_.resize(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) stereo_[2 * i] = stereo_[2 * i + 1] = decoded_[i];
    stereo = stereo_.data();
  } else if (downmix_) {
    if (SDL_AudioStreamPut(downmix_->sdl, decoded_.data(), static_cast<int>(samples * sizeof(float))) != 0) {
      DebugPrintf("audio: conversion failed: %s\n", SDL_GetError());
      return false;
    }
    stereo_.resize(static_cast<std::size_t>(std::max(0, SDL_AudioStreamAvailable(downmix_->sdl))) / sizeof(float));
    const int got = SDL_AudioStreamGet(downmix_->sdl, stereo_.data(), static_cast<int>(stereo_.size() * sizeof(float)));
    stereo_.resize(got > 0 ? static_cast<std::size_t>(got) / sizeof(float) : 0);
    frames = stereo_.size() / 2;
    stereo = stereo_.data();
  }
  signalFrames_ += frames;
  if (from_.rate == kAudioRate) {
    Emit(stereo, frames);
    return true;
  }
  history_.insert(history_.end(), stereo, stereo + 2 * frames);
  Resample();
  return true;
}

void AudioConverter::Resample() {
  const std::uint64_t half = static_cast<std::uint64_t>(halfWidth_);
  const std::uint64_t rate = static_cast<std::uint64_t>(from_.rate);
  const std::uint64_t historyEnd = historyStart_ + history_.size() / 2;
  const std::size_t taps = taps_.size();
  resampled_.clear();
  for (;; ++produced_) {
    if (flushed_ && produced_ >= outputTotal_) break;
    // The position in the stream: exact, so no piece boundary moves it.
    const std::uint64_t scaled = produced_ * rate;
    const std::uint64_t whole = half + scaled / kAudioRate;
    if (whole + half >= historyEnd) break;
    const float phase = static_cast<float>(scaled % kAudioRate) * (static_cast<float>(kPhases) / kAudioRate);
    const int row = std::min(kPhases - 1, static_cast<int>(phase));
    const float blend = phase - static_cast<float>(row);
    const float* a = &phases_[static_cast<std::size_t>(row) * taps];
    const float* b = a + taps;
    for (std::size_t j = 0; j < taps; ++j) taps_[j] = a[j] + blend * (b[j] - a[j]);
    const float* x = &history_[2 * (whole + 1 - half - historyStart_)];
    float left = 0, right = 0;
    for (std::size_t j = 0; j < taps; ++j) {
      left += taps_[j] * x[2 * j];
      right += taps_[j] * x[2 * j + 1];
    }
    resampled_.push_back(left);
    resampled_.push_back(right);
  }
  Emit(resampled_.data(), resampled_.size() / 2);
  // Frames before the first tap of the next position are not needed any more.
  const std::uint64_t firstTap = (produced_ * rate) / kAudioRate + 1;
  if (firstTap > historyStart_) {
    const std::size_t drop =
        static_cast<std::size_t>(std::min<std::uint64_t>(firstTap - historyStart_, history_.size() / 2));
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(2 * drop));
    historyStart_ += drop;
  }
}

void AudioConverter::Emit(const float* stereo, std::size_t frames) {
  if (readyTaken_ > 0) {
    ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(readyTaken_));
    readyTaken_ = 0;
  }
  const std::size_t at = ready_.size();
  ready_.resize(at + 2 * frames);
  for (std::size_t i = 0; i < 2 * frames; ++i) ready_[at + i] = ToS16(stereo[i]);
}

void AudioConverter::Flush() {
  torn_.clear();  // half a frame is not played
  if (flushed_) return;
  flushed_ = true;
  if (copied_ || from_.rate == kAudioRate) return;
  // The whole input's length at the output rate; zeros after the last frame give the last
  // positions their taps.
  const std::uint64_t rate = static_cast<std::uint64_t>(from_.rate);
  outputTotal_ = (signalFrames_ * kAudioRate + rate / 2) / rate;
  history_.insert(history_.end(), 2 * static_cast<std::size_t>(halfWidth_ + 1), 0.0f);
  Resample();
}

std::size_t AudioConverter::AvailableFrames() const { return (ready_.size() - readyTaken_) / 2; }

std::size_t AudioConverter::Get(std::int16_t* out, std::size_t frames) {
  const std::size_t n = std::min(frames, AvailableFrames());
  if (n) std::memcpy(out, ready_.data() + readyTaken_, n * 2 * sizeof(std::int16_t));
  readyTaken_ += 2 * n;
  return n;
}

}  // namespace platform
