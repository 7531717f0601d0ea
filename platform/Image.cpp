/*
 * Decodes picture files held in memory and writes pictures out as PNG files. DecodeImage looks at
 * the first two bytes: "BM" goes to the BMP reader here, anything else to DecodePng, and both
 * paths refuse a side above 16384. The caller's outputs are set after the checks have passed, so a
 * refused picture leaves them as they were. WritePng hands its rows to libpng.
 */
#include "platform/Image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/Files.h"
#include "platform/PngImage.h"

namespace platform {

namespace {

std::uint32_t Le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

bool DecodeBmp(const std::uint8_t* d, std::size_t size, int* width, int* height, std::vector<std::uint8_t>* rgba) {
  // 54 bytes are the 14-byte file header plus the 40-byte info header, so the fixed field reads
  // below stay in bounds.
  if (size < 54) return false;
  std::uint32_t offset = Le32(d + 10);
  std::uint32_t headerSize = Le32(d + 14);
  std::int32_t w = static_cast<std::int32_t>(Le32(d + 18));
  std::int32_t h = static_cast<std::int32_t>(Le32(d + 22));
  int bpp = Le16(d + 28);
  std::uint32_t compression = Le32(d + 30);
  // A negative height marks rows stored top first; bounding it at -16384 also keeps -h from
  // overflowing.
  if (w <= 0 || h == 0 || w > 16384 || h > 16384 || h < -16384) return false;
  if (compression != 0 && !(compression == 3 && bpp == 32)) return false;
  if (bpp != 8 && bpp != 24 && bpp != 32) return false;
  bool topDown = h < 0;
  int rows = topDown ? -h : h;
  // Rows are padded to 4 bytes: 3 pixels at 24 bits take 9, so the stride is 12.
  std::size_t stride = (static_cast<std::size_t>(w) * bpp / 8 + 3) & ~std::size_t(3);
  // Testing offset first keeps size - offset from wrapping.
  if (offset > size || stride * rows > size - offset) return false;
  const std::uint8_t* palette = d + 14 + headerSize;
  std::uint32_t colours = Le32(d + 46);
  if (bpp == 8) {
    if (colours == 0 || colours > 256) colours = 256;
    // The palette must end before the pixels start; as offset lies within size, the entry reads
    // below are in bounds too.
    if (14 + static_cast<std::size_t>(headerSize) + colours * 4 > offset) return false;
  }
  rgba->assign(static_cast<std::size_t>(w) * rows * 4, 0);
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* src = d + offset + stride * (topDown ? y : rows - 1 - y);
    std::uint8_t* dst = rgba->data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x, dst += 4) {
      if (bpp == 8) {
        std::uint8_t i = src[x];
        // An index past the colour table takes entry 0.
        const std::uint8_t* c = i < colours ? palette + i * 4 : palette;
        dst[0] = c[2], dst[1] = c[1], dst[2] = c[0], dst[3] = 255;
      } else if (bpp == 24) {
        const std::uint8_t* c = src + x * 3;
        dst[0] = c[2], dst[1] = c[1], dst[2] = c[0], dst[3] = 255;
      } else {
        const std::uint8_t* c = src + x * 4;
        dst[0] = c[2], dst[1] = c[1], dst[2] = c[0], dst[3] = c[3];
      }
    }
  }
  *width = w;
  *height = rows;
  return true;
}

}  // namespace

bool DecodeImage(const void* data, std::size_t size, int* width, int* height, std::vector<std::uint8_t>* rgba) {
  const auto* d = static_cast<const std::uint8_t*>(data);
  if (size >= 2 && d[0] == 'B' && d[1] == 'M') return DecodeBmp(d, size, width, height, rgba);
  std::optional<RgbaImage> image = DecodePng(data, size);
  // DecodePng limits the pixel total, not the side, so a 20000 x 1 picture is refused only here.
  if (!image || image->width > 16384 || image->height > 16384) return false;
  *width = image->width;
  *height = image->height;
  *rgba = std::move(image->pixels);
  return true;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // Opened here rather than by libpng, which would wait forever on a FIFO of that name.
  std::FILE* file = OpenWriteFile(path, "wb");
  if (!file) return false;
  const bool written = png_image_write_to_stdio(&image, file, 0, rgba.data(), 0, nullptr) != 0;
  // Closing flushes buffered bytes, so a full disk may show only here.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) std::remove(path.c_str());  // no half picture that looks whole
  return written && closed;
}

}  // namespace platform
