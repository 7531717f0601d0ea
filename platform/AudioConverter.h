// Conversion of PCM of any rate, channel count and sample type to the output format
// (interleaved stereo, signed 16-bit, 44100 Hz). One converter serves a stream: music puts
// its samples in as it decodes them, buffer by buffer, and takes the output as it is needed;
// a sound effect puts its whole sound through it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

enum class SampleType {
  kU8,   // unsigned 8-bit around 128
  kS16,  // signed little-endian integers of 16, 24 and 32 bits
  kS24,
  kS32,
  kF32,  // little-endian IEEE float, full scale at 1.0
};

struct PcmFormat {
  SampleType type = SampleType::kS16;
  int channels = 0;
  int rate = 0;

  std::size_t FrameBytes() const;
};

// The formats a converter can be made for: 1 to 8 channels, 1000 to 384000 Hz.
bool IsConvertible(const PcmFormat& format);

class AudioConverter {
 public:
  // Null, with a diagnostic, when the format cannot be converted.
  static std::unique_ptr<AudioConverter> Create(const PcmFormat& from);
  ~AudioConverter();
  AudioConverter(const AudioConverter&) = delete;
  AudioConverter& operator=(const AudioConverter&) = delete;

  const PcmFormat& From() const { return from_; }
  // Input frames that give at least about `outputFrames` frames of output.
  std::size_t InputFramesFor(std::size_t outputFrames) const;

  // Adds samples of the input format; a torn frame at the end waits for the bytes of the
  // next call. False when the conversion fails.
  bool Put(const void* bytes, std::size_t n);
  // The input is over: what the resampler still holds back becomes output.
  void Flush();
  // Stereo frames of output ready to be taken.
  std::size_t AvailableFrames() const;
  // Takes up to `frames` stereo frames into out; returns how many it took.
  std::size_t Get(std::int16_t* out, std::size_t frames);

 private:
  struct Stream;
  explicit AudioConverter(const PcmFormat& from);

  PcmFormat from_;
  std::unique_ptr<Stream> stream_;   // null when no conversion is needed but copying
  std::vector<unsigned char> torn_;  // bytes of an incomplete input frame
  std::vector<unsigned char> work_;  // input widened from 24 to 32 bits
  std::vector<std::int16_t> ready_;  // output of the copying path
  std::size_t readyTaken_ = 0;
};

}  // namespace platform
