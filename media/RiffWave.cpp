/*
 * Locates the format and samples of a RIFF WAVE file and decides whether they can be played.
 * ReadWaveLayout walks the chunks through a reader callback, so the same parsing serves files and
 * memory, and gives back the offset and size of the samples without loading them.
 * PlayablePcmFormat then maps such a format to a sample type for the converter. Both return
 * nullopt after a diagnostic naming the sound when they refuse.
 */
#include "media/RiffWave.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "app/ByteOrder.h"
#include "platform/Debug.h"

namespace {

std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

struct Chunk {
  std::uint64_t bodyOffset;
  std::uint32_t size;
};

// Finds the chunk `id` among the chunks that start at `from` and end by `end`.
std::optional<Chunk> FindChunk(const WaveByteReader& read, std::uint64_t from, std::uint64_t end, const char* id) {
  std::uint64_t pos = from;
  while (pos + 8 <= end) {
    unsigned char header[8];
    if (read(pos, header, 8) != 8) return std::nullopt;
    const std::uint32_t size = ReadU32LE(header + 4);
    if (std::memcmp(header, id, 4) == 0) return Chunk{pos + 8, size};
    // Chunk bodies are padded to an even length: size 5 moves on by 8 + 5 + 1 = 14 bytes. The sum
    // is 64-bit so that a size near the 32-bit limit does not wrap and send the search backwards.
    pos += 8 + static_cast<std::uint64_t>(size) + (size & 1);
  }
  return std::nullopt;
}

std::optional<WaveLayout> Reject(const std::string& name, const char* why) {
  platform::DebugPrintf("WAVE %s: %s\n", name.c_str(), why);
  return std::nullopt;
}

}  // namespace

std::optional<WaveLayout> ReadWaveLayout(const WaveByteReader& read, std::uint64_t size, const std::string& name) {
  unsigned char head[12];
  if (size < 12 || read(0, head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    return Reject(name, "not a RIFF WAVE file");
  }
  // The RIFF size field leaves out the first 8 bytes. The smaller of that total and the real size
  // bounds the search, so a truncated file is not searched past its end.
  const std::uint64_t end = std::min<std::uint64_t>(size, 8 + static_cast<std::uint64_t>(ReadU32LE(head + 4)));
  const auto fmt = FindChunk(read, 12, end, "fmt ");
  if (!fmt) return Reject(name, "no \"fmt \" chunk");
  if (fmt->size < 16) return Reject(name, "\"fmt \" chunk too short");
  unsigned char f[40] = {};
  const std::size_t want = std::min<std::size_t>(fmt->size, sizeof f);
  if (fmt->bodyOffset + want > end || read(fmt->bodyOffset, f, want) != want) {
    return Reject(name, "\"fmt \" chunk cut off");
  }
  WaveLayout layout;
  WaveFormat& w = layout.format;
  w.formatTag = Le16(f);
  w.channels = Le16(f + 2);
  w.samplesPerSecond = ReadU32LE(f + 4);
  w.averageBytesPerSecond = ReadU32LE(f + 8);
  w.blockAlign = Le16(f + 12);
  w.bitsPerSample = Le16(f + 14);
  if (want >= 18) w.extraSize = Le16(f + 16);
  // The extensible tag keeps the real one in the first two bytes of the sub-format at offset 24.
  // Any other sub-format leaves 0xFFFE in place, which PlayablePcmFormat refuses.
  if (w.formatTag == 0xFFFE && want >= 40) {
    const std::uint16_t subFormat = Le16(f + 24);
    if (subFormat == WaveFormat::kPcm || subFormat == WaveFormat::kFloat) w.formatTag = subFormat;
  }
  const std::uint64_t afterFmt = fmt->bodyOffset + fmt->size + (fmt->size & 1);
  const auto data = FindChunk(read, afterFmt, end, "data");
  if (!data) return Reject(name, "no \"data\" chunk");
  layout.dataOffset = data->bodyOffset;
  // A data chunk that claims more than is there is cut: body at 44, size 5000 and end 1000 give
  // 956 bytes.
  layout.dataSize = std::min<std::uint64_t>(data->size, end - std::min(end, data->bodyOffset));
  return layout;
}

std::optional<WaveLayout> ReadWaveLayout(const void* bytes, std::size_t size, const std::string& name) {
  const unsigned char* base = static_cast<const unsigned char*>(bytes);
  return ReadWaveLayout(
      [base, size](std::uint64_t offset, void* destination, std::size_t n) -> std::size_t {
        if (offset >= size) return 0;
        const std::size_t k = std::min<std::size_t>(n, size - offset);
        std::memcpy(destination, base + offset, k);
        return k;
      },
      size, name);
}

std::optional<platform::PcmFormat> PlayablePcmFormat(const WaveFormat& format, const std::string& name) {
  using platform::SampleType;
  const unsigned channels = format.channels;
  const unsigned container = channels ? format.blockAlign / channels : 0;
  std::optional<SampleType> type;
  if (channels && format.blockAlign % channels == 0 && format.bitsPerSample >= 1 &&
      format.bitsPerSample <= 8 * container) {
    if (format.formatTag == WaveFormat::kPcm) {
      // The type follows the container, not the bit count: stereo with blockAlign 6 has 3 bytes
      // per sample, so 20-bit samples are taken as kS24.
      const SampleType byContainer[] = {SampleType::kU8, SampleType::kS16, SampleType::kS24, SampleType::kS32};
      if (container >= 1 && container <= 4) type = byContainer[container - 1];
    } else if (format.formatTag == WaveFormat::kFloat && container == 4 && format.bitsPerSample == 32) {
      type = SampleType::kF32;
    }
  }
  if (!type) {
    platform::DebugPrintf("sound %s: samples of format %u, %u bits, %u bytes per frame cannot be played\n",
                          name.c_str(), format.formatTag, format.bitsPerSample, format.blockAlign);
    return std::nullopt;
  }
  platform::PcmFormat pcm;
  pcm.type = *type;
  pcm.channels = format.channels;
  // A rate above INT32_MAX is capped so the cast cannot turn it negative before IsConvertible sees
  // it.
  pcm.rate = static_cast<int>(std::min<std::uint32_t>(format.samplesPerSecond, INT32_MAX));
  if (!platform::IsConvertible(pcm)) {
    platform::DebugPrintf("sound %s: %u Hz, %u channels cannot be played\n", name.c_str(), format.samplesPerSecond,
                          channels);
    return std::nullopt;
  }
  return pcm;
}
