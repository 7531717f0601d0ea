// Little-endian 32-bit fields of the game's file formats.
#pragma once

#include <cstdint>

// Built from single bytes, so neither alignment nor the host's byte order matters: 10 02 00 00
// reads as 0x210. The top byte is widened first because 0x80 << 24 overflows int.
inline std::uint32_t ReadU32LE(const void* at) {
  const unsigned char* p = static_cast<const unsigned char*>(at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void WriteU32LE(void* at, std::uint32_t v) {
  unsigned char* p = static_cast<unsigned char*>(at);
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}
