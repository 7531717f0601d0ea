/*
 * Packs PNG pictures onto shared texture pages and encodes the result as one LZSS-coded atlas.
 * CollectPictures decodes the sources, PackAtlas places them and encodes the filled pages as PNG,
 * EncodeAtlas turns sprites and pages into bytes, and WriteAtlas chains the last two and writes
 * the file. Sprite records refer to their page by file name, so the names PackAtlas gives to
 * sprites and to embedded pages have to match.
 */
#include "tools/common/AtlasWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "app/ByteOrder.h"
#include "app/LzssCodec.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

void PutU32(std::vector<char>& out, std::size_t at, std::uint32_t v) { WriteU32LE(out.data() + at, v); }

void PutF32(std::vector<char>& out, std::size_t at, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  PutU32(out, at, bits);
}

// Cuts the text to field - 1 bytes, so a 300-byte text in a field of 256 keeps 255. The ending
// zero is not written here: it comes from the buffer being zero-filled, so the target must still
// be untouched.
void PutText(std::vector<char>& out, std::size_t at, const std::string& text, std::size_t field) {
  std::memcpy(out.data() + at, text.data(), std::min(text.size(), field - 1));
}

int PowerOfTwoAtLeast(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// ".png" in any case: pictures from other systems often come as "NAME.PNG".
bool HasPngSuffix(const std::filesystem::path& path) {
  const std::string suffix = path.extension().string();
  return suffix.size() == 4 && suffix[0] == '.' && std::tolower(static_cast<unsigned char>(suffix[1])) == 'p' &&
         std::tolower(static_cast<unsigned char>(suffix[2])) == 'n' &&
         std::tolower(static_cast<unsigned char>(suffix[3])) == 'g';
}

// A picture's page index and top-left corner. The pointer leads into the caller's picture list,
// which has to outlive it.
struct Placed {
  const AtlasPicture* picture;
  int page, x, y;
};

}  // namespace

std::vector<char> EncodeAtlas(const std::vector<AtlasSprite>& sprites, const std::vector<AtlasEmbeddedFile>& files) {
  using namespace atlasformat;
  // Must equal what the loops below advance by, since the Put functions write into this buffer
  // without a bounds check. Each 8 is a list head: a 4-byte count and 4 bytes left at zero.
  std::size_t payloadSize = 8 + sprites.size() * AtlasSprite::kSize + 8;
  for (const AtlasEmbeddedFile& f : files) payloadSize += kFileHeaderSize + f.data.size();
  std::vector<char> payload(payloadSize, 0);
  PutU32(payload, 0, static_cast<std::uint32_t>(sprites.size()));
  std::size_t at = 8;
  for (const AtlasSprite& s : sprites) {
    PutText(payload, at, s.name, AtlasSprite::kNameSize);
    PutText(payload, at + 256, s.textureFile, AtlasSprite::kNameSize);
    PutF32(payload, at + 528, s.uLeft);
    PutF32(payload, at + 532, s.uRight);
    PutF32(payload, at + 536, s.vTop);
    PutF32(payload, at + 540, s.vBottom);
    PutU32(payload, at + 544, static_cast<std::uint32_t>(s.left));
    PutU32(payload, at + 548, static_cast<std::uint32_t>(s.top));
    PutU32(payload, at + 552, static_cast<std::uint32_t>(s.right));
    PutU32(payload, at + 556, static_cast<std::uint32_t>(s.bottom));
    at += AtlasSprite::kSize;
  }
  PutU32(payload, at, static_cast<std::uint32_t>(files.size()));
  at += 8;
  for (const AtlasEmbeddedFile& f : files) {
    PutU32(payload, at, static_cast<std::uint32_t>(f.data.size()));
    PutText(payload, at + 4, f.name, kFileNameSize);
    std::copy(f.data.begin(), f.data.end(), payload.begin() + static_cast<std::ptrdiff_t>(at + kFileHeaderSize));
    at += kFileHeaderSize + f.data.size();
  }

  LzssCodec codec;
  std::vector<unsigned char> coded = codec.Encode(payload.data(), payload.size());
  std::vector<char> out(kPayloadOffset, 0);
  PutU32(out, 0, kHeaderSize);
  const std::string ident = AtlasIdentification();
  std::memcpy(out.data() + kIdentOffset, ident.data(), ident.size());
  // The uncompressed size comes first, then the coded size; the payload is coded even when that
  // does not make it smaller.
  PutU32(out, kHeaderSize, static_cast<std::uint32_t>(payload.size()));
  PutU32(out, kHeaderSize + 4, static_cast<std::uint32_t>(coded.size()));
  out.insert(out.end(), coded.begin(), coded.end());
  return out;
}

