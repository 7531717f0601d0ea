// Background music: sources mixed by the game into one stream of 16-bit stereo PCM at
// 44100 Hz, 50 ms per buffer, on the audio device's thread. A source of any other rate,
// channel count or sample type is converted as it is decoded. Each source has a repeat count
// (n plays n times, 0 once, a negative count until the source is stopped or replaced) and a
// volume with a linear fade; stopping is a fade to silence.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/OggMemoryStream.h"
#include "media/RiffWave.h"
#include "platform/AudioConverter.h"
#include "platform/Files.h"

class MusicSource {
 public:
  virtual ~MusicSource() = default;

  // One buffer of `frames` stereo output frames: steps the fade, then renders at gain ×
  // volume. Non-zero when the source has ended (its last repetition or its fade-out is over).
  int Mix(std::int16_t* destination, std::size_t frames, float elapsed, float gain);
  // Decodes the source's own samples, converts them to the output format and adds `frames`
  // frames of them into the stereo output. Non-zero when the music is over.
  int Render(std::int16_t* destination, std::size_t frames, float gain);

  std::string fileName;  // the file name that was asked for
  std::string name;      // the file name, or the full path of the fallback file
  WaveFormat format;
  bool finished = false;
  int repeatCount = 1;  // plays left; negative: endless
  float volume = 1.0f;
  float fadeStart = 0.0f;
  float fadeTarget = 0.0f;
  float fadeLength = -1.0f;
  float fadeRemaining = -1.0f;
  int fadeResult = 1;

 protected:
  // Up to n bytes of samples: the count read, 0 at the end of the data, negative when the
  // data is damaged.
  virtual long ReadSamples(void* destination, std::size_t n) = 0;
  // Back to the first sample; false when that fails.
  virtual bool RewindSamples() = 0;
  // Makes the converter for `format`; false, with a diagnostic naming the file, when the
  // samples cannot be played. A refused source is never added to the mixer.
  bool PrepareConversion();

 private:
  // Decodes into the converter until it can give `frames` frames or the music is over.
  void Decode(std::size_t frames);

  std::unique_ptr<platform::AudioConverter> converter_;
  bool inputOver_ = false;
  bool samplesSinceRewind_ = false;  // the data gave samples since its start
  std::vector<unsigned char> scratch_;
  std::vector<std::int16_t> converted_;
};

// WAV music: the samples of the "data" chunk, read as they are needed, from bytes in memory
// (the data archive) or from a file on disk.
class WavMusicSource : public MusicSource {
 public:
  bool OpenBytes(std::vector<char> bytes);
  bool OpenFile(const std::string& nativePath);

 protected:
  long ReadSamples(void* destination, std::size_t n) override;
  bool RewindSamples() override;

 private:
  bool OpenLayout(std::uint64_t size);
  std::size_t ReadAt(std::uint64_t offset, void* destination, std::size_t n) const;

  std::vector<char> bytes_;
  platform::ReadFile file_;
  std::uint64_t dataOffset_ = 0;
  std::uint64_t dataSize_ = 0;
  std::uint64_t read_ = 0;
};

// Ogg Vorbis music decoded from the whole file's bytes, which the source owns.
class OggMusicSource : public MusicSource {
 public:
  ~OggMusicSource() override;
  bool Open(std::vector<char> bytes);

 protected:
  long ReadSamples(void* destination, std::size_t n) override;
  bool RewindSamples() override;

 private:
  std::vector<char> bytes_;
  OggMemoryStream stream_;
  OggVorbis_File file_{};
  bool open_ = false;
};

class MusicMixer {
 public:
  static constexpr std::size_t kBufferBytes = 8820;  // 2205 stereo frames: 50 ms
  static constexpr std::size_t kBufferFrames = kBufferBytes / 4;
  static constexpr int kBufferCount = 3;
  // Every buffer advances the fades by this many of the mixer's time units.
  static constexpr float kElapsedPerBuffer = 185.7596435546875f;

  MusicMixer();  // opens the device
  ~MusicMixer();
  MusicMixer(const MusicMixer&) = delete;
  MusicMixer& operator=(const MusicMixer&) = delete;

  bool IsOpen() const { return open_; }

  // Plays the music of the name (its file from the music list, else the name itself).
  void PlayMusic(const std::string& musicName, int repeatCount);
  void PlayFile(const std::string& fileName, int repeatCount);
  // Fades every playing source out at once; the name is not used.
  void Stop(const std::string& musicName);
  void Prepare(const std::string&) {}
  // 1 when a playing or waiting source's name begins with the music's file name.
  int IsPlaying(const std::string& musicName);
  void FadeOutAll(float length);

  // One refill of a 50 ms buffer (4410 samples): silence, the waiting sources taken in, every
  // playing source mixed and those that ended removed and deleted. The device's thread
  // calls it for each buffer it has played.
  void RefillBuffer(std::int16_t* buffer);

  std::size_t PlayingCount();
  std::size_t PendingCount();

 private:
  void AddPending(std::unique_ptr<MusicSource> source);

  std::mutex lock_;
  std::list<std::unique_ptr<MusicSource>> playing_;
  std::list<std::unique_ptr<MusicSource>> pending_;
  bool open_ = false;
};

// True when a name from the data may be used in the path of the fallback file: no folder
// separator, no "..", no drive or root.
bool IsPlainMusicFileName(const std::string& fileName);
