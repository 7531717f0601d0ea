// Generates the pictures of the sample data set from sample/generated/pictures.txt and packs
// them into the atlases "qarn.utx" and "mapdata.utx", written beside the archive; a picture
// whose ATLAS is "qarn.dat" goes into the archive as a PNG file of its own.
//
// A line of the list: ATLAS NAME WIDTHxHEIGHT KIND COLOUR [LABEL]
//   NAME may hold one numeric range "{01..80}" (the width of the first bound pads);
//   KIND is fill, panel, rally (the demon kings' record table), frame, text, disc, tile, gradient or sheet (a 72 x 128
//   walking sheet of 3 frames x 4 facings); COLOUR is RRGGBB or RRGGBBAA; LABEL is the text printed on the picture: the
//   rest of the line, "-" for none, the name without ".png" when absent.
// Every monster of tables/monster.xml gets its picture 名前 + ".png" too, drawn as a creature
// whose size the battle reads as the monster's chip size.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/PngImage.h"
#include "platform/Text.h"
#include "staging/DemonKingTable.h"
#include "tools/common/AtlasWriter.h"
#include "tools/common/PictureMaker.h"
#include "tools/sample-builder/SampleBuilder.h"

namespace {

using picturemaker::Colour;

// The ATLAS column naming the archive itself.
constexpr const char* kArchive = "qarn.dat";

struct Entry {
  std::string atlas, name, kind, label;
  int width = 0, height = 0;
  Colour colour;
  int index = -1;  // position within a range, for varied colours
};

Colour HueColour(int index) {
  const float h = static_cast<float>((index * 47) % 360) / 60.0f;
  const float x = 1 - std::fabs(std::fmod(h, 2.0f) - 1);
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0:
      r = 1, g = x;
      break;
    case 1:
      r = x, g = 1;
      break;
    case 2:
      g = 1, b = x;
      break;
    case 3:
      g = x, b = 1;
      break;
    case 4:
      r = x, b = 1;
      break;
    default:
      r = 1, b = x;
      break;
  }
  auto c = [](float v) { return static_cast<std::uint8_t>(60 + v * 170); };
  return {c(r), c(g), c(b), 255};
}

void DrawSheet(platform::RgbaImage& img, Colour clothes) {
  const Colour skin{240, 200, 160, 255}, hair = picturemaker::Darker(clothes, 60), eye{20, 20, 20, 255};
  for (int facing = 0; facing < 4; ++facing)
    for (int frame = 0; frame < 3; ++frame) {
      const int x0 = frame * 24, y0 = facing * 32;
      const int step = frame == 1 ? 0 : (frame == 0 ? -2 : 2);
      picturemaker::FillRect(img, x0 + 8 + step, y0 + 24, x0 + 11 + step, y0 + 31, picturemaker::Darker(clothes, 40));
      picturemaker::FillRect(img, x0 + 13 - step, y0 + 24, x0 + 16 - step, y0 + 31, picturemaker::Darker(clothes, 40));
      picturemaker::FillRect(img, x0 + 6, y0 + 14, x0 + 18, y0 + 25, clothes);
      picturemaker::FillDisc(img, x0 + 12, y0 + 9, 6.5f, facing == 0 ? hair : skin);
      picturemaker::FillRect(img, x0 + 6, y0 + 2, x0 + 18, y0 + 5, hair);
      // Eyes show the facing: none from behind, one to the side, two from the front.
      if (facing == 1) picturemaker::FillRect(img, x0 + 15, y0 + 8, x0 + 17, y0 + 10, eye);
      if (facing == 3) picturemaker::FillRect(img, x0 + 7, y0 + 8, x0 + 9, y0 + 10, eye);
      if (facing == 2) {
        picturemaker::FillRect(img, x0 + 9, y0 + 8, x0 + 11, y0 + 10, eye);
        picturemaker::FillRect(img, x0 + 13, y0 + 8, x0 + 15, y0 + 10, eye);
      }
    }
}

