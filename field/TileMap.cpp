/*
 * Turns the bytes of a map file into a grid of cells with two layers of picture names, answers
 * where one may walk, and draws the part the camera sees. Load fetches the file and hands it to
 * LoadBytes, which replaces the current map only after ParseTileMap has accepted the bytes. The
 * lookups and the drawing share the width, height and cells, and check each index against the
 * cells really held. Camera and walking positions are in pixels, while map objects and packed
 * cells count in cells.
 */
#include "field/TileMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "app/Archive.h"
#include "app/ByteOrder.h"
#include "app/MissingNames.h"
#include "data/GameSystem.h"
#include "media/SpriteGeometry.h"
#include "media/TextureAtlas.h"
#include "platform/Debug.h"

namespace {

constexpr int kScreenColumns = 20, kScreenRows = 15;
constexpr float kScreenWidth = 640, kScreenHeight = 480;
constexpr std::uint32_t kCorner = spriteflags::kLeft | spriteflags::kTop;
// A smaller depth lies nearer the viewer: layer 1 covers the objects, and the objects cover layer
// 0.
constexpr int kLayer1Depth = 2, kObjectDepth = 5, kLayer0Depth = 6;

std::int32_t ReadI32(const std::uint8_t* at) { return static_cast<std::int32_t>(ReadU32LE(at)); }

// The sprite a map object shows by kind.
const std::string& ObjectPicture(const MapObject& object) {
  // Static, so that a reference to a name can be returned.
  static const std::string kStairs = "階段１.png", kChest1 = "宝箱１.png", kChest2 = "宝箱２.png",
                           kChest3 = "宝箱３.png", kCircle = "脱出.png";
  switch (object.kind) {
    case 1:
      return kStairs;
    case 2:
      return kChest1;
    case 3:
      return kChest2;
    case 4:
      return kChest3;
    case 5:
      return kCircle;
    default:
      // Any other kind brings its own picture; Draw skips the object if that name is empty.
      return object.image;
  }
}

// Drops the top byte of the colour: 0x80FF8040 becomes 0xFF8040.
std::uint32_t Rgb(int argb) { return static_cast<std::uint32_t>(argb) & 0xFFFFFFu; }

}  // namespace

