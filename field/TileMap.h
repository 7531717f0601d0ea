// The grid map the party, map characters and map objects stand on: 32-pixel cells with two
// image layers and a block word, read from a map file, with a camera and the drawing of the
// visible part from the atlas "mapdata.utx".
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class TextureAtlas;

// One cell as the file stores it: an image index per layer (0 none) and the block word
// (0 walkable, anything else blocks).
struct MapCell {
  std::int32_t layer0 = 0;
  std::int32_t layer1 = 0;
  std::int32_t block = 0;
};

// A thing drawn on the map at a cell: stairs (1), chests of three looks (2..4), the exit
// circle (5) or, for any other kind, a picture of its own.
struct MapObject {
  int active = 1;
  int kind = 0;
  float x = 0;  // column
  float y = 0;  // row
  std::string image;
};
using MapObjectList = std::deque<std::unique_ptr<MapObject>>;

// What a map file holds. names[layer][index] is the CP932 sprite name an index selects.
struct TileMapContents {
  static constexpr int kNameCount = 512;
  static constexpr std::size_t kNameBytes = 520;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<MapCell> cells;  // row-major
  std::vector<std::string> names[2];
};

// The map file's fixed parts.
namespace mapfile {
inline constexpr char kHeader[] = "VelmoriadMap 1.0.0.0";
constexpr std::size_t kHeaderText = 20;
constexpr std::size_t kSizeOffset = 256;
constexpr std::size_t kCellsOffset = 264;
constexpr std::size_t kNameTableBytes = TileMapContents::kNameCount * TileMapContents::kNameBytes;
// Bytes of a file with no cells: header, size, reserved words and both name tables.
constexpr std::size_t kFixedBytes = 532756;
}  // namespace mapfile

// Reads a map file's bytes. False with the fault in *fault (the file is refused) when the
// header text differs, the file is too short for its size, the size is negative or its cell
// bytes overflow. Damage that is survivable goes to *warnings: a cell index outside 1..511
// (read as 0, so that layer draws nothing there) and a name that a cell uses but that has no
// terminator within its 520 bytes (it ends there). Unused entries are not looked at: stored
// maps may leave them unterminated.
bool ParseTileMap(const std::uint8_t* data, std::size_t size, TileMapContents* out, std::string* fault,
                  std::vector<std::string>* warnings);

class TileMap {
 public:
  static constexpr int kCell = 32;
  static constexpr const char* kAtlas = "mapdata.utx";

  // With a focus the camera first goes to (focus.x - 304, focus.y - 224), unclamped. Then the
  // file is read through the archive; a missing or refused file (a diagnostic names it and the
  // fault) leaves the previous contents.
  void Load(const std::string& file, const float* focus);
  // The same from bytes already read; true when they were taken.
  bool LoadBytes(const std::string& file, const std::uint8_t* data, std::size_t size);
  void Release();

  // 0 outside the map or on a blocked cell, 1 on a walkable one (pixel position).
  int IsWalkableAt(float x, float y) const;
  // -1 outside, 1 walkable, 0 blocked.
  int TestWalkableAt(float x, float y) const;
  // cell = y << 16 | x.
  int IsWalkableCell(std::uint32_t cell) const;
  // The cell record, or null outside the map.
  MapCell* CellAt(int column, int row);

  void SetCamera(const float pos[2]);
  void FollowCamera(const float pos[2]);
  void SetTint(int argb) { tint = argb; }
  void SetVisible(int flag) { visible = flag; }

  // The visible cells and objects; null camera: the map's own; null colour: the tint.
  void Draw(const float* camera, const MapObjectList* objects, int drawLayer1, const int* colour);
  void DrawView(float camX, float camY, const MapObjectList* objects, int drawLayer1, int colour);
  // Every layer-0 cell at its own pixel place, no camera, no culling.
  void DrawAll(float alpha);

  // The visible range of a camera: columns [first, end), rows likewise.
  struct Range {
    int firstColumn, firstRow, endColumn, endRow;
  };
  Range VisibleRange(const float* camera) const;

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<MapCell> cells;
  std::vector<std::string> names[2];
  int visible = 1;
  float camera[2] = {0, 0};
  int tint = -1;
  // The atlas set drawn from; null: the game system's.
  TextureAtlas* atlases = nullptr;

 private:
  void ClampCamera();
  TextureAtlas* Atlases() const;
};
