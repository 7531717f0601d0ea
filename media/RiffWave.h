// Reading RIFF WAVE files: where the format and the samples are. The reader works on any
// byte source (memory or an open file) and never reads outside it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/AudioConverter.h"

struct WaveFormat {
  static constexpr std::uint16_t kPcm = 1;
  static constexpr std::uint16_t kFloat = 3;
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSecond = 0;
  std::uint32_t averageBytesPerSecond = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint16_t extraSize = 0;

  bool IsPcm() const { return formatTag == kPcm; }
};

struct WaveLayout {
  WaveFormat format;
  std::uint64_t dataOffset = 0;  // first sample byte
  std::uint64_t dataSize = 0;    // sample bytes present (a cut-off file gives what is there)
};

// Reads up to n bytes at offset into destination; returns how many it read.
using WaveByteReader = std::function<std::size_t(std::uint64_t offset, void* destination, std::size_t n)>;

// The "fmt " chunk of the RIFF form "WAVE", then the first "data" chunk after it. A "fmt "
// chunk of any length of at least 16 bytes is taken; of an extensible format whose
// sub-format is PCM or float the tag reads as that sub-format. Absent, with a diagnostic naming `name` (CP932),
// when the bytes are not such a file.
std::optional<WaveLayout> ReadWaveLayout(const WaveByteReader& read, std::uint64_t size, const std::string& name);

// The same over bytes in memory.
std::optional<WaveLayout> ReadWaveLayout(const void* bytes, std::size_t size, const std::string& name);

// The sample layout of a format that can be played: integer PCM of 8, 16, 24 or 32 bits and
// 32-bit float, each sample in a container of blockAlign / channels bytes (fewer valid bits
// sit at the top of it). Absent, with a diagnostic naming `name`, for anything else.
std::optional<platform::PcmFormat> PlayablePcmFormat(const WaveFormat& format, const std::string& name);
