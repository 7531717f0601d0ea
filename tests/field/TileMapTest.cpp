// Tile maps: the map tool's text form and back, refusal of damaged files, walk tests, the
// camera and the culled drawing.
#include <gtest/gtest.h>

#include <cstring>

#include "app/Archive.h"
#include "app/ByteOrder.h"
#include "field/TileMap.h"
#include "media/Graphics.h"
#include "tests/field/FieldTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using fieldtest::BoxSource;
using fieldtest::MapBytes;
using testsupport::ReadAll;
using testsupport::RunCommand;
using testsupport::ScratchFolder;

std::string Tool() { return testsupport::ToolPath("qarn-tool"); }
// In C++20 a u8 literal is made of char8_t, which does not convert to char, so the bytes are
// reinterpreted; the UTF-8 itself is unchanged.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Loads the bytes with 16 zeros appended but passes the length without them, so the parser is told
// the real file size. A failed load is recorded and the map is still returned, so the caller's own
// checks run on too.
TileMap FromBytes(const std::vector<char>& bytes) {
  TileMap map;
  std::vector<char> padded(bytes);
  padded.resize(bytes.size() + 16, 0);
  EXPECT_TRUE(map.LoadBytes("fixture.map", reinterpret_cast<const std::uint8_t*>(padded.data()), bytes.size()));
  return map;
}

// Goes text, a.map, b.txt, b.map and compares the two binary files byte for byte. That works only
// because the tool writes its legend in the order of first use: a legend in another order would
// number the images differently and change the cells.
TEST(TileMapTool, TextToMapAndBackIsStableAndKeepsEveryCell) {
  ScratchFolder w;
  // Legend in the order of first use, so the tool's text comes back the same.
  const std::string source =
      U8(u8"# a small town corner\n"
         u8"size 4 3\n"
         u8"tile # 壁.png - block\n"
         u8"tile . 床.png - walk\n"
         u8"tile r 床.png 屋根.png walk\n"
         u8"tile _ - - walk\n"
         u8"row ####\n"
         u8"row #.r#\n"
         u8"row #_.#\n");
  testsupport::WriteAll(w.Path() + "/a.txt", source);
  ASSERT_EQ(RunCommand(Tool() + " map " + w.Path() + "/a.map " + w.Path() + "/a.txt"), 0);
  const std::string first = ReadAll(w.Path() + "/a.map");
  // 4 x 3 = 12 cells of 12 bytes each; everything else in the file has a fixed size.
  ASSERT_EQ(first.size(), mapfile::kFixedBytes + 12 * 12);
  ASSERT_EQ(RunCommand(Tool() + " map-text " + w.Path() + "/a.map " + w.Path() + "/b.txt"), 0);
  ASSERT_EQ(RunCommand(Tool() + " map " + w.Path() + "/b.map " + w.Path() + "/b.txt"), 0);
  EXPECT_EQ(ReadAll(w.Path() + "/b.map"), first) << ReadAll(w.Path() + "/b.txt");

  TileMap map = FromBytes(std::vector<char>(first.begin(), first.end()));
  EXPECT_EQ(map.width, 4);
  EXPECT_EQ(map.height, 3);
  // Column 2 of row 1 is the 'r' in "#.r#", the one tile here with an image on both layers. A cell
  // holds indexes into the name table of its own layer.
  const MapCell* roof = map.CellAt(2, 1);
  ASSERT_NE(roof, nullptr);
  EXPECT_EQ(map.names[0][roof->layer0], "床.png");
  EXPECT_EQ(map.names[1][roof->layer1], "屋根.png");
  // The '_' tile has '-' for both images, and '-' becomes index 0, meaning no image.
  EXPECT_EQ(map.CellAt(1, 2)->layer0, 0);
  EXPECT_EQ(map.CellAt(0, 0)->block, 1);
  EXPECT_EQ(map.CellAt(1, 1)->block, 0);
}

