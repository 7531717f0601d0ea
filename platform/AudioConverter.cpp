#include "platform/AudioConverter.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/AudioOutput.h"
#include "platform/Debug.h"

namespace platform {

namespace {

SDL_AudioFormat SdlFormatOf(SampleType type) {
  switch (type) {
    case SampleType::kU8:  // widened to 16 bits before it goes in
    case SampleType::kS16:
      return AUDIO_S16LSB;
    case SampleType::kS24:  // widened to 32 bits
    case SampleType::kS32:
      return AUDIO_S32LSB;
    case SampleType::kF32:
      return AUDIO_F32LSB;
  }
  return AUDIO_S16LSB;
}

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

// Mono or stereo 8- or 16-bit at the output rate needs no resampler: copying keeps every sample
// exact, and it is the common case.
bool IsCopied(const PcmFormat& f) {
  return (f.type == SampleType::kS16 || f.type == SampleType::kU8) && f.rate == kAudioRate && f.channels <= 2;
}

std::int16_t ReadS16(const unsigned char* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }

// Pieces handed to the stream at once: large enough to be cheap, small enough that a long
// sound is never held twice in full.
constexpr std::size_t kPutPiece = 1 << 20;

}  // namespace

struct AudioConverter::Stream {
  SDL_AudioStream* sdl = nullptr;
  ~Stream() {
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
  std::unique_ptr<AudioConverter> converter(new AudioConverter(from));
  if (IsCopied(from)) return converter;
  converter->stream_ = std::make_unique<Stream>();
  converter->stream_->sdl = SDL_NewAudioStream(SdlFormatOf(from.type), static_cast<Uint8>(from.channels), from.rate,
                                               AUDIO_S16SYS, kAudioChannels, kAudioRate);
  if (!converter->stream_->sdl) {
    DebugPrintf("audio: cannot convert %d Hz, %d channels: %s\n", from.rate, from.channels, SDL_GetError());
    return nullptr;
  }
  return converter;
}

std::size_t AudioConverter::InputFramesFor(std::size_t outputFrames) const {
  const std::uint64_t scaled = static_cast<std::uint64_t>(outputFrames) * static_cast<unsigned>(from_.rate);
  return std::max<std::size_t>(1, static_cast<std::size_t>((scaled + kAudioRate - 1) / kAudioRate));
}

bool AudioConverter::Put(const void* bytes, std::size_t n) {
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
    if (!Put(frame.data(), frame.size())) return false;
  }
  const std::size_t whole = n - n % frameBytes;
  torn_.assign(in + whole, in + n);
  for (std::size_t done = 0; done < whole;) {
    const std::size_t piece = std::min(whole - done, kPutPiece - kPutPiece % frameBytes);
    const unsigned char* p = in + done;
    done += piece;
    // Samples the stream does not take (24-bit) or does not resample faithfully (8-bit)
    // are widened first: each becomes the top bytes of a sample twice its width.
    if (from_.type == SampleType::kU8) {
      work_.resize(piece * 2);
      for (std::size_t i = 0; i < piece; ++i) {
        work_[2 * i] = 0;
        work_[2 * i + 1] = static_cast<unsigned char>(p[i] ^ 0x80);
      }
      p = work_.data();
    } else if (from_.type == SampleType::kS24) {
      const std::size_t samples = piece / 3;
      work_.resize(samples * 4);
      for (std::size_t i = 0; i < samples; ++i) {
        work_[4 * i] = 0;
        std::memcpy(&work_[4 * i + 1], p + 3 * i, 3);
      }
      p = work_.data();
    }
    const std::size_t bytes = p == work_.data() ? work_.size() : piece;
    if (!stream_) {
      const std::size_t samples = bytes / 2;
      if (readyTaken_ > 0) {
        ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(readyTaken_));
        readyTaken_ = 0;
      }
      const std::size_t at = ready_.size();
      if (from_.channels == 2) {
        ready_.resize(at + samples);
        for (std::size_t i = 0; i < samples; ++i) ready_[at + i] = ReadS16(p + 2 * i);
      } else {
        ready_.resize(at + 2 * samples);
        for (std::size_t i = 0; i < samples; ++i) ready_[at + 2 * i] = ready_[at + 2 * i + 1] = ReadS16(p + 2 * i);
      }
      continue;
    }
    if (SDL_AudioStreamPut(stream_->sdl, p, static_cast<int>(bytes)) != 0) {
      DebugPrintf("audio: conversion failed: %s\n", SDL_GetError());
      return false;
    }
  }
  return true;
}

void AudioConverter::Flush() {
  torn_.clear();  // half a frame is not played
  if (!stream_) return;
  // The stream flushes the resampler's held-back samples only when its staging area holds
  // something, which it does not after a put that it took in whole: one silent frame makes
  // sure, and adds a fraction of a millisecond of silence at the end.
  const std::vector<unsigned char> silence(from_.FrameBytes(), from_.type == SampleType::kU8 ? 0x80 : 0);
  Put(silence.data(), silence.size());
  SDL_AudioStreamFlush(stream_->sdl);
}

std::size_t AudioConverter::AvailableFrames() const {
  if (!stream_) return (ready_.size() - readyTaken_) / 2;
  return static_cast<std::size_t>(std::max(0, SDL_AudioStreamAvailable(stream_->sdl))) / 4;
}

std::size_t AudioConverter::Get(std::int16_t* out, std::size_t frames) {
  if (!stream_) {
    const std::size_t n = std::min(frames, AvailableFrames());
    if (n) std::memcpy(out, ready_.data() + readyTaken_, n * 4);
    readyTaken_ += 2 * n;
    return n;
  }
  const std::size_t most = std::min<std::size_t>(frames, INT_MAX / 4);
  const int got = SDL_AudioStreamGet(stream_->sdl, out, static_cast<int>(most * 4));
  return got > 0 ? static_cast<std::size_t>(got) / 4 : 0;
}

}  // namespace platform
