// PNG pictures in memory: decoding for textures and tools, encoding for the tools that
// generate pictures. Pixels are 8-bit RGBA, rows top-down, no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}
  std::uint8_t* At(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
  const std::uint8_t* At(int x, int y) const { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

// Decodes a PNG file image. Empty optional (with *error set when given) on damaged data or a
// picture of zero size: a failed decode is never a picture of size 0.
std::optional<RgbaImage> DecodePng(const void* data, std::size_t size, std::string* error = nullptr);

// The picture as a PNG file image; the same pixels always give the same bytes.
std::optional<std::vector<char>> EncodePng(const RgbaImage& image, std::string* error = nullptr);

// Width and height read from a PNG header without decoding; false when it is not a PNG.
bool PngSize(const void* data, std::size_t size, int* width, int* height);

}  // namespace platform
