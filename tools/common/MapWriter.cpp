/*
 * Converts tile maps between line-based text, TileMapContents in memory and a binary image.
 * Parsing numbers the sprite names of each layer in order of first appearance, and cells hold
 * those numbers, with 0 for no sprite. Encoding places the cells and two name tables at offsets
 * derived from the mapfile constants. Going back to text rebuilds the legend from the cells, so
 * unused names and the earlier choice of characters are lost. A character must be defined above
 * the first row that uses it.
 */
#include "tools/common/MapWriter.h"

#include <cstring>
#include <map>
#include <sstream>
#include <tuple>

#include "app/ByteOrder.h"
#include "platform/Text.h"

namespace {

struct LegendEntry {
  std::int32_t layer0 = 0, layer1 = 0, block = 0;
};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Takes one to four decimal digits, so signs are refused, std::stoi cannot throw and the result is
// at most 9999. "0" passes here, which is why the caller also tests for at least 1.
bool ReadCount(const std::string& word, std::int32_t* out) {
  if (word.empty() || word.size() > 4) return false;
  for (char ch : word)
    if (ch < '0' || ch > '9') return false;
  *out = std::stoi(word);
  return true;
}

// Legend characters for map-text, in the order they are handed out.
constexpr char kLegendCharacters[] =
    ".#~,:;=+*%@&$abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?^<>()[]{}/|_'\"`";

}  // namespace

bool ParseMapSource(const std::string& utf8, TileMapContents* out, std::string* error) {
  TileMapContents map;
  // An empty name takes slot 0 of both tables, so the first real name gets index 1 and a cell
  // value of 0 can stand for "-".
  map.names[0].assign(1, std::string());
  map.names[1].assign(1, std::string());
  std::map<std::string, std::int32_t> indexOf[2];
  std::map<char, LegendEntry> legend;
  bool sized = false;
  std::int32_t rows = 0;
  std::istringstream in(utf8);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& problem) {
    *error = "line " + std::to_string(number) + ": " + problem;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> w = Words(line);
    // Only the first word marks a comment, so "tile # wall.png - block" can still define '#'
    // itself.
    if (w.empty() || w[0][0] == '#') continue;
    if (w[0] == "size") {
      if (sized) return fail("a second size line");
      if (w.size() != 3 || !ReadCount(w[1], &map.width) || !ReadCount(w[2], &map.height) || map.width < 1 ||
          map.height < 1) {
        return fail("size needs two counts from 1 to 9999: size W H");
      }
      sized = true;
      map.cells.resize(static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height));
    } else if (w[0] == "tile") {
      // The size test counts bytes, so a non-ASCII character, which takes several in UTF-8, is
      // refused. Rows rely on this: one byte of a row is one cell.
      if (w.size() != 5 || w[1].size() != 1) return fail("tile needs C LAYER0 LAYER1 walk|block, C one character");
      if (legend.count(w[1][0])) return fail("the character '" + w[1] + "' is given twice");
      LegendEntry e;
      for (int l = 0; l < 2; ++l) {
        const std::string& name = w[2 + l];
        if (name == "-") continue;
        const auto cp932 = platform::Utf8ToCp932(name);
        if (!cp932) return fail("the name '" + name + "' has no CP932 form");
        // Equality is refused too, which leaves room for the zero byte that ends a name in the
        // table.
        if (cp932->size() >= TileMapContents::kNameBytes) return fail("the name '" + name + "' is too long");
        auto it = indexOf[l].find(*cp932);
        if (it == indexOf[l].end()) {
          // The empty slot 0 counts towards kNameCount, so one name fewer than that fits on a
          // layer.
          if (map.names[l].size() >= static_cast<std::size_t>(TileMapContents::kNameCount)) {
            return fail("more than 511 names on layer " + std::to_string(l));
          }
          it = indexOf[l].emplace(*cp932, static_cast<std::int32_t>(map.names[l].size())).first;
          map.names[l].push_back(*cp932);
        }
        (l == 0 ? e.layer0 : e.layer1) = it->second;
      }
      if (w[4] == "walk") {
        e.block = 0;
      } else if (w[4] == "block") {
        e.block = 1;
      } else {
        return fail("the last word of a tile is walk or block, not '" + w[4] + "'");
      }
      legend[w[1][0]] = e;
    } else if (w[0] == "row") {
      if (!sized) return fail("a row before the size line");
      if (w.size() != 2) return fail("a row is one word of legend characters");
      if (rows >= map.height) return fail("more than " + std::to_string(map.height) + " rows");
      if (w[1].size() != static_cast<std::size_t>(map.width)) {
        return fail("the row has " + std::to_string(w[1].size()) + " cells, the map is " + std::to_string(map.width) +
                    " wide");
      }
      for (std::int32_t x = 0; x < map.width; ++x) {
        auto it = legend.find(w[1][static_cast<std::size_t>(x)]);
        if (it == legend.end()) return fail(std::string("the character '") + w[1][x] + "' is not in the legend");
        MapCell& c = map.cells[static_cast<std::size_t>(rows) * static_cast<std::size_t>(map.width) + x];
        c.layer0 = it->second.layer0;
        c.layer1 = it->second.layer1;
        c.block = it->second.block;
      }
      ++rows;
    } else {
      return fail("unknown statement '" + w[0] + "'");
    }
  }
  if (!sized) return fail("no size line");
  if (rows != map.height) return fail(std::to_string(rows) + " rows, the size says " + std::to_string(map.height));
  // Padding waits until here because the table's size served as the next free index during
  // parsing.
  map.names[0].resize(TileMapContents::kNameCount);
  map.names[1].resize(TileMapContents::kNameCount);
  *out = std::move(map);
  return true;
}

