// LZSS streams and the compressed file with its 332-byte header (the save file's wrapping).
// The first byte picks the reading; the rest is the stream or the file image.
#include <vector>

#include "app/LzssCodec.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::SetUpOnce();
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 3;
  const std::uint8_t* rest = data + 1;
  const std::size_t n = size - 1;
  if (mode == 0) {
    // A stream decoded into a buffer of the size it claims to yield, then into a short one.
    const std::size_t decoded = LzssCodec::DecodedSize(rest, n);
    std::vector<unsigned char> out(decoded);
    const std::size_t written = LzssCodec::Decode(rest, n, out.data(), out.size());
    if (written != decoded) __builtin_trap();  // the two readings of one stream disagree
    std::vector<unsigned char> shorter(decoded / 2);
    LzssCodec::Decode(rest, n, shorter.data(), shorter.size());
  } else if (mode == 1) {
    const ByteBuffer file = LzssCodec::DecodeFileImage(reinterpret_cast<const char*>(rest), n);
    (void)file;
  } else {
    // The sizes an archive block header would carry: the first four bytes claim the output.
    if (n < 4) return 0;
    const unsigned claimed = (rest[0] | rest[1] << 8 | rest[2] << 16) % (n * LzssCodec::kMaxExpansion + 1);
    const ByteBuffer out = LzssDecodeBuffer(claimed, static_cast<unsigned>(n - 4), rest + 4);
    (void)out;
  }
  return 0;
}