// A refused file sets fault and leaves out as it was. Faults that drawing can work around, such as
// a stray picture index, go to warnings and the map still loads.
bool ParseTileMap(const std::uint8_t* data, std::size_t size, TileMapContents* out, std::string* fault,
                  std::vector<std::string>* warnings) {
  using namespace mapfile;
  if (size < kHeaderText || std::memcmp(data, kHeader, kHeaderText) != 0) {
    *fault = "no map header";
    return false;
  }
  if (size < kCellsOffset) {
    *fault = "the file ends inside its header (" + std::to_string(size) + " bytes)";
    return false;
  }
  const std::int32_t w = ReadI32(data + kSizeOffset), h = ReadI32(data + kSizeOffset + 4);
  if (w < 0 || h < 0) {
    *fault = "negative size " + std::to_string(w) + " x " + std::to_string(h);
    return false;
  }
  // The game computes the cell bytes in 32 bits; a size whose cells do not fit there is no map.
  const std::uint64_t cellBytes = 12ull * static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
  if (cellBytes > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    *fault = "the cell bytes of a " + std::to_string(w) + " x " + std::to_string(h) + " map overflow";
    return false;
  }
  // A 20 x 15 map has 300 cells and so needs 3600 bytes beyond the fixed part. Only a shortage is
  // refused; surplus bytes at the end are ignored.
  const std::uint64_t needed = kFixedBytes + cellBytes;
  if (size < needed) {
    *fault = "the file holds " + std::to_string(size) + " bytes, a " + std::to_string(w) + " x " + std::to_string(h) +
             " map needs " + std::to_string(needed);
    return false;
  }
  TileMapContents c;
  c.width = w;
  c.height = h;
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  c.cells.resize(count);
  // Marks the names that cells really use, per layer, so that the name pass below can tell a
  // damaged name that matters from leftover bytes in an unused entry.
  bool used[2][TileMapContents::kNameCount] = {};
  std::size_t outside = 0;
  std::string firstOutside;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* at = data + kCellsOffset + 12 * i;
    MapCell& cell = c.cells[i];
    cell.layer0 = ReadI32(at);
    cell.layer1 = ReadI32(at + 4);
    cell.block = ReadI32(at + 8);
    std::int32_t* layers[2] = {&cell.layer0, &cell.layer1};
    // Both layers follow one rule: 0 is an empty place, 1 to 511 picks a name, and anything else
    // is counted and set to 0 so that drawing skips it.
    for (int l = 0; l < 2; ++l) {
      std::int32_t& index = *layers[l];
      if (index == 0) continue;
      if (index < 1 || index >= TileMapContents::kNameCount) {
        // Only the first stray index is described, which keeps a badly damaged map to one warning.
        // Cells run row by row: in a map 20 wide, i = 45 is cell (5, 2). A width of 0 has no cells
        // and never reaches this division.
        if (outside++ == 0) {
          firstOutside = "cell (" + std::to_string(i % static_cast<std::size_t>(w)) + ", " +
                         std::to_string(i / static_cast<std::size_t>(w)) + ") layer " + std::to_string(l) + " index " +
                         std::to_string(index);
        }
        index = 0;
        continue;
      }
      used[l][index] = true;
    }
  }
  if (outside) {
    warnings->push_back(std::to_string(outside) + " cell image index(es) outside 1..511 draw nothing, the first " +
                        firstOutside);
  }
  // Both tables move with the size of the map: the first starts 8 bytes after the cells, the
  // second 4 bytes after the end of the first.
  const std::size_t tables[2] = {static_cast<std::size_t>(kCellsOffset + cellBytes + 8),
                                 static_cast<std::size_t>(kCellsOffset + cellBytes + 8 + kNameTableBytes + 4)};
  for (int l = 0; l < 2; ++l) {
    c.names[l].resize(TileMapContents::kNameCount);
    // Starts at 1 because index 0 means no picture; name 0 stays empty.
    for (int n = 1; n < TileMapContents::kNameCount; ++n) {
      const char* entry = reinterpret_cast<const char*>(data + tables[l] + n * TileMapContents::kNameBytes);
      const void* nul = std::memchr(entry, 0, TileMapContents::kNameBytes);
      const std::size_t length =
          nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - entry) : TileMapContents::kNameBytes;
      if (!nul && used[l][n]) {
        warnings->push_back("layer " + std::to_string(l) + " name " + std::to_string(n) +
                            " has no terminator; it ends at 520 bytes");
      }
      // An entry without a terminator is kept at its full length if a cell uses it, and is
      // otherwise left empty.
      if (used[l][n] || nul) c.names[l][n].assign(entry, length);
    }
  }
  *out = std::move(c);
  return true;
}

void TileMap::Load(const std::string& file, const float* focus) {
  if (focus) {
    // Puts the focus at (304, 224) on the screen, so a focus of (1000, 500) gives a camera of
    // (696, 276). This happens before the file is read, so the camera moves even when the map is
    // not found, and it is not clamped here.
    camera[0] = focus[0] - 304;
    camera[1] = focus[1] - 224;
  }
  ByteBuffer bytes = Archive::Instance()->ReadFile(file);
  if (!bytes) {
    platform::DebugPrintf("tile map %s: not found\n", file.c_str());
    ReportMissingName(missing::kMap, file);
    return;
  }
  LoadBytes(file, bytes.bytes(), bytes.size());
}

// Parses into a local first, so a refused file leaves the previous map whole. The camera is not
// touched.
bool TileMap::LoadBytes(const std::string& file, const std::uint8_t* data, std::size_t size) {
  TileMapContents c;
  std::string fault;
  std::vector<std::string> warnings;
  if (!ParseTileMap(data, size, &c, &fault, &warnings)) {
    platform::DebugPrintf("tile map %s: %s; not loaded\n", file.c_str(), fault.c_str());
    return false;
  }
  for (const std::string& w : warnings) platform::DebugPrintf("tile map %s: %s\n", file.c_str(), w.c_str());
  width = c.width;
  height = c.height;
  cells = std::move(c.cells);
  names[0] = std::move(c.names[0]);
  names[1] = std::move(c.names[1]);
  return true;
}

