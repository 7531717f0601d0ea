// The one audio device of the game: 44100 Hz, stereo, signed 16-bit.
// Two users share it. The music mixer hands it a refill function and gets a chain of
// fixed-size blocks that the device plays in turn; each block that has been played is given
// back to the refill function on the device's thread and then queued again (three 50 ms
// blocks start the stream as silence). The sound effects create voices: sounds held in the
// output format that the device adds on top of the music as it plays them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

constexpr int kAudioRate = 44100;
constexpr int kAudioChannels = 2;

// Interleaved stereo 16-bit samples at 44100 Hz.
using AudioSamples = std::vector<std::int16_t>;

struct PcmFormat;

// A whole sound of any PCM format converted to the output format, through the same
// converter the music streams use. Null when the format cannot be converted.
std::shared_ptr<const AudioSamples> ConvertToOutputFormat(const void* pcm, std::size_t bytes, const PcmFormat& format);

class AudioOutput {
 public:
  using RefillFunction = std::function<void(std::int16_t* block, std::size_t sampleCount)>;

  static AudioOutput* Instance();
  static void DestroyInstance();

  // Tests pull the output themselves: the device is opened but never started, so nothing
  // is consumed behind the test's back. Set before the first Open.
  static void SetManualPull(bool on);

  // Opens the device on first use (SDL audio only); later calls count users. False when no
  // device could be opened.
  bool Open();
  // One user fewer; the device closes with the last.
  void Close();
  bool IsOpen() const { return device_ != 0; }

  // Starts the block chain: blockCount zeroed blocks of blockBytes, queued at once. After
  // StopStream returns, the refill function is never called again.
  bool StartStream(std::size_t blockBytes, int blockCount, RefillFunction refill);
  void StopStream();

  // Voices: a voice plays its samples once from the start when played; several voices may
  // share one sample set. Ids are never 0.
  int CreateVoice(std::shared_ptr<const AudioSamples> samples);
  void DestroyVoice(int voice);
  // Stops the voice, moves it to the start and plays it once.
  void PlayVoice(int voice);
  void StopVoice(int voice);
  bool IsVoicePlaying(int voice) const;

  // The system's message beep, which SDL lacks: a short soft tone played as a voice of its
  // own (made on first use). False when no device is open.
  bool PlayMessageBeep();
  // The beep's samples: 120 ms of 880 Hz at a quarter of full scale, faded in and out.
  static std::shared_ptr<const AudioSamples> MessageBeepTone();

  // Produces the next bytes of output: the music blocks in turn, with every playing voice
  // added and each sum clamped. The device's thread calls it; in manual mode tests do.
  void Pull(std::uint8_t* out, std::size_t bytes);

  ~AudioOutput();

 private:
  AudioOutput() = default;
  struct Voice {
    std::shared_ptr<const AudioSamples> samples;
    std::size_t position = 0;  // in samples
    bool playing = false;
  };
  void MixVoices(std::int16_t* out, std::size_t samples);

  mutable std::mutex mutex_;
  std::uint32_t device_ = 0;
  int users_ = 0;
  std::vector<std::vector<std::int16_t>> blocks_;
  std::size_t currentBlock_ = 0;
  std::size_t blockPosition_ = 0;  // in samples within the current block
  RefillFunction refill_;
  std::map<int, Voice> voices_;
  std::vector<int> mixBuffer_;
  int nextVoice_ = 1;
  int beepVoice_ = 0;
};

}  // namespace platform