std::vector<char> EncodeTileMap(const TileMapContents& map) {
  const std::size_t count = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
  // The zero fill supplies the gaps between the parts, the unused name slots and the bytes after
  // each name. kFixedBytes has to cover everything except the 12 bytes per cell.
  std::vector<char> out(mapfile::kFixedBytes + 12 * count, 0);
  std::memcpy(out.data(), mapfile::kHeader, mapfile::kHeaderText);
  WriteU32LE(out.data() + mapfile::kSizeOffset, static_cast<std::uint32_t>(map.width));
  WriteU32LE(out.data() + mapfile::kSizeOffset + 4, static_cast<std::uint32_t>(map.height));
  for (std::size_t i = 0; i < count && i < map.cells.size(); ++i) {
    char* at = out.data() + mapfile::kCellsOffset + 12 * i;
    WriteU32LE(at, static_cast<std::uint32_t>(map.cells[i].layer0));
    WriteU32LE(at + 4, static_cast<std::uint32_t>(map.cells[i].layer1));
    WriteU32LE(at + 8, static_cast<std::uint32_t>(map.cells[i].block));
  }
  // The first table starts 8 bytes after the last cell, the second 4 bytes after the first one
  // ends. In a 3 by 2 map the cells take 72 bytes, so the first table is at kCellsOffset + 80.
  const std::size_t tables[2] = {mapfile::kCellsOffset + 12 * count + 8,
                                 mapfile::kCellsOffset + 12 * count + 8 + mapfile::kNameTableBytes + 4};
  for (int l = 0; l < 2; ++l) {
    for (std::size_t n = 1; n < map.names[l].size() && n < TileMapContents::kNameCount; ++n) {
      const std::string& name = map.names[l][n];
      std::memcpy(out.data() + tables[l] + n * TileMapContents::kNameBytes, name.data(),
                  std::min(name.size(), TileMapContents::kNameBytes - 1));
    }
  }
  return out;
}

bool MapToSource(const TileMapContents& map, std::string* utf8, std::string* error) {
  // Keyed by names rather than indexes, so two indexes with the same name share a character, as do
  // 0 and an out-of-range index.
  std::map<std::tuple<std::string, std::string, bool>, char> charOf;
  std::string legend, rows;
  auto nameOf = [&](int layer, std::int32_t index, std::string* name) {
    if (index <= 0 || static_cast<std::size_t>(index) >= map.names[layer].size() || map.names[layer][index].empty()) {
      *name = "-";
      return true;
    }
    const auto text = platform::Cp932ToUtf8(map.names[layer][index]);
    // White space inside a name would split it into two words when the text is parsed again.
    if (!text || text->empty() || text->find_first_of(" \t\r\n") != std::string::npos) {
      *error = "layer " + std::to_string(layer) + " name " + std::to_string(index) + " cannot be written as text";
      return false;
    }
    *name = *text;
    return true;
  };
  std::size_t next = 0;
  for (std::int32_t y = 0; y < map.height; ++y) {
    rows += "row ";
    for (std::int32_t x = 0; x < map.width; ++x) {
      const MapCell& c = map.cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(map.width) + x];
      std::string n0, n1;
      if (!nameOf(0, c.layer0, &n0) || !nameOf(1, c.layer1, &n1)) return false;
      const auto key = std::make_tuple(n0, n1, c.block != 0);
      auto it = charOf.find(key);
      if (it == charOf.end()) {
        // sizeof counts the closing zero byte: with three characters it would be 4, and a fourth
        // kind of cell, at next == 3, is refused.
        if (next + 1 >= sizeof kLegendCharacters) {
          *error = "more kinds of cell than " + std::to_string(sizeof kLegendCharacters - 1) + " legend characters";
          return false;
        }
        const char ch = kLegendCharacters[next++];
        it = charOf.emplace(key, ch).first;
        // Legend lines gather apart from the rows because new kinds turn up during the walk but
        // must stand above the rows in the text.
        legend += std::string("tile ") + ch + " " + n0 + " " + n1 + (c.block ? " block\n" : " walk\n");
      }
      rows += it->second;
    }
    rows += "\n";
  }
  *utf8 = "size " + std::to_string(map.width) + " " + std::to_string(map.height) + "\n" + legend + rows;
  return true;
}
