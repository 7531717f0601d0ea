#include "app/LzssCodec.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/ByteOrder.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

constexpr int N = LzssCodec::kRingSize;
constexpr int F = LzssCodec::kMaxMatch;
constexpr int kNil = N;

// Identification text the codec object carries in its header block; writers clear it.
constexpr char kCodecId[] = "6F3A9C1E-0B52-4D7A-8E14-C2F05B9D7A31";
static_assert(sizeof kCodecId - 1 == LzssCodec::kNameOffset);

}  // namespace

LzssCodec::LzssCodec() {
  std::memset(ring_, 0, sizeof ring_);
  std::memset(header_, 0, sizeof header_);
  std::memcpy(header_, kCodecId, kNameOffset);
}

void LzssCodec::InitTree() {
  for (int i = N + 1; i <= N + 256; ++i) right_[i] = kNil;
  for (int i = 0; i < N; ++i) parent_[i] = kNil;
}

void LzssCodec::InsertNode(int r) {
  int cmp = 1;
  const unsigned char* key = &ring_[r];
  int p = N + 1 + key[0];
  right_[r] = left_[r] = kNil;
  matchLength_ = 0;
  for (;;) {
    if (cmp >= 0) {
      if (right_[p] != kNil) {
        p = right_[p];
      } else {
        right_[p] = r;
        parent_[r] = p;
        return;
      }
    } else {
      if (left_[p] != kNil) {
        p = left_[p];
      } else {
        left_[p] = r;
        parent_[r] = p;
        return;
      }
    }
    int i = 1;
    for (; i < F; ++i) {
      cmp = key[i] - ring_[p + i];
      if (cmp != 0) break;
    }
    if (i > matchLength_) {
      matchPosition_ = p;
      matchLength_ = i;
      if (matchLength_ >= F) break;
    }
  }
  // A full match: the new position takes the old node's place.
  parent_[r] = parent_[p];
  left_[r] = left_[p];
  right_[r] = right_[p];
  parent_[left_[p]] = r;
  parent_[right_[p]] = r;
  if (right_[parent_[p]] == p)
    right_[parent_[p]] = r;
  else
    left_[parent_[p]] = r;
  parent_[p] = kNil;
}

void LzssCodec::DeleteNode(int p) {
  if (parent_[p] == kNil) return;
  int q;
  if (right_[p] == kNil) {
    q = left_[p];
  } else if (left_[p] == kNil) {
    q = right_[p];
  } else {
    q = left_[p];
    if (right_[q] != kNil) {
      do {
        q = right_[q];
      } while (right_[q] != kNil);
      right_[parent_[q]] = left_[q];
      parent_[left_[q]] = parent_[q];
      left_[q] = left_[p];
      parent_[left_[p]] = q;
    }
    right_[q] = right_[p];
    parent_[right_[p]] = q;
  }
  parent_[q] = parent_[p];
  if (right_[parent_[p]] == p)
    right_[parent_[p]] = q;
  else
    left_[parent_[p]] = q;
  parent_[p] = kNil;
}

std::vector<unsigned char> LzssCodec::Encode(const void* data, std::size_t size) {
  const unsigned char* in = static_cast<const unsigned char*>(data);
  std::size_t inPos = 0;
  std::vector<unsigned char> out;
  out.reserve(size + size / 8 + 2);

  InitTree();
  std::memset(ring_, 0, sizeof ring_);
  unsigned char group[17];
  group[0] = 0;
  int groupLen = 1;
  unsigned mask = 1;
  int s = 0;
  int r = N - F;
  int len = 0;
  for (; len < F && inPos < size; ++len) ring_[r + len] = in[inPos++];
  if (len == 0) return out;
  for (int i = 1; i <= F; ++i) InsertNode(r - i);
  InsertNode(r);
  do {
    if (matchLength_ > len) matchLength_ = len;
    if (matchLength_ <= kThreshold) {
      matchLength_ = 1;
      group[0] |= static_cast<unsigned char>(mask);
      group[groupLen++] = ring_[r];
    } else {
      group[groupLen++] = static_cast<unsigned char>(matchPosition_);
      group[groupLen++] =
          static_cast<unsigned char>(((matchPosition_ >> 4) & 0xF0) | (matchLength_ - (kThreshold + 1)));
    }
    mask <<= 1;
    if (mask == 0x100) {
      out.insert(out.end(), group, group + groupLen);
      group[0] = 0;
      groupLen = 1;
      mask = 1;
    }
    int lastMatchLength = matchLength_;
    int i = 0;
    for (; i < lastMatchLength && inPos < size; ++i) {
      unsigned char c = in[inPos++];
      DeleteNode(s);
      ring_[s] = c;
      if (s < F - 1) ring_[s + N] = c;  // mirror so matches can run past the ring's end
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      InsertNode(r);
    }
    while (i++ < lastMatchLength) {
      DeleteNode(s);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (--len) InsertNode(r);
    }
  } while (len > 0);
  if (groupLen > 1) out.insert(out.end(), group, group + groupLen);
  return out;
}