// Width, height and names stay. Lookups then fail on the cell count instead: TestWalkableAt gives
// -1, IsWalkableCell 0 and CellAt null.
void TileMap::Release() {
  cells.clear();
  cells.shrink_to_fit();
}

// Folds outside (-1) and blocked (0) into 0; call TestWalkableAt where the difference matters.
int TileMap::IsWalkableAt(float x, float y) const { return TestWalkableAt(x, y) == 1 ? 1 : 0; }

int TileMap::TestWalkableAt(float x, float y) const {
  // Written so that a NaN position is outside too.
  if (!(x >= 0 && y >= 0 && x < static_cast<float>(width) * kCell && y < static_cast<float>(height) * kCell)) return -1;
  // The test above has ruled out negatives, so the conversion simply drops the fraction. With
  // 32-pixel cells, (70, 40) is column 2, row 1.
  const auto column = static_cast<std::size_t>(x / kCell), row = static_cast<std::size_t>(y / kCell);
  const std::size_t i = row * static_cast<std::size_t>(width) + column;
  if (i >= cells.size()) return -1;
  return cells[i].block == 0 ? 1 : 0;
}

int TileMap::IsWalkableCell(std::uint32_t cell) const {
  // The column is in the low 16 bits and the row in the high 16: 0x00030005 is column 5, row 3.
  const std::uint32_t x = cell & 0xFFFF, y = cell >> 16;
  if (x >= static_cast<std::uint32_t>(width) || y >= static_cast<std::uint32_t>(height)) return 0;
  const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x;
  return i < cells.size() && cells[i].block == 0 ? 1 : 0;
}

// The pointer leads into the cell list, so loading another map or releasing this one makes it
// invalid.
MapCell* TileMap::CellAt(int column, int row) {
  if (column < 0 || row < 0 || column >= width || row >= height) return nullptr;
  const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + column;
  return i < cells.size() ? &cells[i] : nullptr;
}

// The upper limit is applied last and wins. With 32-pixel cells, 50 columns stop the camera at
// 1600 - 640 = 960. A map narrower than 20 columns gets a negative origin, which sets it against
// the right edge of the screen.
void TileMap::ClampCamera() {
  if (camera[0] < 0) camera[0] = 0;
  if (camera[1] < 0) camera[1] = 0;
  if (camera[0] >= static_cast<float>(width - kScreenColumns) * kCell)
    camera[0] = static_cast<float>(width) * kCell - kScreenWidth;
  if (camera[1] >= static_cast<float>(height - kScreenRows) * kCell)
    camera[1] = static_cast<float>(height) * kCell - kScreenHeight;
}

void TileMap::SetCamera(const float pos[2]) {
  camera[0] = pos[0];
  camera[1] = pos[1];
  ClampCamera();
}

// Moves the camera only when the position leaves the band from 160 to 480 across and 108 to 352
// down the screen. With the camera at 100, an x of 700 sits at 600, so the camera moves to 220.
// The clamp comes last, so near the map's edge the position may leave the band.
void TileMap::FollowCamera(const float pos[2]) {
  if (pos[0] - camera[0] < 160) camera[0] = pos[0] - 160;
  if (pos[0] - camera[0] > 480) camera[0] = pos[0] - 480;
  if (pos[1] - camera[1] < 108) camera[1] = pos[1] - 108;
  if (pos[1] - camera[1] > 352) camera[1] = pos[1] - 352;
  ClampCamera();
}

TextureAtlas* TileMap::Atlases() const {
  // An atlas set on the map itself takes precedence over the game's shared one.
  if (atlases) return atlases;
  return GameSystem::Instance()->atlases.get();
}

namespace {

// The cell a camera pixel falls in, from 0 up. A map file may declare a side of two billion
// cells (with zero cells on the other); its clamped camera then lies beyond what an int
// holds, so the cell is clamped before it is converted.
std::int64_t CameraCell(float pixel) {
  const double cell = std::trunc(static_cast<double>(pixel) / TileMap::kCell);
  // Written as a negation so that NaN gives 0 too, like a negative camera.
  if (!(cell > 0)) return 0;
  // The cap is above any int yet leaves ample room in 64 bits for the 2 that VisibleRange adds.
  return cell >= 4e9 ? static_cast<std::int64_t>(4e9) : static_cast<std::int64_t>(cell);
}

// Takes the smaller value while still in 64 bits; the result is at most the map's side and so fits
// an int.
int CullEnd(std::int64_t end, std::int32_t side) { return static_cast<int>(std::min<std::int64_t>(end, side)); }

}  // namespace