bool Draw(const Entry& e, platform::RgbaImage* out, std::string* error) {
  platform::RgbaImage img(e.width, e.height);
  const Colour c = e.index >= 0 && e.kind == "sheet" ? HueColour(e.index) : e.colour;
  const Colour white{255, 255, 255, 255}, black{0, 0, 0, 255};
  const Colour ink = (c.r * 3 + c.g * 6 + c.b) / 10 > 150 ? black : white;
  const int w = e.width, h = e.height;
  const int inset = std::max(2, std::min(w, h) / 16);
  const int labelHeight = std::max(8, std::min(h - 2 * inset, 48));
  bool label = !e.label.empty();
  if (e.kind == "fill") {
    picturemaker::FillRect(img, 0, 0, w, h, c);
  } else if (e.kind == "panel") {
    picturemaker::FillRect(img, 0, 0, w, h, c);
    picturemaker::FrameRect(img, 0, 0, w, h, inset, picturemaker::Darker(c, 45));
  } else if (e.kind.rfind("door-", 0) == 0 && e.kind.size() == 7) {
    // A door panel: its inner 80 x 50 corner stays on screen while the door is open, so it is
    // see-through but for a bracket along the screen's corner edges.
    picturemaker::FillRect(img, 0, 0, w, h, c);
    picturemaker::FrameRect(img, 0, 0, w, h, inset, picturemaker::Darker(c, 45));
    const bool top = e.kind[5] == 't', left = e.kind[6] == 'l';
    const int cx = left ? w - 80 : 0, cy = top ? h - 50 : 0;
    picturemaker::FillRect(img, cx, cy, cx + 80, cy + 50, Colour{0, 0, 0, 0});
    const Colour bracket{230, 200, 120, 255};
    const int bx = left ? cx : cx + 80 - 3, by = top ? cy : cy + 50 - 3;
    picturemaker::FillRect(img, bx, cy, bx + 3, cy + 50, bracket);
    picturemaker::FillRect(img, cx, by, cx + 80, by + 3, bracket);
  } else if (e.kind == "rally") {
    // The record table, drawn at the screen's centre in front of its highlight boxes and the
    // completion pictures: a frame, see-through inside, with each demon king's name on its slot.
    picturemaker::FrameRect(img, 0, 0, w, h, inset, c);
    const int left = (640 - w) / 2, top = (480 - h) / 2;
    for (int i = 0; i < demonking::kCount; ++i) {
      const int x = static_cast<int>(demonking::kSlots[i].x) - left, y = static_cast<int>(demonking::kSlots[i].y) - top;
      const auto name = platform::Cp932ToUtf8(demonking::kTable[i].name);
      if (!name || !picturemaker::DrawLabel(img, *name, x + 2, y + 2, x + 86, y + 22, 18, white, {0, 0, 0, 200})) {
        *error = "no font for labels";
        return false;
      }
    }
    label = false;
  } else if (e.kind == "frame") {
    picturemaker::FrameRect(img, 0, 0, w, h, inset, c);
  } else if (e.kind == "text") {
    if (!picturemaker::DrawLabel(img, e.label, 0, 0, w, h, h, c, {0, 0, 0, 255})) {
      *error = "no font for labels";
      return false;
    }
    label = false;
  } else if (e.kind == "disc") {
    picturemaker::FillDisc(img, w / 2.0f, h / 2.0f, std::min(w, h) / 2.0f - 0.5f, c);
  } else if (e.kind == "tile") {
    picturemaker::FillRect(img, 0, 0, w, h, c);
    for (int y = 0; y < h; y += 8)
      for (int x = (y / 8) % 2 * 8; x < w; x += 16)
        picturemaker::FillRect(img, x, y, x + 8, y + 8, picturemaker::Darker(c, 12));
    label = false;
  } else if (e.kind == "gradient") {
    picturemaker::Gradient(img, c, picturemaker::Darker(c, 70));
  } else if (e.kind == "sheet") {
    DrawSheet(img, c);
    label = false;
  } else if (e.kind == "cells") {
    // Square cells four to a row, numbered from 1, so a screenshot tells the frame shown.
    const int side = std::max(1, w / 4);
    for (int y = 0, n = 1; y + side <= h; y += side)
      for (int x = 0; x + side <= w; x += side, ++n) {
        const Colour cell = n % 2 ? c : picturemaker::Darker(c, 40);
        picturemaker::FillRect(img, x, y, x + side, y + side, cell);
        picturemaker::FrameRect(img, x, y, x + side, y + side, inset, picturemaker::Darker(c, 70));
        if (!picturemaker::DrawLabel(img, std::to_string(n), x + inset, y + inset, x + side - inset, y + side - inset,
                                     side / 2, white, black)) {
          *error = "no font for labels";
          return false;
        }
      }
    label = false;
  } else {
    *error = "unknown kind " + e.kind;
    return false;
  }
  if (label && !picturemaker::DrawLabel(img, e.label, inset, inset, w - inset, h - inset, labelHeight, ink,
                                        ink.r ? Colour{0, 0, 0, 160} : Colour{255, 255, 255, 160})) {
    *error = "no font for labels";
    return false;
  }
  *out = std::move(img);
  return true;
}