// Places pictures on shelves, rows filled from left to right, taking the first page with room. A
// maxPage of 3000 gives a page limit of 2048.
bool PackAtlas(const std::vector<AtlasPicture>& pictures, const std::string& pagePrefix, int maxPage, AtlasLayout* out,
               std::string* error) {
  // Without the empty pixel, linear filtering at a sprite's edge could blend in its neighbour.
  constexpr int kGap = 1;
  // Pages are powers of two: the largest one not above maxPage.
  int pageLimit = 1;
  while (pageLimit <= maxPage / 2) pageLimit <<= 1;
  // Finds duplicate names and hands the pictures on in name order; the stable sort below keeps
  // that order among equal heights.
  std::map<std::string, const AtlasPicture*> byName;
  for (const AtlasPicture& p : pictures) {
    if (p.name.empty() || p.name.size() >= AtlasSprite::kNameSize) {
      *error = "unusable sprite name: " + platform::Cp932ForDisplay(p.name);
      return false;
    }
    if (p.image.width <= 0 || p.image.height <= 0) {
      *error = "empty picture: " + platform::Cp932ForDisplay(p.name);
      return false;
    }
    // A larger page would be one the GPU may refuse, leaving every sprite on it unseen.
    if (p.image.width > pageLimit || p.image.height > pageLimit) {
      *error = platform::Cp932ForDisplay(p.name) + " is " + std::to_string(p.image.width) + " x " +
               std::to_string(p.image.height) + " pixels, larger than the largest page (" + std::to_string(pageLimit) +
               " x " + std::to_string(pageLimit) + ")";
      return false;
    }
    if (!byName.emplace(p.name, &p).second) {
      *error = "two pictures named " + platform::Cp932ForDisplay(p.name);
      return false;
    }
  }
  // Tallest first (then by name) packs shelves tightly and keeps the order fixed.
  std::vector<const AtlasPicture*> order;
  for (auto& [name, p] : byName) order.push_back(p);
  std::stable_sort(order.begin(), order.end(),
                   [](const AtlasPicture* a, const AtlasPicture* b) { return a->image.height > b->image.height; });

  // The current shelf of a page: shelfX is the next free column, shelfY its top and shelfH its
  // height. Pictures come tallest first, so the first one on a shelf sets its height and later
  // ones fit under it.
  struct Page {
    int usedW = 0, usedH = 0;  // extent of what was placed
    int shelfX = 0, shelfY = 0, shelfH = 0;
  };
  std::vector<Page> pages;
  std::vector<Placed> placed;
  for (const AtlasPicture* p : order) {
    const int w = p->image.width, h = p->image.height;
    bool done = false;
    for (std::size_t i = 0; i < pages.size() && !done; ++i) {
      Page& page = pages[i];
      // With a limit of 512, pictures of 300 x 100 and 200 x 80 go to x 0 and 301, leaving shelfX
      // at 502. One of 60 x 60 would end at 562, so a new shelf starts at y 0 + 100 + 1 = 101.
      if (page.shelfX + w > pageLimit) {  // next shelf
        page.shelfY += page.shelfH + kGap;
        page.shelfX = 0;
        page.shelfH = 0;
      }
      if (page.shelfY + h > pageLimit) continue;
      placed.push_back({p, static_cast<int>(i), page.shelfX, page.shelfY});
      page.usedW = std::max(page.usedW, page.shelfX + w);
      page.usedH = std::max(page.usedH, page.shelfY + h);
      page.shelfX += w + kGap;
      page.shelfH = std::max(page.shelfH, h);
      done = true;
    }
    // An empty page takes whatever picture is left over, because its size was checked against the
    // limit above.
    if (!done) {
      pages.push_back(Page{});
      Page& page = pages.back();
      placed.push_back({p, static_cast<int>(pages.size()) - 1, 0, 0});
      page.usedW = w;
      page.usedH = h;
      page.shelfX = w + kGap;
      page.shelfH = h;
    }
  }

  std::vector<platform::RgbaImage> images;
  // Each side shrinks separately to what was used: an extent of 501 x 161 becomes a page of 512 x
  // 256.
  for (const Page& page : pages) images.emplace_back(PowerOfTwoAtLeast(page.usedW), PowerOfTwoAtLeast(page.usedH));
  out->sprites.clear();
  out->pages.clear();
  for (const Placed& pl : placed) {
    platform::RgbaImage& img = images[pl.page];
    const platform::RgbaImage& src = pl.picture->image;
    for (int y = 0; y < src.height; ++y)
      std::memcpy(img.At(pl.x, pl.y + y), src.At(0, y), static_cast<std::size_t>(src.width) * 4);
    char pageName[32];
    std::snprintf(pageName, sizeof pageName, "%02d.png", pl.page);
    AtlasSprite s;
    s.name = pl.picture->name;
    s.textureFile = pagePrefix + pageName;
    s.left = pl.x;
    s.top = pl.y;
    s.right = pl.x + src.width;
    s.bottom = pl.y + src.height;
    // The fractions are of the shrunk page, so its size must be final here. A right edge of 300 on
    // a 512-pixel page gives 0.5859375.
    s.uLeft = static_cast<float>(s.left) / static_cast<float>(img.width);
    s.uRight = static_cast<float>(s.right) / static_cast<float>(img.width);
    s.vTop = static_cast<float>(s.top) / static_cast<float>(img.height);
    s.vBottom = static_cast<float>(s.bottom) / static_cast<float>(img.height);
    out->sprites.push_back(s);
  }
  std::sort(out->sprites.begin(), out->sprites.end(),
            [](const AtlasSprite& a, const AtlasSprite& b) { return a.name < b.name; });
  for (std::size_t i = 0; i < images.size(); ++i) {
    auto png = platform::EncodePng(images[i], error);
    if (!png) return false;
    // Built as for the sprites above, from the prefix and at least two digits, so page 0 ends in
    // 00.png in both places.
    char pageName[32];
    std::snprintf(pageName, sizeof pageName, "%02zu.png", i);
    out->pages.push_back({pagePrefix + pageName, std::move(*png)});
  }
  return true;
}