// The ends are exclusive. With 32-pixel cells and the camera at 16, the last screen cell starts at
// pixel 624 in column 19, and adding 2 ends the range at 21, so the partly visible column 20 is
// drawn. A camera beyond the map gives a first cell past the end, and the loops do not run.
TileMap::Range TileMap::VisibleRange(const float* cam) const {
  Range r;
  r.firstColumn = static_cast<int>(std::min<std::int64_t>(CameraCell(cam[0]), INT32_MAX));
  r.firstRow = static_cast<int>(std::min<std::int64_t>(CameraCell(cam[1]), INT32_MAX));
  r.endColumn = CullEnd(CameraCell(cam[0] + 608) + 2, width);
  r.endRow = CullEnd(CameraCell(cam[1] + 448) + 2, height);
  return r;
}

void TileMap::Draw(const float* cam, const MapObjectList* objects, int drawLayer1, const int* colour) {
  if (!visible) return;
  TextureAtlas* atlas = Atlases();
  if (!atlas) return;
  if (!cam) cam = camera;
  // The colour tints layer 0 alone; layer 1 and the objects are drawn in plain white.
  const std::uint32_t layer0Rgb = Rgb(colour ? *colour : tint);
  const Range r = VisibleRange(cam);
  for (int row = r.firstRow; row < r.endRow; ++row) {
    for (int column = r.firstColumn; column < r.endColumn; ++column) {
      const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + column;
      if (i >= cells.size()) continue;
      const MapCell& cell = cells[i];
      const float corner[2] = {static_cast<float>(column * kCell) - cam[0], static_cast<float>(row * kCell) - cam[1]};
      if (drawLayer1 && cell.layer1 > 0 && cell.layer1 < static_cast<int>(names[1].size())) {
        atlas->DrawWholeSprite(kAtlas, names[1][cell.layer1], kCorner, kLayer1Depth, 0, corner, nullptr, 0, 1, 0xFFFFFF,
                               0);
      }
      if (cell.layer0 > 0 && cell.layer0 < static_cast<int>(names[0].size())) {
        atlas->DrawWholeSprite(kAtlas, names[0][cell.layer0], kCorner, kLayer0Depth, 0, corner, nullptr, 0, 1,
                               layer0Rgb, 0);
      }
    }
  }
  if (!objects) return;
  for (const auto& object : *objects) {
    // Object positions are fractions of cells, and both ends count as inside here, so an object
    // exactly on the end column is still drawn.
    if (object->x < static_cast<float>(r.firstColumn) || object->x > static_cast<float>(r.endColumn) ||
        object->y < static_cast<float>(r.firstRow) || object->y > static_cast<float>(r.endRow)) {
      continue;
    }
    const std::string& picture = ObjectPicture(*object);
    if (picture.empty()) continue;
    const float corner[2] = {object->x * kCell - cam[0], object->y * kCell - cam[1]};
    atlas->DrawWholeSprite(kAtlas, picture, kCorner, kObjectDepth, 0, corner, nullptr, 0, 1, 0xFFFFFF, 0);
  }
}

void TileMap::DrawView(float camX, float camY, const MapObjectList* objects, int drawLayer1, int colour) {
  const float cam[2] = {camX, camY};
  Draw(cam, objects, drawLayer1, &colour);
}

// Draws layer 0 of the whole map from its own origin, without camera, tint, objects or the visible
// switch, at the given alpha.
void TileMap::DrawAll(float alpha) {
  TextureAtlas* atlas = Atlases();
  if (!atlas) return;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + column;
      if (i >= cells.size()) continue;
      const int index = cells[i].layer0;
      if (index <= 0 || index >= static_cast<int>(names[0].size())) continue;
      const float corner[2] = {static_cast<float>(column * kCell), static_cast<float>(row * kCell)};
      atlas->DrawWholeSprite(kAtlas, names[0][index], kCorner, kLayer0Depth, 0, corner, nullptr, 0, alpha, 0xFFFFFF, 0);
    }
  }
}
