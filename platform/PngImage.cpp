/*
 * Converts between PNG bytes in memory and RgbaImage through libpng's simplified API. DecodePng
 * lets PngSize read the header first, so an absurd size is refused before libpng or the allocator
 * sees it, then begins the read, allocates and finishes. EncodePng runs the writer twice, once to
 * learn the size and once to fill the buffer.
 */
#include "platform/PngImage.h"

#include <png.h>

#include <cstring>
#include <new>

namespace platform {

std::optional<RgbaImage> DecodePng(const void* data, std::size_t size, std::string* error) {
  auto fail = [&](const char* message) -> std::optional<RgbaImage> {
    if (error) *error = message;
    return std::nullopt;
  };
  int w = 0, h = 0;
  if (!data || !PngSize(data, size, &w, &h)) return fail("not a PNG image");
  // A header that claims a huge picture is damage; refuse before allocating for it.
  if (w <= 0 || h <= 0 || static_cast<std::uint64_t>(w) * h > (1u << 26)) return fail("PNG size out of range");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return fail(image.message);
  // Set after the begin call, which fills in the file's own format; changing it asks libpng to
  // convert to 8-bit RGBA.
  image.format = PNG_FORMAT_RGBA;
  std::optional<RgbaImage> made;
  // From the begin call until the finish call libpng holds memory for the image, so an exit in
  // between must free it.
  try {
    made.emplace(static_cast<int>(image.width), static_cast<int>(image.height));
  } catch (const std::bad_alloc&) {
    // Refused like a damaged picture: the game goes on without it.
    png_image_free(&image);
    return fail("no memory for the picture");
  }
  RgbaImage& out = *made;
  if (out.width <= 0 || out.height <= 0) {
    png_image_free(&image);
    return fail("PNG of zero size");
  }
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    if (error) *error = message;
    return std::nullopt;
  }
  // A successful finish has already released libpng's memory.
  return made;
}

std::optional<std::vector<char>> EncodePng(const RgbaImage& rgba, std::string* error) {
  // libpng is given no length for the pixels, so a vector of the wrong size has to be caught here.
  if (rgba.width <= 0 || rgba.height <= 0 ||
      rgba.pixels.size() != static_cast<std::size_t>(rgba.width) * rgba.height * 4) {
    if (error) *error = "bad picture size";
    return std::nullopt;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(rgba.width);
  image.height = static_cast<png_uint_32>(rgba.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t bytes = 0;
  // With a null buffer nothing is stored; bytes receives the size needed.
  if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.pixels.data(), 0, nullptr)) {
    if (error) *error = image.message;
    return std::nullopt;
  }
  std::vector<char> out(bytes);
  // bytes goes in as the buffer's capacity and comes back as the length written.
  if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, rgba.pixels.data(), 0, nullptr)) {
    if (error) *error = image.message;
    return std::nullopt;
  }
  out.resize(bytes);
  return out;
}

bool PngSize(const void* data, std::size_t size, int* width, int* height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const auto* p = static_cast<const unsigned char*>(data);
  // The signature takes 8 bytes and the chunk length 4, so "IHDR" sits at 12, the width at 16 and
  // the height at 20, ending at 24.
  if (size < 24 || std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
  auto be32 = [&](int at) {
    return (std::uint32_t(p[at]) << 24) | (std::uint32_t(p[at + 1]) << 16) | (std::uint32_t(p[at + 2]) << 8) |
           p[at + 3];
  };
  const std::uint32_t w = be32(16), h = be32(20);
  // Both must fit an int. Zero passes here and is refused by DecodePng.
  if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

}  // namespace platform