bool WriteAtlas(const std::string& path, const std::vector<AtlasPicture>& pictures, const std::string& pagePrefix,
                std::string* error, int maxPage) {
  AtlasLayout layout;
  if (!PackAtlas(pictures, pagePrefix, maxPage, &layout, error)) return false;
  const std::vector<char> bytes = EncodeAtlas(layout.sprites, layout.pages);
  if (!platform::WriteFileAtomic(path, bytes.data(), bytes.size())) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

// Takes a folder, searched with its sub-folders for PNG files, or a text file listing one picture
// per line. Results are appended to *out.
bool CollectPictures(const std::string& source, std::vector<AtlasPicture>* out, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> paths;
  if (fs::is_directory(source, ec)) {
    for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_regular_file(ec) && HasPngSuffix(it->path())) paths.push_back(it->path());
    }
    if (ec) {
      *error = "cannot read folder " + source + ": " + ec.message();
      return false;
    }
  } else {
    std::string why;
    const auto bytes = platform::ReadWholeFile(source, &why);
    if (!bytes) {
      *error = "cannot read " + source + ": " + why;
      return false;
    }
    // Relative paths in the list count from the list's own folder, not from the working folder.
    const fs::path base = fs::path(source).parent_path();
    std::istringstream list(std::string(bytes->begin(), bytes->end()));
    std::string line;
    while (std::getline(list, line)) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      fs::path p(line);
      paths.push_back(p.is_absolute() ? p : base / p);
    }
  }
  // Folder iteration has no fixed order, so sorting keeps the result repeatable.
  std::sort(paths.begin(), paths.end());
  for (const fs::path& p : paths) {
    std::string why;
    auto data = platform::ReadWholeFile(p.string(), &why);
    if (!data) {
      *error = "cannot read " + p.string() + ": " + why;
      return false;
    }
    auto image = platform::DecodePng(data->data(), data->size(), &why);
    if (!image) {
      *error = p.string() + ": " + why;
      return false;
    }
    // The folder is dropped and the extension kept. Equal names from two folders pass here;
    // PackAtlas refuses them.
    auto name = platform::Utf8ToCp932(p.filename().string());
    if (!name) {
      *error = "file name has no CP932 form: " + p.string();
      return false;
    }
    out->push_back({*name, std::move(*image)});
  }
  return true;
}
