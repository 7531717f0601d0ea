/*
 * Turns float samples into whole sound files held in strings. Sine supplies interleaved samples;
 * MakeWav converts them one by one through PutSample and wraps them in chunks, while MakeOgg
 * passes them to the encoder. BytesOf and PutSample must agree on the sample size, since the
 * header follows one and the data the other.
 */
#include "tests/media/SoundFileMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tests/media/SoundTestSupport.h"
#include "tools/common/SoundEncoder.h"

namespace soundtest {

namespace {

unsigned BytesOf(WavDepth depth) {
  switch (depth) {
    case WavDepth::kU8:
      return 1;
    case WavDepth::kS16:
      return 2;
    case WavDepth::kS24:
      return 3;
    case WavDepth::kS32:
    case WavDepth::kF32:
      return 4;
  }
  return 2;
}

void PutSample(std::string& out, WavDepth depth, float value) {
  const double v = std::clamp(static_cast<double>(value), -1.0, 1.0);
  switch (depth) {
    case WavDepth::kU8:
      // Eight-bit samples are unsigned with silence at 128: -1 gives 1, 0 gives 128 and 1 gives
      // 255.
      out.push_back(static_cast<char>(std::lround(128 + v * 127)));
      return;
    case WavDepth::kS16:
      Put16(out, static_cast<std::uint16_t>(std::lround(v * 32767)));
      return;
    case WavDepth::kS24: {
      // -1 becomes -8388607, which wraps to 0xFF800001; the loop writes its low three bytes,
      // lowest first: 01 00 80.
      const auto s = static_cast<std::uint32_t>(std::lround(v * 8388607));
      for (int i = 0; i < 3; ++i) out.push_back(static_cast<char>((s >> (8 * i)) & 0xFF));
      return;
    }
    case WavDepth::kS32:
      // The scale must stay in double: as a float it rounds up to 2147483648, and a full positive
      // sample would wrap to the most negative one.
      Put32(out, static_cast<std::uint32_t>(std::llround(v * 2147483647.0)));
      return;
    case WavDepth::kF32: {
      std::uint32_t bits;
      const float f = static_cast<float>(v);
      std::memcpy(&bits, &f, 4);
      Put32(out, bits);
      return;
    }
  }
}

}  // namespace

const char* WavDepthName(WavDepth depth) {
  switch (depth) {
    case WavDepth::kU8:
      return "8-bit";
    case WavDepth::kS16:
      return "16-bit";
    case WavDepth::kS24:
      return "24-bit";
    case WavDepth::kS32:
      return "32-bit";
    case WavDepth::kF32:
      return "float";
  }
  return "?";
}

std::string MakeWav(WavDepth depth, bool extensible, unsigned channels, unsigned rate,
                    const std::vector<float>& samples) {
  const unsigned bits = 8 * BytesOf(depth);
  const unsigned tag = depth == WavDepth::kF32 ? 3 : 1;
  std::string fmt = FmtBody(extensible ? 0xFFFE : tag, channels, rate, bits);
  if (extensible) {
    // 22 bytes follow this field: 2 for the valid bits, 4 for the speaker mask and 16 for the
    // GUID.
    Put16(fmt, 22);
    Put16(fmt, bits);  // valid bits
    Put32(fmt, channels == 1 ? 0x4 : 0x3);
    // The sub-format GUID: the tag, then the fixed tail of the audio sub-format GUIDs.
    Put16(fmt, tag);
    // The length is given because the text starts with a zero byte and would otherwise come out
    // empty.
    fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  std::string data;
  data.reserve(samples.size() * BytesOf(depth));
  for (float v : samples) PutSample(data, depth, v);
  return Riff(Chunk("fmt ", fmt) + Chunk("data", data));
}

std::string MakeOgg(unsigned channels, unsigned rate, const std::vector<float>& samples) {
  // The rate doubles as the stream serial: any fixed number will do, and each rate differs.
  std::vector<char> bytes;
  std::string error;
  if (!soundencoder::EncodeOgg(static_cast<int>(channels), static_cast<int>(rate), samples, static_cast<int>(rate),
                               0.4f, &bytes, &error)) {
    return {};
  }
  return std::string(bytes.begin(), bytes.end());
}

std::vector<float> Sine(unsigned channels, unsigned rate, double hz, double seconds, float amplitude) {
  const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
  std::vector<float> out;
  out.reserve(frames * channels);
  // The phase starts at zero on each call, so a tone of whole cycles repeats without a jump: 0.3 s
  // at 440 Hz is 132 cycles.
  const double step = 2 * M_PI * hz / rate;
  for (std::size_t i = 0; i < frames; ++i) {
    const float v = amplitude * static_cast<float>(std::sin(step * static_cast<double>(i)));
    for (unsigned c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

}  // namespace soundtest