// Splits "pre{01..80}post" into its names; a name without braces is itself.
bool Expand(const std::string& name, std::vector<std::pair<std::string, int>>* out) {
  const auto open = name.find('{'), dots = name.find(".."), close = name.find('}');
  if (open == std::string::npos) {
    out->push_back({name, -1});
    return true;
  }
  if (dots == std::string::npos || close == std::string::npos || !(open < dots && dots < close)) return false;
  const std::string a = name.substr(open + 1, dots - open - 1), b = name.substr(dots + 2, close - dots - 2);
  const int from = std::atoi(a.c_str()), to = std::atoi(b.c_str());
  if (a.empty() || b.empty() || to < from || to - from > 1000) return false;
  for (int i = from; i <= to; ++i) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(a.size()), i);
    out->push_back({name.substr(0, open) + digits + name.substr(close + 1), i - from});
  }
  return true;
}

// A creature: a body in a colour of its ID, a lighter belly, two eyes with pupils and feet.
void DrawMonster(platform::RgbaImage& img, int id) {
  const int w = img.width, h = img.height;
  const Colour body = HueColour(id * 7 + 3);
  auto lighter = [](std::uint8_t v) { return static_cast<std::uint8_t>(v + (255 - v) / 2); };
  const Colour belly{lighter(body.r), lighter(body.g), lighter(body.b), 255};
  const Colour white{255, 255, 255, 255}, pupil{20, 20, 30, 255}, feet = picturemaker::Darker(body, 40);
  picturemaker::FillRect(img, w / 4, h * 7 / 8, w * 3 / 8, h, feet);
  picturemaker::FillRect(img, w * 5 / 8, h * 7 / 8, w * 3 / 4, h, feet);
  picturemaker::FillDisc(img, w / 2.0f, h * 0.52f, std::min(w, h) * 0.45f, body);
  picturemaker::FillDisc(img, w / 2.0f, h * 0.64f, std::min(w, h) * 0.25f, belly);
  for (const float ex : {0.35f, 0.65f}) {
    picturemaker::FillDisc(img, w * ex, h * 0.38f, std::min(w, h) * 0.11f, white);
    picturemaker::FillDisc(img, w * ex + 1, h * 0.39f, std::min(w, h) * 0.05f, pupil);
  }
}

// The monsters' IDs and names, read from the lines of the monster table (one element a line).
std::vector<std::pair<int, std::string>> MonsterNames(const std::string& tablePath) {
  std::vector<std::pair<int, std::string>> out;
  std::ifstream in(tablePath);
  std::string line;
  auto value = [&](const std::string& key) -> std::string {  // key in UTF-8
    const auto at = line.find(" " + key + "=\"");
    if (at == std::string::npos) return std::string();
    const auto from = at + key.size() + 3, to = line.find('"', from);
    return to == std::string::npos ? std::string() : line.substr(from, to - from);
  };
  while (std::getline(in, line)) {
    // The table is read as written, in UTF-8, while this file's literals are CP932.
    const std::string id = value("ID"), name = value(reinterpret_cast<const char*>(u8"名前"));
    if (!id.empty() && !name.empty()) out.emplace_back(std::atoi(id.c_str()), name);
  }
  return out;
}

