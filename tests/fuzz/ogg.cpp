// Ogg Vorbis streams through the decoder's memory callbacks, as sound effects play them: the
// open, a bounded stretch of reads (which loop back to the start), a rewind.
#include <vector>

#include "media/OggMemoryStream.h"
#include "media/SoundDecoder.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::SetUpOnce();
  SoundDataEntry entry;
  entry.bytes.assign(data, data + size);
  OggDecoder decoder;
  if (!decoder.Open(entry, "fuzz.ogg")) return 0;
  std::vector<unsigned char> out(8192);
  for (int i = 0; i < 16 && decoder.Read(out.data(), out.size()) > 0; ++i) {}
  decoder.Rewind();
  decoder.Read(out.data(), out.size());
  return 0;
}
