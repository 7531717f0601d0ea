/*
 * Turns a sound file's bytes into PCM, with the decoder picked by the first four bytes. Open must
 * succeed before Read; it sets the format and the size in bytes, from which a caller can size its
 * buffer. WAVE samples are copied out of the entry, while the Ogg decoder keeps a pointer into it,
 * so the entry must outlive an open Ogg decoder.
 */
#include "media/SoundDecoder.h"

#include <algorithm>
#include <cstring>

#include "platform/Debug.h"

std::unique_ptr<SoundDecoder> SoundDecoder::ForData(const SoundDataEntry& entry) {
  if (entry.Size() >= 4 && std::memcmp(entry.bytes.data(), "RIFF", 4) == 0) return std::make_unique<WaveDecoder>();
  if (entry.Size() >= 4 && std::memcmp(entry.bytes.data(), "OggS", 4) == 0) return std::make_unique<OggDecoder>();
  return nullptr;
}

bool WaveDecoder::Open(const SoundDataEntry& entry, const std::string& name) {
  const auto layout = ReadWaveLayout(entry.bytes.data(), entry.Size(), name);
  if (!layout) return false;
  const unsigned char* data = entry.bytes.data() + layout->dataOffset;
  samples_.assign(data, data + layout->dataSize);
  sampleSize_ = samples_.size();
  format_ = layout->format;
  position_ = 0;
  return true;
}

std::size_t WaveDecoder::Read(void* destination, std::size_t length) {
  // position_ never passes the size, so the subtraction cannot wrap.
  const std::size_t n = std::min(length, samples_.size() - position_);
  // A file without samples has no buffer to copy from (memcpy from a null source is undefined).
  if (n == 0) return 0;
  std::memcpy(destination, samples_.data() + position_, n);
  position_ += n;
  return n;
}

bool OggDecoder::Open(const SoundDataEntry& entry, const std::string& name) {
  // Reopening would otherwise leave the earlier stream's memory unfreed.
  Close();
  stream_.bytes = entry.bytes.data();
  stream_.size = entry.Size();
  if (!OpenOggStream(&file_, &stream_, name.c_str())) return false;
  open_ = true;
  format_ = OggPcmFormat(&file_);
  // The total counts frames, so blockAlign turns it into bytes: 44100 frames of 4 bytes give
  // 176400. An error is negative and gives size 0.
  const ogg_int64_t total = ov_pcm_total(&file_, -1);
  // A damaged last page can claim any length; the buffer maker refuses what is too large.
  sampleSize_ = total > 0 && total < (ogg_int64_t{1} << 40) ? static_cast<std::size_t>(total) * format_.blockAlign : 0;
  return true;
}

void OggDecoder::Close() {
  if (open_) ov_clear(&file_);
  open_ = false;
}

void OggDecoder::Rewind() {
  if (open_) ov_time_seek(&file_, 0);
}

std::size_t OggDecoder::Read(void* destination, std::size_t length) {
  if (!open_) return 0;
  char* out = static_cast<char*>(destination);
  std::size_t filled = 0;
  // Starts at 1 so that a stream already at its end gets one return to the start. A second end
  // with nothing decoded in between stops the loop, which would spin forever on an empty stream.
  std::size_t sinceStart = 1;  // bytes decoded since the last return to the start
  while (filled < length) {
    const long n = ReadOggPcm(&file_, out + filled, length - filled);
    if (n > 0) {
      filled += static_cast<std::size_t>(std::min<long>(n, static_cast<long>(length - filled)));
      sinceStart += static_cast<std::size_t>(n);
    } else if (n == 0) {
      if (sinceStart == 0 || ov_time_seek(&file_, 0) != 0) break;
      sinceStart = 0;
    } else {
      platform::DebugPrintf("Ogg: damaged data (%ld); the rest stays silent\n", n);
      break;
    }
  }
  return filled;
}
