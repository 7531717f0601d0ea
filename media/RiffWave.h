// Reading RIFF WAVE files: where the format and the samples are. The reader works on any
// byte source (memory or an open file) and never reads outside it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct WaveFormat {
  static constexpr std::uint16_t kPcm = 1;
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
// sub-format is PCM the tag reads as PCM. Absent, with a diagnostic naming `name` (CP932),
// when the bytes are not such a file.
std::optional<WaveLayout> ReadWaveLayout(const WaveByteReader& read, std::uint64_t size, const std::string& name);

// The same over bytes in memory.
std::optional<WaveLayout> ReadWaveLayout(const void* bytes, std::size_t size, const std::string& name);