TEST(TileMapTool, SourceErrorsNameTheLine) {
  ScratchFolder w;
  const std::string err = w.Path() + "/err.txt";
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"size 2 1\ntile . a.png - walk\nrow .x\n", "line 3: the character 'x' is not in the legend"},
      {"size 2 1\ntile . a.png - swim\n", "line 2: the last word of a tile is walk or block"},
      {"tile . a.png - walk\nrow ..\n", "line 2: a row before the size line"},
      {"size 2 2\ntile . a.png - walk\nrow ..\n", "line 3: 1 rows, the size says 2"},
      {"size 3 1\ntile . a.png - walk\n\nrow ..\n", "line 4: the row has 2 cells, the map is 3 wide"},
  };
  for (const Case& c : cases) {
    testsupport::WriteAll(w.Path() + "/s.txt", c.source);
    // The redirection truncates err.txt on each run, so the text searched below belongs to this
    // case alone.
    EXPECT_EQ(RunCommand(Tool() + " map " + w.Path() + "/s.map " + w.Path() + "/s.txt 2>" + err), 1) << c.source;
    EXPECT_NE(ReadAll(err).find(c.message), std::string::npos) << ReadAll(err);
  }
}

// A good file changed into each kind of damage the parser refuses.
struct Damage {
  const char* what;
  // Edits a copy of the good file in place and may shorten it.
  std::function<void(std::vector<char>&)> apply;
  // Part of the message, looked for in the parser's fault, the game's diagnostics and the tool's
  // error output.
  const char* fault;
};

// The damages fit a 2 x 2 map, whose full size is 532804 bytes, 4 x 12 = 48 of them cells. Width
// and height are little-endian 32 bit values at offsets 256 and 260. 0xFFFFFFFE read as signed is
// -2, and the untouched height gives the "x 2" of the message.
std::vector<Damage> Damages() {
  return {
      {"short by one byte", [](std::vector<char>& b) { b.pop_back(); }, "map needs 532804"},
      {"negative width", [](std::vector<char>& b) { WriteU32LE(b.data() + 256, 0xFFFFFFFEu); }, "negative size -2 x 2"},
      {"cells overflow",
       [](std::vector<char>& b) {
         // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits; unchecked, such a product would
         // pass for a map with no cells.
         WriteU32LE(b.data() + 256, 0x10000);
         WriteU32LE(b.data() + 260, 0x10000);
       },
       "cell bytes of a 65536 x 65536 map overflow"},
      {"other header", [](std::vector<char>& b) { b[3] = 'x'; }, "no map header"},
      {"cut in the header", [](std::vector<char>& b) { b.resize(100); }, "ends inside its header"},
  };
}

// Runs each damage through the parser, the game's loader and the tool, and expects the same reason
// from all three. The Archive instance is destroyed before the first case and after each one, so
// none carries over to the next.
TEST(TileMapDamage, RefusedFilesKeepThePreviousMapAndSayWhy) {
  ScratchFolder folder(true);
  Archive::DestroyInstance();
  const std::vector<char> good = MapBytes(BoxSource(2, 2, false));
  // 3 x 1 against the good file's 2 x 2, so the size alone tells whether the earlier map survived
  // a refused load.
  const std::vector<char> other = MapBytes(BoxSource(3, 1, true));
  for (const Damage& d : Damages()) {
    std::vector<char> bytes = good;
    d.apply(bytes);
    TileMapContents parsed;
    std::string fault;
    std::vector<std::string> warnings;
    // Padded after the damage, with the damaged length passed on: a shortened file still has zeros
    // behind it, and the refusal has to come from the length.
    std::vector<char> padded = bytes;
    padded.resize(bytes.size() + 16, 0);
    EXPECT_FALSE(
        ParseTileMap(reinterpret_cast<const std::uint8_t*>(padded.data()), bytes.size(), &parsed, &fault, &warnings))
        << d.what;
    EXPECT_NE(fault.find(d.fault), std::string::npos) << d.what << ": " << fault;

    // The game: a loaded map stays as it was, the focus still moves the camera.
    folder.Write("other.map", std::string(other.begin(), other.end()));
    folder.Write("bad.map", std::string(bytes.begin(), bytes.end()));
    TileMap map;
    map.Load("other.map", nullptr);
    ASSERT_EQ(map.width, 3);
    const float focus[2] = {32, 64};
    const std::string printed = testsupport::PrintedDiagnostics([&] { map.Load("bad.map", focus); });
    EXPECT_NE(printed.find("bad.map"), std::string::npos) << printed;
    EXPECT_NE(printed.find(d.fault), std::string::npos) << printed;
    EXPECT_EQ(map.width, 3) << d.what;
    EXPECT_EQ(map.height, 1) << d.what;
    EXPECT_EQ(map.CellAt(0, 0)->block, 1) << d.what;
    // The focus is put in the middle of a 640 x 480 screen less half a 32 pixel tile: 320 - 16 =
    // 304 and 240 - 16 = 224. The result, -272 and -160, is not clamped to the map.
    EXPECT_EQ(map.camera[0], 32 - 304.0f);
    EXPECT_EQ(map.camera[1], 64 - 224.0f);

    // The tool reads through the same parser.
    const std::string err = folder.Path() + "/err.txt";
    EXPECT_EQ(RunCommand(Tool() + " map-text " + folder.Path() + "/bad.map " + folder.Path() + "/out.txt 2>" + err), 1);
    EXPECT_NE(ReadAll(err).find(d.fault), std::string::npos) << ReadAll(err);
    Archive::DestroyInstance();
  }
}

