// Image files: PNG through libpng, uncompressed BMP by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Decodes a PNG or a BMP (8/24/32-bit, uncompressed) from memory into RGBA rows, top first.
bool DecodeImage(const void* data, std::size_t size, int* width, int* height, std::vector<std::uint8_t>* rgba);
// Writes RGBA rows (top first) as a PNG file (native path). False on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace platform
