// Writes texture atlas files in the layout media/AtlasFile reads: pictures are packed into
// power-of-two pages, each page is embedded as a PNG file, and the payload is LZSS-coded.
#pragma once

#include <string>
#include <vector>

#include "media/AtlasFile.h"
#include "platform/PngImage.h"

struct AtlasPicture {
  std::string name;  // CP932 sprite name, e.g. "剣.png"
  platform::RgbaImage image;
};

struct AtlasEmbeddedFile {
  std::string name;  // CP932
  std::vector<char> data;
};

// The file image of an atlas with exactly these records and embedded files (no checks
// beyond the field sizes). The identification carries AtlasIdentification().
std::vector<char> EncodeAtlas(const std::vector<AtlasSprite>& sprites, const std::vector<AtlasEmbeddedFile>& files);

struct AtlasLayout {
  std::vector<AtlasSprite> sprites;      // in name order
  std::vector<AtlasEmbeddedFile> pages;  // PNG files "<prefix>NN.png"
};

// Packs the pictures into pages no larger than the largest power of two not above maxPage.
// Each page is the smallest power of two that holds what was put on it. Sprites are
// separated by a transparent pixel. Deterministic: the same pictures give the same layout
// and bytes. False on a duplicate or unusable name and on a picture larger than a page.
bool PackAtlas(const std::vector<AtlasPicture>& pictures, const std::string& pagePrefix, int maxPage, AtlasLayout* out,
               std::string* error);

// PackAtlas + EncodeAtlas + an atomic write of the file.
bool WriteAtlas(const std::string& path, const std::vector<AtlasPicture>& pictures, const std::string& pagePrefix,
                std::string* error, int maxPage = 1024);

// Reads the pictures named by source: a folder (every .png below it, the suffix in any
// case, by bare name) or a text file listing one PNG path per line (relative to the list's
// folder; blank lines and lines starting with "#" are skipped). Names are the bare file
// names in CP932.
bool CollectPictures(const std::string& source, std::vector<AtlasPicture>* out, std::string* error);
