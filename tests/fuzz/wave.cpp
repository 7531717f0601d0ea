// RIFF WAVE files: the chunk walk, the format, then decoding the samples as a sound effect
// does (the whole buffer, a rewind, again).
#include <vector>

#include "media/RiffWave.h"
#include "media/SoundDecoder.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::SetUpOnce();
  if (const auto layout = ReadWaveLayout(data, size, "fuzz.wav")) PlayablePcmFormat(layout->format, "fuzz.wav");
  SoundDataEntry entry;
  entry.bytes.assign(data, data + size);
  WaveDecoder decoder;
  if (!decoder.Open(entry, "fuzz.wav")) return 0;
  std::vector<unsigned char> out(4096);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 64 && decoder.Read(out.data(), out.size()) > 0; ++i) {}
    decoder.Rewind();
  }
  return 0;
}