namespace {

// The fast path's copies may write up to this many bytes past a match's end; later items
// overwrite them (see Decode).
constexpr std::size_t kOvershoot = 16;

// Copies a back-reference of length (3..18) bytes starting back bytes before d, all inside the
// output, in fixed-size moves that may write up to kOvershoot bytes past d + length. Every
// move reads only bytes already final: whole 16-byte moves need back >= 16, 8-byte moves
// back >= 8, and a shorter distance is first widened to a multiple of itself of 8 or more
// (eight bytes laid down in two halves, the second read from a shifted start).
inline void CopyMatchFast(unsigned char* d, std::size_t back, std::size_t length) {
  const unsigned char* s = d - back;
  if (back >= 16) {
    std::memcpy(d, s, 16);
    std::memcpy(d + 16, s + 16, 2);  // the longest matches' last two bytes
    return;
  }
  unsigned char* const end = d + length;
  if (back < 8) {
    // After the shift, the distance from the write position is 8, 8, 9, 8, 10, 12 or 14.
    static constexpr int kShift[8] = {0, 1, 2, 1, 0, 4, 4, 4};
    static constexpr int kUnshift[8] = {0, 0, 0, -1, -4, 1, 2, 3};
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    d[3] = s[3];
    s += kShift[back];
    std::memcpy(d + 4, s, 4);
    s -= kUnshift[back];
    d += 8;
  }
  // Here d - s >= 8.
  while (d < end) {
    std::memcpy(d, s, 8);
    d += 8;
    s += 8;
  }
}

// The same copy exactly, for the end of the output: nothing past d + length is written.
inline void CopyMatchExact(unsigned char* d, std::size_t back, std::size_t length) {
  const unsigned char* s = d - back;
  if (back >= length) {
    std::memcpy(d, s, length);
    return;
  }
  for (std::size_t k = 0; k < length; ++k) d[k] = s[k];
}

}  // namespace

std::size_t LzssCodec::Decode(const unsigned char* src, std::size_t srcSize, unsigned char* dst, std::size_t dstSize) {
  // The output is the ring: output byte o sits at ring position (kStart + o) % N, so a ring
  // position names the latest byte written there. Positions no byte has reached yet still
  // hold the ring's initial zeros.
  constexpr std::size_t kStart = N - F;
  constexpr std::size_t kGroupIn = 17;      // a flag byte and eight matches
  constexpr std::size_t kGroupOut = 8 * F;  // eight longest matches
  // A group takes the fast path only when this much input follows it: whatever that input
  // holds, it yields more than kOvershoot bytes (at least 24) or fills the output, so the
  // bytes the fast copies wrote past the group's end are all written again with their true
  // values, and the bytes past the count returned stay untouched.
  constexpr std::size_t kFollowingIn = 2 * kGroupIn;
  std::size_t in = 0;
  std::size_t out = 0;
  // Distance back to the latest byte at the item's ring position; 0 is the byte written a
  // whole ring ago.
  auto distance = [&](std::size_t at) {
    const std::size_t position = src[at] | ((src[at + 1] & 0xF0u) << 4);
    const std::size_t back = (kStart + out - position) & (N - 1);
    return back == 0 ? std::size_t{N} : back;
  };
  // A reference that starts before the output: the ring's zeros, then the output's start.
  auto fromZeros = [&](std::size_t back, std::size_t length) {
    const std::size_t zeros = std::min(back - out, length);
    std::memset(dst + out, 0, zeros);
    for (std::size_t k = zeros; k < length; ++k) dst[out + k] = dst[k - zeros];
  };
  while (out < dstSize && in < srcSize) {
    unsigned flags = src[in++];
    if (srcSize - in >= kGroupIn - 1 + kFollowingIn && dstSize - out >= kGroupOut + kOvershoot) {
      // The whole group fits both buffers with room to spare: no checks per item. A run of
      // literals goes in one 8-byte move (its flag bits counted at once), a match in one call.
      unsigned left = 8;
      for (;;) {
        if (flags & 1) {
          const unsigned literals = static_cast<unsigned>(__builtin_ctz(~flags));  // stops at the group's end
          std::memcpy(dst + out, src + in, 8);
          in += literals;
          out += literals;
          left -= literals;
          if (left == 0) break;
          flags >>= literals;
        }
        flags >>= 1;
        const std::size_t length = (src[in + 1] & 0x0Fu) + kThreshold + 1;
        const std::size_t back = distance(in);
        in += 2;
        if (back <= out)
          CopyMatchFast(dst + out, back, length);
        else
          fromZeros(back, length);
        out += length;
        if (--left == 0) break;
      }
      continue;
    }
    for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
      if (out >= dstSize) return out;
      if (flags & 1) {
        if (in >= srcSize) return out;
        dst[out++] = src[in++];
        continue;
      }
      if (srcSize - in < 2) return out;
      const std::size_t length = std::min<std::size_t>((src[in + 1] & 0x0Fu) + kThreshold + 1, dstSize - out);
      const std::size_t back = distance(in);
      in += 2;
      if (back <= out)
        CopyMatchExact(dst + out, back, length);
      else
        fromZeros(back, length);
      out += length;
    }
  }
  return out;
}

