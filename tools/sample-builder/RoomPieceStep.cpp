// Writes the demon-king world's room pieces: for each of the six world prefixes the fifteen pieces
// prefix + openings + ".scm", 20 x 15 cells, all from one rule. Closed sides are walls; an
// open side is open along its whole edge but its two corner cells, which stay walls so that a
// walker can never step off a corner through the closed side beside it; the inside is floor,
// so (10, 8) reaches every opening. Each prefix has a floor tile of its own.
#include <string>

#include "field/TileMap.h"
#include "tools/common/MapWriter.h"
#include "tools/sample-builder/SampleBuilder.h"

namespace {

constexpr int kWidth = 20, kHeight = 15;

struct Prefix {
  const char* prefix;
  const char* floor;
};
const Prefix kPrefixes[] = {{"黄城", "黄城床.png"}, {"城", "城床.png"}, {"神", "神床.png"},
                            {"ダ", "ダ床.png"},     {"草", "草床.png"}, {"町", "町床.png"}};
const char* const kOpenings[] = {"右",   "下",   "下右",   "下左",   "下左右",   "左",   "左右",  "上",
                                 "上右", "上下", "上下右", "上下左", "上下左右", "上左", "上左右"};

bool Has(const std::string& openings, const char* side) { return openings.find(side) != std::string::npos; }

TileMapContents Piece(const Prefix& p, const std::string& openings) {
  TileMapContents map;
  map.width = kWidth;
  map.height = kHeight;
  map.names[0] = {"", "壁.png", p.floor};
  map.names[1] = {""};
  const bool up = Has(openings, "上"), down = Has(openings, "下"), left = Has(openings, "左"),
             right = Has(openings, "右");
  map.cells.resize(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool corner = (x == 0 || x == kWidth - 1) && (y == 0 || y == kHeight - 1);
      bool open = x > 0 && x < kWidth - 1 && y > 0 && y < kHeight - 1;
      if (!corner) {
        if (y == 0 && up) open = true;
        if (y == kHeight - 1 && down) open = true;
        if (x == 0 && left) open = true;
        if (x == kWidth - 1 && right) open = true;
      }
      MapCell& cell = map.cells[static_cast<std::size_t>(y * kWidth + x)];
      cell.layer0 = open ? 2 : 1;
      cell.block = open ? 0 : 1;
    }
  }
  return map;
}

bool WriteRoomPieces(SampleBuild& build, std::string*) {
  for (const Prefix& p : kPrefixes)
    for (const char* openings : kOpenings)
      build.Add(std::string(p.prefix) + openings + ".scm", EncodeTileMap(Piece(p, openings)));
  return true;
}

const bool registered = RegisterSampleStep("31-room-pieces", WriteRoomPieces);

}  // namespace