// Ordinary monsters 64 px, floor and named bosses 96, star enemies 48, demon kings 128.
int MonsterSize(int id) {
  if (id >= 1000) return 128;
  if (id >= 900) return 48;
  if (id >= 118) return 96;
  return 64;
}

bool AddMonsterPictures(const SampleBuild& build, std::map<std::string, std::vector<AtlasPicture>>& atlases,
                        std::string* error) {
  std::vector<AtlasPicture>& pictures = atlases["qarn.utx"];
  for (const auto& [id, name] : MonsterNames(build.sourceDir + "/tables/monster.xml")) {
    auto cp932 = platform::Utf8ToCp932(name + ".png");
    if (!cp932) {
      *error = "monster name has no CP932 form: " + name;
      return false;
    }
    // A picture the list draws already is kept as the list has it.
    if (std::any_of(pictures.begin(), pictures.end(), [&](const AtlasPicture& p) { return p.name == *cp932; }))
      continue;
    const int size = MonsterSize(id);
    platform::RgbaImage img(size, size);
    DrawMonster(img, id);
    // The demon kings fly past as encounter notices: their names tell them apart there.
    if (size == 128 && !picturemaker::DrawLabel(img, name, 0, size * 3 / 4, size, size, 20, Colour{255, 255, 255, 255},
                                                Colour{0, 0, 0, 255})) {
      *error = "no font for labels";
      return false;
    }
    pictures.push_back({*cp932, std::move(img)});
  }
  return true;
}

bool MakePictures(SampleBuild& build, std::string* error) {
  const std::string listPath = build.sourceDir + "/generated/pictures.txt";
  std::ifstream list(listPath);
  if (!list) return true;  // nothing to generate
  std::map<std::string, std::vector<AtlasPicture>> atlases;
  std::string line;
  int lineNo = 0;
  while (std::getline(list, line)) {
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    Entry e;
    std::string size, colour;
    in >> e.atlas >> e.name >> size >> e.kind >> colour;
    std::string label;
    std::getline(in >> std::ws, label);
    const auto where = [&] { return listPath + ":" + std::to_string(lineNo) + ": "; };
    if (std::sscanf(size.c_str(), "%dx%d", &e.width, &e.height) != 2 || e.width <= 0 || e.height <= 0 ||
        e.width > 4096 || e.height > 4096) {
      *error = where() + "bad size " + size;
      return false;
    }
    if (!picturemaker::ParseColour(colour, &e.colour)) {
      *error = where() + "bad colour " + colour;
      return false;
    }
    std::vector<std::pair<std::string, int>> names;
    if (!Expand(e.name, &names)) {
      *error = where() + "bad name range " + e.name;
      return false;
    }
    for (const auto& [name, index] : names) {
      Entry one = e;
      one.name = name;
      one.index = index;
      one.label = label == "-" ? std::string() : label.empty() ? name.substr(0, name.rfind(".png")) : label;
      platform::RgbaImage img;
      if (!Draw(one, &img, error)) {
        *error = where() + *error;
        return false;
      }
      auto cp932 = platform::Utf8ToCp932(name);
      if (!cp932) {
        *error = where() + "name has no CP932 form: " + name;
        return false;
      }
      if (one.atlas == kArchive) {
        // A picture of its own in the archive: what the game draws as a whole texture (the
        // scrolling backgrounds wrap it) rather than as an atlas sprite.
        auto png = platform::EncodePng(img, error);
        if (!png) {
          *error = where() + *error;
          return false;
        }
        build.Add(*cp932, std::move(*png));
        continue;
      }
      atlases[one.atlas].push_back({*cp932, std::move(img)});
    }
  }
  if (!AddMonsterPictures(build, atlases, error)) return false;
  for (auto& [atlasName, pictures] : atlases) {
    AtlasLayout layout;
    const std::string stem = atlasName.substr(0, atlasName.rfind('.'));
    if (!PackAtlas(pictures, stem + "_page", 1024, &layout, error)) return false;
    const std::vector<char> bytes = EncodeAtlas(layout.sprites, layout.pages);
    build.looseFiles[atlasName] = bytes;
  }
  return true;
}

const bool registered = RegisterSampleStep("20-pictures", MakePictures);

}  // namespace
