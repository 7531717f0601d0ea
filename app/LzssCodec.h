// LZSS (4096-byte ring, matches of 3..18 bytes, ring starting zero-filled) for archive blocks,
// atlas payloads and the compressed file with its 332-byte header (the save file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/ByteBuffer.h"

class LzssCodec {
 public:
  static constexpr int kRingSize = 4096;
  static constexpr int kMaxMatch = 18;
  static constexpr int kThreshold = 2;
  static constexpr std::size_t kHeaderSize = 332;
  static constexpr std::size_t kNameOffset = 36;
  static constexpr std::size_t kNameSize = 260;
  static constexpr std::size_t kDecodedSizeOffset = 296;
  static constexpr std::size_t kCodedSizeOffset = 300;
  // The most output one coded byte can yield (a flag byte and eight 18-byte matches in 17
  // bytes give 144); larger claimed sizes are damage, not data.
  static constexpr std::size_t kMaxExpansion = 9;

  LzssCodec();

  // Coded stream of size bytes.
  std::vector<unsigned char> Encode(const void* data, std::size_t size);

  // Decodes src into dst, never writing more than dstSize bytes; returns the bytes written.
  // Stops when the input runs out; bytes past the returned count are left as they were.
  // Reentrant: the output itself is the window the references read.
  static std::size_t Decode(const unsigned char* src, std::size_t srcSize, unsigned char* dst, std::size_t dstSize);
  // The bytes Decode yields from the whole of src given room enough, found without decoding.
  static std::size_t DecodedSize(const unsigned char* src, std::size_t srcSize);

  // The compressed-file image: 332-byte header (name, decoded size, coded size) + stream.
  std::vector<char> BuildFileImage(const char* fileName, const char* data, std::size_t size);
  // Decodes a compressed-file image. Absent when the header is short or its sizes do not fit
  // the image (damaged file); otherwise a buffer of exactly the decoded size.
  static ByteBuffer DecodeFileImage(const char* image, std::size_t imageSize);

  // Native path of fileName under the application-data folder and the given folders (CP932
  // names). Creates the folders when create is set. Empty when a name does not convert.
  static std::string AppDataPath(const std::deque<std::string>& folders, const std::string& fileName, bool create);

  // Encodes data and writes the compressed file under the application-data folder + the
  // folders (consumed from the front). The previous file is replaced only by a complete
  // new one; false when nothing was written.
  bool WriteFile(std::deque<std::string>* folders, const char* fileName, const char* data, int size);

  // Reads a compressed file (native path). Absent when the path is empty, the file cannot be
  // opened, or it is damaged; otherwise a buffer of exactly the decoded size.
  ByteBuffer ReadFile(const char* path);

  const unsigned char* HeaderBlock() const { return header_; }

 private:
  void InitTree();
  void InsertNode(int r);
  void DeleteNode(int p);

  unsigned char ring_[kRingSize + kMaxMatch - 1];
  // Binary trees of ring positions; right_[kRingSize + 1 + c] is the root for first byte c.
  int left_[kRingSize + 1];
  int right_[kRingSize + 257];
  int parent_[kRingSize + 1];
  int matchPosition_ = 0;
  int matchLength_ = 0;
  unsigned char header_[kHeaderSize];
};

// Decodes codedSize bytes of src into a buffer of decodedSize bytes; bytes the stream does
// not reach are zero.
ByteBuffer LzssDecodeBuffer(unsigned decodedSize, unsigned codedSize, const unsigned char* src);
