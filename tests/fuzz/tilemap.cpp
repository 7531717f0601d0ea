// Tile maps. A map file is at least 532,756 bytes, mostly its two name tables, which is beyond
// what a fuzzer mutates well; so the input is a compact form that is expanded into the file:
//   byte 0: bit 0 set: the rest is the file as it stands (the header and size faults);
//           bits 2-7: that many KiB are cut off the end of the expanded file (short files)
//   bytes 1-8: width and height; then the cells (12 bytes each, zero-padded)
//   then a 2-byte length L: L bytes from the start of layer 0's name table, the rest from
//   the start of layer 1's.
// The map is then loaded and asked what the field asks of it.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "field/TileMap.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Cells beyond this are not expanded: the size check refuses such files before reading cells.
constexpr std::size_t kMostCellBytes = 4u << 20;

std::vector<std::uint8_t> Expand(const std::uint8_t* data, std::size_t size) {
  using namespace mapfile;
  if (data[0] & 1) return std::vector<std::uint8_t>(data + 1, data + size);
  std::vector<std::uint8_t> file(kCellsOffset, 0);
  std::memcpy(file.data(), kHeader, kHeaderText);
  std::size_t at = 1;
  const std::size_t sizeBytes = std::min<std::size_t>(8, size - at);
  std::memcpy(file.data() + kSizeOffset, data + at, sizeBytes);
  at += sizeBytes;
  std::int32_t w = 0, h = 0;
  std::memcpy(&w, file.data() + kSizeOffset, 4);
  std::memcpy(&h, file.data() + kSizeOffset + 4, 4);
  const std::uint64_t cellBytes =
      (w > 0 && h > 0) ? 12ull * static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) : 0;
  if (cellBytes <= kMostCellBytes) {
    const std::size_t taken = std::min<std::size_t>(cellBytes, size - at);
    file.insert(file.end(), data + at, data + at + taken);
    file.resize(kCellsOffset + cellBytes, 0);
    at += taken;
    const std::size_t tables = file.size() + 8;
    file.resize(file.size() + kFixedBytes - kCellsOffset, 0);
    std::size_t first = 0;
    if (size - at >= 2) {
      first = static_cast<std::size_t>(data[at]) | static_cast<std::size_t>(data[at + 1]) << 8;
      at += 2;
    }
    first = std::min({first, size - at, kNameTableBytes});
    std::memcpy(file.data() + tables, data + at, first);
    at += first;
    const std::size_t second = std::min(size - at, kNameTableBytes);
    std::memcpy(file.data() + tables + kNameTableBytes + 4, data + at, second);
  }
  const std::size_t cut = static_cast<std::size_t>(data[0] >> 2) * 1024;
  file.resize(file.size() > cut ? file.size() - cut : 0);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::SetUpOnce();
  if (size == 0) return 0;
  const std::vector<std::uint8_t> file = Expand(data, size);
  TileMap map;
  if (!map.LoadBytes("fuzz.map", file.data(), file.size())) return 0;
  // Walk tests take any position, NaN and infinities included; the camera follows positions
  // on or just off the map, as the party's are.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float right = static_cast<float>(map.width) * TileMap::kCell,
              bottom = static_cast<float>(map.height) * TileMap::kCell;
  const float walks[][2] = {{0, 0}, {31.9f, 31.9f}, {-0.5f, 0}, {right, bottom}, {inf, 0}, {-inf, nan}};
  for (const auto& p : walks) map.IsWalkableAt(p[0], p[1]);
  const float places[][2] = {{0, 0}, {right / 2, bottom / 2}, {right, bottom}, {-32, -32}, {right + 32, 0}};
  for (const auto& p : places) {
    map.SetCamera(p);
    map.FollowCamera(p);
    map.VisibleRange(map.camera);
  }
  const std::uint32_t cells[] = {0u, 0x00010002u, 0xFFFFFFFFu, static_cast<std::uint32_t>(map.width - 1)};
  for (std::uint32_t c : cells) map.IsWalkableCell(c);
  map.CellAt(map.width - 1, map.height - 1);
  map.CellAt(-1, 0);
  return 0;
}
