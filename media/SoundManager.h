// Sound effects: short sounds played by file name, each decoded once on its first play into
// a buffer with three duplicates, so that up to four plays of one effect overlap.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "media/SoundDecoder.h"

// One loaded sound: its buffer and the duplicates, played in turn.
class SoundBuffer {
 public:
  static constexpr int kBufferCount = 4;

  ~SoundBuffer();
  // The file's bytes from the sound data cache (read through the data archive when not
  // cached yet); false when the file is not found. A file that is found is kept even when
  // no samples come of it; it then plays nothing.
  bool Create(const std::string& fileName);
  void Play();
  void Stop();

  bool HasBuffers() const { return voices_[0] != 0; }
  int Next() const { return next_; }
  // The output voice of buffer i (0 when the sound has no buffers).
  int Voice(int i) const { return voices_[i]; }
  const WaveFormat& Format() const { return format_; }

 private:
  bool CreateBuffers();

  std::string fileName_;
  std::unique_ptr<SoundDecoder> decoder_;
  SoundDataEntry* entry_ = nullptr;
  WaveFormat format_;
  int voices_[kBufferCount] = {};
  int next_ = 0;
};

class SoundManager {
 public:
  static SoundManager* Instance();
  static void DestroyInstance();

  // Opens the audio device (the window and level do not matter here); 0 on success.
  int Initialize(void* window, int cooperativeLevel);
  bool HasDevice() const { return device_; }

  // Plays the file's sound once at full volume; loads it on its first play.
  void Play(const std::string& fileName);
  // Stops every buffer of a loaded sound; a sound never loaded is left alone.
  void Stop(const std::string& fileName);
  void StopAndFreeAll();

  // The loaded sound of the file, or null.
  const SoundBuffer* Find(const std::string& fileName) const;

  ~SoundManager();

 private:
  SoundManager() = default;
  void ReleaseDevice();

  bool device_ = false;
  std::map<std::string, std::unique_ptr<SoundBuffer>> sounds_;
};

// Plays a sound by its name in the game's sound-effect list; a name the list lacks is added
// there with an empty value and plays nothing.
void PlaySoundEffect(const std::string& soundName);
// Told the name of every PlaySoundEffect before it plays (tests record the sounds this way);
// an empty function stops the telling.
void SetSoundEffectObserver(std::function<void(const std::string& soundName)> observer);