// Damage inside cells and names, unlike damage to the size or header, does not refuse the file: it
// loads with warnings, and the bad parts are skipped or cut.
TEST(TileMapDamage, BadIndexesDrawNothingAndUnterminatedNamesEndAt520Bytes) {
  std::vector<char> bytes = MapBytes(BoxSource(3, 1, false));
  // Valid image indexes are 1 to 511, with 0 for no image, so 512 is the first value past the
  // table.
  WriteU32LE(bytes.data() + mapfile::kCellsOffset, 512);                   // cell 0 layer 0
  WriteU32LE(bytes.data() + mapfile::kCellsOffset + 12 + 4, 0xFFFFFFFFu);  // cell 1 layer 1
  // The first name table starts 8 bytes after the last of the three 12 byte cells.
  const std::size_t table0 = mapfile::kCellsOffset + 12 * 3 + 8;
  // Fills the whole entry, terminator included. Name 1 is used by the cells and must be reported,
  // while name 7 is used by none and must stay unmentioned.
  std::memset(bytes.data() + table0 + 1 * TileMapContents::kNameBytes, 'n', TileMapContents::kNameBytes);  // used
  std::memset(bytes.data() + table0 + 7 * TileMapContents::kNameBytes, 'u', TileMapContents::kNameBytes);  // unused
  std::vector<char> padded(bytes);
  padded.resize(bytes.size() + 16, 0);
  TileMap map;
  const std::string printed = testsupport::PrintedDiagnostics([&] {
    EXPECT_TRUE(map.LoadBytes("worn.map", reinterpret_cast<const std::uint8_t*>(padded.data()), bytes.size()));
  });
  EXPECT_NE(printed.find("worn.map: 2 cell image index(es) outside 1..511"), std::string::npos) << printed;
  EXPECT_NE(printed.find("worn.map: layer 0 name 1 has no terminator"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("name 7"), std::string::npos) << "unused entries may be unterminated";
  // The name stops at the end of its own 520 byte entry and does not run on into entry 2.
  EXPECT_EQ(map.names[0][1], std::string(520, 'n'));

  fieldtest::RecordingSprites sprites;
  TextureAtlas atlases(&sprites);
  map.atlases = &atlases;
  testsupport::ScopedQuietDiagnostics quiet;
  // Layer 1 is asked for, yet cell 1 yields just its floor because its layer 1 index is out of
  // range. Camera, objects and tint may all be null.
  map.Draw(nullptr, nullptr, 1, nullptr);
  EXPECT_EQ(sprites.quads.size(), 2u) << "cell 0 draws nothing, cells 1 and 2 their floor";
}

TEST(TileMap, WalkTestsAndCameraRules) {
  const std::vector<char> bytes = MapBytes(BoxSource(30, 20, true));
  TileMap map = FromBytes(bytes);
  struct Walk {
    float x, y;
    // IsWalkableAt answers 0 for a wall and for a point outside alike; TestWalkableAt tells them
    // apart with 0 and -1. At x = -0.5 the expected -1 shows that the column is rounded down,
    // since cutting the fraction off would give column 0, the wall.
    int walkable, test;
  } walks[] = {
      {31.9f, 40, 0, 0},     // column 0: the wall
      {32, 40, 1, 1},        // column 1
      {-0.5f, 40, 0, -1},    // outside on the left
      {30 * 32, 40, 0, -1},  // x = width x 32 is outside
      {30 * 32 - 33, 40, 1, 1}, {40, 20 * 32, 0, -1},
  };
  for (const Walk& w : walks) {
    EXPECT_EQ(map.IsWalkableAt(w.x, w.y), w.walkable) << w.x << "," << w.y;
    EXPECT_EQ(map.TestWalkableAt(w.x, w.y), w.test) << w.x << "," << w.y;
  }
  // A packed cell has the row in the high 16 bits and the column in the low 16; 0x1E is column 30,
  // one past the last.
  EXPECT_EQ(map.IsWalkableCell(0x00010002u), 1) << "column 2, row 1";
  EXPECT_EQ(map.IsWalkableCell(0x00010000u), 0) << "column 0 is wall";
  EXPECT_EQ(map.IsWalkableCell(0x0001001Eu), 0) << "column 30 is outside";

  // A map that was never loaded has no cells, so every point counts as outside.
  TileMap empty;
  EXPECT_EQ(empty.IsWalkableAt(0, 0), 0);
  EXPECT_EQ(empty.TestWalkableAt(0, 0), -1);

  // 10 x 8 tiles are 320 x 256 pixels, less than a screen. The upper camera limits become 320 -
  // 640 = -320 and 256 - 480 = -224, and they win over the lower limit of 0.
  TileMap narrow = FromBytes(MapBytes(BoxSource(10, 8, false)));
  struct Camera {
    TileMap* map;
    bool follow;
    // FollowCamera moves from where the camera stands, so each case sets its start first. From 0,
    // a party at x = 600 passes the right margin of 480 and pulls the camera to 120.
    float start[2], pos[2], expect[2];
  } cameras[] = {
      {&map, false, {0, 0}, {-5, -7}, {0, 0}},
      {&map, false, {0, 0}, {500, 300}, {320, 160}},  // clamped high: 30x32-640, 20x32-480
      {&map, false, {0, 0}, {100, 50}, {100, 50}},
      {&map, true, {0, 0}, {600, 300}, {120, 0}},       // x margin 480, y within 108..352
      {&map, true, {200, 100}, {300, 150}, {140, 42}},  // left and top margins 160 and 108
      {&map, true, {0, 0}, {900, 600}, {320, 160}},     // then clamped
      {&narrow, false, {0, 0}, {0, 0}, {-320, -224}},   // narrower than a screen: negative
      {&narrow, true, {0, 0}, {64, 64}, {-320, -224}},
  };
  for (const Camera& c : cameras) {
    c.map->camera[0] = c.start[0];
    c.map->camera[1] = c.start[1];
    c.follow ? c.map->FollowCamera(c.pos) : c.map->SetCamera(c.pos);
    EXPECT_EQ(c.map->camera[0], c.expect[0]) << c.follow << " " << c.pos[0] << "," << c.pos[1];
    EXPECT_EQ(c.map->camera[1], c.expect[1]) << c.follow << " " << c.pos[0] << "," << c.pos[1];
  }

  ScratchFolder folder(true);
  Archive::DestroyInstance();
  TileMap missing;
  const float focus[2] = {320, 240};
  testsupport::ScopedQuietDiagnostics quiet;
  // A failed load still applies the focus, even with no map held: 320 - 304 = 16 and 240 - 224 =
  // 16.
  missing.Load("nothing.map", focus);
  EXPECT_EQ(missing.camera[0], 16);
  EXPECT_EQ(missing.camera[1], 16);
  EXPECT_EQ(missing.width, 0);
  Archive::DestroyInstance();
}

TEST(TileMap, DrawsTheVisibleRangeInItsDepthLayers) {
  testsupport::ScopedQuietDiagnostics quiet;
  std::string source = "size 40 30\ntile . floor.png - walk\ntile r floor.png roof.png walk\n";
  // Row 5 alone is roofed, so roof quads can appear only when that row is in view. Its tiles have
  // the floor on layer 0 like the others.
  for (int y = 0; y < 30; ++y)
    source += std::string("row ") + (y == 5 ? std::string(40, 'r') : std::string(40, '.')) + "\n";
  TileMap map = FromBytes(MapBytes(source));
  fieldtest::RecordingSprites sprites;
  TextureAtlas atlases(&sprites);
  map.atlases = &atlases;
  MapObjectList objects;
  auto add = [&](int kind, float x, float y, const char* image) {
    objects.push_back(std::make_unique<MapObject>());
    objects.back()->kind = kind;
    objects.back()->x = x;
    objects.back()->y = y;
    objects.back()->image = image;
  };
  // A kind 2 object is drawn with the chest picture although its own image is empty; the kind -1
  // objects below use the image they carry.
  add(2, 10, 10, "");
  add(-1, 24, 17, "sign.png");  // on the end column and row: still drawn
  add(-1, 25, 10, "far.png");   // past the end column
  add(-1, 12, 12, "");          // a picture without a name

  struct Case {
    float cam[2];
    int drawLayer1;
    // The first column and row are the camera divided by 32, rounded down; the ends lie 21 columns
    // and 16 rows further, one tile more than a 640 x 480 screen holds. Camera 100, 50 gives 3, 1
    // and 24, 17. Camera 700 gives 21 and 42, lowered to 40.
    int firstColumn, firstRow, endColumn, endRow;
  } cases[] = {
      {{100, 50}, 1, 3, 1, 24, 17},
      {{31, 31}, 0, 0, 0, 21, 16},
      {{700, 500}, 1, 21, 15, 40, 30},  // lowered to the map's size
  };
  for (const Case& c : cases) {
    sprites.quads.clear();
    const int tint = static_cast<int>(0xFF804020u);
    map.Draw(c.cam, &objects, c.drawLayer1, &tint);
    const TileMap::Range r = map.VisibleRange(c.cam);
    EXPECT_EQ(r.firstColumn, c.firstColumn);
    EXPECT_EQ(r.firstRow, c.firstRow);
    EXPECT_EQ(r.endColumn, c.endColumn);
    EXPECT_EQ(r.endRow, c.endRow);
    const auto floors = sprites.Named("floor.png");
    // The end column and row are exclusive for tiles. The assertion also guards the floors[0]
    // reads below.
    ASSERT_EQ(floors.size(), static_cast<std::size_t>((c.endColumn - c.firstColumn) * (c.endRow - c.firstRow)));
    // The first quad is the top left cell in view, usually partly off the screen: 3 x 32 - 100 =
    // -4.
    EXPECT_EQ(floors[0]->corners[0].x, c.firstColumn * 32 - c.cam[0]);
    EXPECT_EQ(floors[0]->corners[0].y, c.firstRow * 32 - c.cam[1]);
    EXPECT_FLOAT_EQ(floors[0]->corners[0].z, ComputeSpriteDepth(6, 0, 0, 0));
    EXPECT_EQ(floors[0]->corners[0].colour, 0xFF804020u);
    const bool roofRow = c.firstRow <= 5 && 5 < c.endRow;
    const auto roofs = sprites.Named("roof.png");
    EXPECT_EQ(roofs.size(), c.drawLayer1 && roofRow ? static_cast<std::size_t>(c.endColumn - c.firstColumn) : 0u);
    if (!roofs.empty()) {
      EXPECT_FLOAT_EQ(roofs[0]->corners[0].z, ComputeSpriteDepth(2, 0, 0, 0));
      // The tint colours layer 0 only; the roof stays white.
      EXPECT_EQ(roofs[0]->corners[0].colour, 0xFFFFFFFFu);
    }
    const auto chests = sprites.Named("宝箱１.png");
    if (c.firstColumn <= 10 && 10 <= c.endColumn && c.firstRow <= 10 && 10 <= c.endRow) {
      ASSERT_EQ(chests.size(), 1u);
      EXPECT_FLOAT_EQ(chests[0]->corners[0].z, ComputeSpriteDepth(5, 0, 0, 0));
      EXPECT_EQ(chests[0]->corners[0].x, 320 - c.cam[0]);
    } else {
      EXPECT_TRUE(chests.empty());
    }
    // For objects the end column and row are inclusive, unlike for tiles. The sign at 24, 17 is
    // therefore drawn in the first case and again in the third, while the picture at 25, 10 falls
    // outside all three ranges.
    auto inRange = [&](int x, int y) {
      return c.firstColumn <= x && x <= c.endColumn && c.firstRow <= y && y <= c.endRow;
    };
    EXPECT_EQ(sprites.Named("sign.png").size(), inRange(24, 17) ? 1u : 0u);
    EXPECT_EQ(sprites.Named("far.png").size(), inRange(25, 10) ? 1u : 0u);
    EXPECT_TRUE(sprites.Named("").empty());
  }
  sprites.quads.clear();
  // Hiding the map hides its objects as well as its tiles.
  map.SetVisible(0);
  map.Draw(nullptr, &objects, 1, nullptr);
  EXPECT_TRUE(sprites.quads.empty());
}

}  // namespace
