#include "media/OggMemoryStream.h"

#include <ogg/ogg.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/Debug.h"

namespace {

std::size_t StreamRead(void* destination, std::size_t itemSize, std::size_t itemCount, void* source) {
  OggMemoryStream* s = static_cast<OggMemoryStream*>(source);
  const std::size_t left = s->size - s->position;
  std::size_t n = itemSize * itemCount;
  if (itemSize != 0 && n / itemSize != itemCount) n = left;  // overflowing request: all that is left
  if (n > left) n = left;
  // An empty stream has no bytes to copy from (memcpy from a null source is undefined).
  if (n == 0) return 0;
  std::memcpy(destination, s->bytes + s->position, n);
  s->position += n;
  return n;
}

int StreamSeek(void* source, ogg_int64_t offset, int origin) {
  OggMemoryStream* s = static_cast<OggMemoryStream*>(source);
  const ogg_int64_t size = static_cast<ogg_int64_t>(s->size);
  const ogg_int64_t position = static_cast<ogg_int64_t>(s->position);
  ogg_int64_t target;
  switch (origin) {
    case SEEK_SET:
      target = offset <= size ? offset : size;
      break;
    case SEEK_CUR:
      target = position + offset < size ? position + offset : size;
      break;
    case SEEK_END:
      target = size + offset < size ? size + offset : size;
      break;
    default:
      std::printf("*** ERROR *** Unknown seek command in VorbisSeek\n");
      return 0;
  }
  // A position before the start would let the next read copy from outside the bytes.
  if (target < 0) return -1;
  s->position = static_cast<std::size_t>(target);
  return 0;
}

int StreamClose(void*) { return 0; }

long StreamTell(void* source) { return static_cast<long>(static_cast<OggMemoryStream*>(source)->position); }

// The decoder follows chained and multiplexed streams, and libogg 1.3.5 breaks its own
// buffers (a memmove of negative size) on some splices of pages from different streams. Every
// sound of the game is one logical stream: a stream whose whole pages (those that pass the
// checksum, as the decoder reads them) start with one first page and all carry its serial
// number is handed on; anything else is refused before the decoder sees it.
bool IsOneLogicalStream(const unsigned char* bytes, std::size_t size) {
  if (size == 0 || size > static_cast<std::size_t>(LONG_MAX)) return false;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(size));
  bool fine = buffer != nullptr;
  if (fine) {
    std::memcpy(buffer, bytes, size);
    ogg_sync_wrote(&sync, static_cast<long>(size));
  }
  bool first = true;
  int serial = 0;
  ogg_page page;
  while (fine) {
    const int got = ogg_sync_pageout(&sync, &page);
    if (got == 0) break;    // no whole page left
    if (got < 0) continue;  // bytes skipped to the next page, as the decoder skips them
    if (first) {
      serial = ogg_page_serialno(&page);
      fine = ogg_page_bos(&page) != 0;
      first = false;
    } else {
      fine = ogg_page_serialno(&page) == serial && ogg_page_bos(&page) == 0;
    }
  }
  ogg_sync_clear(&sync);
  return fine && !first;
}

}  // namespace

ov_callbacks OggMemoryCallbacks() {
  ov_callbacks callbacks;
  callbacks.read_func = StreamRead;
  callbacks.seek_func = StreamSeek;
  callbacks.close_func = StreamClose;
  callbacks.tell_func = StreamTell;
  return callbacks;
}

bool OpenOggStream(OggVorbis_File* file, OggMemoryStream* stream, const char* name) {
  stream->position = 0;
  if (!IsOneLogicalStream(stream->bytes, stream->size)) {
    platform::DebugPrintf("Ogg %s: not one logical stream (damaged, or pages of several); not played\n", name);
    return false;
  }
  const int status = ov_open_callbacks(stream, file, nullptr, 0, OggMemoryCallbacks());
  if (status != 0) {
    platform::DebugPrintf("Ogg %s: cannot be opened (%d)\n", name, status);
    return false;  // the decoder frees what it set up itself
  }
  if (!ov_seekable(file)) {
    platform::DebugPrintf("Ogg %s: not seekable\n", name);
    ov_clear(file);
    return false;
  }
  const vorbis_info* info = ov_info(file, -1);
  if (!info || info->channels < 1 || info->rate < 1) {
    platform::DebugPrintf("Ogg %s: no stream format\n", name);
    ov_clear(file);
    return false;
  }
  return true;
}

long ReadOggPcm(OggVorbis_File* file, void* destination, std::size_t length) {
  int bitstream = 0;
  const int n = length > 65536 ? 65536 : static_cast<int>(length);
  return ov_read(file, static_cast<char*>(destination), n, 0, 2, 1, &bitstream);
}

WaveFormat OggPcmFormat(OggVorbis_File* file) {
  const vorbis_info* info = ov_info(file, -1);
  WaveFormat format;
  format.formatTag = WaveFormat::kPcm;
  format.channels = static_cast<std::uint16_t>(info->channels);
  format.samplesPerSecond = static_cast<std::uint32_t>(info->rate);
  format.bitsPerSample = 16;
  format.blockAlign = static_cast<std::uint16_t>(format.channels * 2);
  format.averageBytesPerSecond = format.blockAlign * format.samplesPerSecond;
  return format;
}