std::size_t LzssCodec::DecodedSize(const unsigned char* src, std::size_t srcSize) {
  std::size_t in = 0;
  std::size_t out = 0;
  while (in < srcSize) {
    unsigned flags = src[in++];
    for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
      if (flags & 1) {
        if (in >= srcSize) return out;
        ++in;
        ++out;
      } else {
        if (srcSize - in < 2) return out;
        out += (src[in + 1] & 0x0Fu) + kThreshold + 1;
        in += 2;
      }
    }
  }
  return out;
}

std::vector<char> LzssCodec::BuildFileImage(const char* fileName, const char* data, std::size_t size) {
  std::vector<unsigned char> coded = Encode(data, size);
  std::memset(header_, 0, sizeof header_);
  if (fileName) {
    std::size_t n = strnlen(fileName, kNameSize - 1);
    std::memcpy(header_ + kNameOffset, fileName, n);
  }
  WriteU32LE(header_ + kDecodedSizeOffset, static_cast<std::uint32_t>(size));
  WriteU32LE(header_ + kCodedSizeOffset, static_cast<std::uint32_t>(coded.size()));
  std::vector<char> image(kHeaderSize + coded.size());
  std::memcpy(image.data(), header_, kHeaderSize);
  if (!coded.empty()) std::memcpy(image.data() + kHeaderSize, coded.data(), coded.size());
  return image;
}

ByteBuffer LzssCodec::DecodeFileImage(const char* image, std::size_t imageSize) {
  if (!image || imageSize < kHeaderSize) {
    platform::DebugOutput("compressed file: shorter than its header");
    return {};
  }
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(image);
  std::uint32_t decoded = ReadU32LE(bytes + kDecodedSizeOffset);
  std::uint32_t coded = ReadU32LE(bytes + kCodedSizeOffset);
  if (coded > imageSize - kHeaderSize) {
    platform::DebugPrintf("compressed file: coded size %u exceeds the file (%zu bytes)", coded, imageSize);
    return {};
  }
  if (decoded > static_cast<std::uint64_t>(coded) * kMaxExpansion) {
    platform::DebugPrintf("compressed file: decoded size %u cannot come from %u coded bytes", decoded, coded);
    return {};
  }
  if (decoded > platform::kMaxFileBytes) {
    platform::DebugPrintf("compressed file: decoded size of %s", platform::TooLarge(decoded).c_str());
    return {};
  }
  ByteBuffer out = ByteBuffer::TryZeroed(decoded);
  if (!out) {
    platform::DebugPrintf("compressed file: no memory for its %u decoded bytes", decoded);
    return {};
  }
  Decode(bytes + kHeaderSize, coded, reinterpret_cast<unsigned char*>(out.data()), decoded);
  return out;
}

std::string LzssCodec::AppDataPath(const std::deque<std::string>& folders, const std::string& fileName, bool create) {
  std::string path = platform::AppDataFolder();
  // A fresh account may lack ~/.local/share (or the --save-dir folder): make it, or the save
  // would be lost.
  if (create) platform::CreateFolders(path);
  for (const std::string& folder : folders) {
    auto native = platform::NativePath(folder);
    if (!native) return {};
    path += "/" + *native;
    if (create) platform::CreateFolder(path);
  }
  auto name = platform::NativePath(fileName);
  if (!name) return {};
  return path + "/" + *name;
}

bool LzssCodec::WriteFile(std::deque<std::string>* folders, const char* fileName, const char* data, int size) {
  std::deque<std::string> none;
  std::deque<std::string>& list = folders ? *folders : none;
  std::string path = AppDataPath(list, fileName ? fileName : "", true);
  list.clear();
  if (path.empty() || size < 0) return false;
  std::vector<char> image = BuildFileImage(fileName, data, static_cast<std::size_t>(size));
  if (!platform::WriteFileAtomic(path, image.data(), image.size())) {
    // The path is the file system's (UTF-8); the diagnostics take CP932.
    platform::DebugPrintf("could not write %s", platform::Utf8ToCp932Lossy(path).c_str());
    return false;
  }
  return true;
}

ByteBuffer LzssCodec::ReadFile(const char* path) {
  if (!path || !*path) {
    WriteU32LE(header_ + kDecodedSizeOffset, 0);
    WriteU32LE(header_ + kCodedSizeOffset, 0);
    return {};
  }
  auto image = platform::ReadWholeFile(path);
  if (!image) return {};
  if (image->size() >= kHeaderSize) std::memcpy(header_, image->data(), kHeaderSize);
  return DecodeFileImage(image->data(), image->size());
}

ByteBuffer LzssDecodeBuffer(unsigned decodedSize, unsigned codedSize, const unsigned char* src) {
  ByteBuffer out = ByteBuffer::TryZeroed(decodedSize);
  if (src && out) LzssCodec::Decode(src, codedSize, reinterpret_cast<unsigned char*>(out.data()), decodedSize);
  return out;
}
