// Decoders that turn a sound file's bytes into PCM samples for a sound effect.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "media/OggMemoryStream.h"
#include "media/RiffWave.h"
#include "media/SoundDataCache.h"

class SoundDecoder {
 public:
  virtual ~SoundDecoder() = default;
  // Prepares the samples of the entry; false (with a diagnostic) when they cannot be had.
  virtual bool Open(const SoundDataEntry& entry, const std::string& name) = 0;
  virtual void Close() = 0;
  // Fills up to length bytes; returns how many were written.
  virtual std::size_t Read(void* destination, std::size_t length) = 0;
  virtual void Rewind() = 0;

  std::size_t SampleSize() const { return sampleSize_; }
  const WaveFormat& Format() const { return format_; }

  // The decoder for the file's first four bytes: "RIFF" or "OggS"; null for anything else.
  static std::unique_ptr<SoundDecoder> ForData(const SoundDataEntry& entry);

 protected:
  std::size_t sampleSize_ = 0;
  WaveFormat format_;
};

class WaveDecoder : public SoundDecoder {
 public:
  bool Open(const SoundDataEntry& entry, const std::string& name) override;
  void Close() override {}
  std::size_t Read(void* destination, std::size_t length) override;
  void Rewind() override { position_ = 0; }

 private:
  std::vector<unsigned char> samples_;
  std::size_t position_ = 0;
};

class OggDecoder : public SoundDecoder {
 public:
  ~OggDecoder() override { Close(); }
  bool Open(const SoundDataEntry& entry, const std::string& name) override;
  void Close() override;
  // Decodes until the length is filled, going back to the start at the end of the stream.
  // A damaged stretch, or a stream that gives nothing from its start, ends the filling.
  std::size_t Read(void* destination, std::size_t length) override;
  void Rewind() override;

 private:
  OggMemoryStream stream_;
  OggVorbis_File file_{};
  bool open_ = false;
};
