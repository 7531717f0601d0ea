// Conversion of PCM of any rate, channel count and sample type to the output format
// (interleaved stereo, signed 16-bit, 44100 Hz). One converter serves a stream: music puts
// its samples in as it decodes them, buffer by buffer, and takes the output as it is needed;
// a sound effect puts its whole sound through it at once. The output does not depend on how
// the input was cut into pieces: the resampler keeps its exact position across them.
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
  struct Downmix;
  explicit AudioConverter(const PcmFormat& from);
  // Whole frames of input: decoded to floats, mixed down to stereo, resampled.
  bool PutFrames(const unsigned char* p, std::size_t frames);
  // Output frames for every position whose filter taps are all in the history.
  void Resample();
  void Emit(const float* stereo, std::size_t frames);

  PcmFormat from_;
  std::unique_ptr<Downmix> downmix_;  // for more than two channels
  bool copied_ = false;               // 16- or 8-bit mono or stereo at the output rate
  bool flushed_ = false;
  std::vector<unsigned char> torn_;  // bytes of an incomplete input frame
  std::vector<float> decoded_;       // one piece of input as floats, its own channels
  std::vector<float> stereo_;        // the same mixed down to two channels
  // The resampler: filter phases, the input frames still needed and where they stand.
  int halfWidth_ = 0;
  std::vector<float> phases_;
  std::vector<float> history_;       // stereo frames at the input rate
  std::uint64_t historyStart_ = 0;   // stream index of history_'s first frame (zeros lead)
  std::uint64_t signalFrames_ = 0;   // input frames put in
  std::uint64_t produced_ = 0;       // output frames made
  std::uint64_t outputTotal_ = 0;    // output frames of the whole input, once flushed
  std::vector<float> taps_;          // of the position being made
  std::vector<float> resampled_;     // output frames of one call, before rounding
  std::vector<std::int16_t> ready_;  // output not taken yet
  std::size_t readyTaken_ = 0;
};

}  // namespace platform
