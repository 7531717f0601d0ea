// Texture atlases: the identification, the LZSS payload, the sprite records and the embedded
// image files, then the first-use texture step and the size of every sprite.
#include <vector>

#include "media/AtlasFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::SetUpOnce();
  const std::vector<char> bytes(data, data + size);
  AtlasFile atlas;
  if (!atlas.Parse(bytes, "fuzz.utx")) return 0;
  std::size_t made = 0;
  const AtlasFile::TextureMaker make = [&made](const std::string&, ByteBuffer image) { made += image.size(); };
  int visited = 0;
  for (const auto& [name, sprite] : atlas.Sprites()) {
    if (++visited > 256) break;
    float width = 0, height = 0;
    atlas.GetSpriteSize(name, make, &width, &height);
    atlas.EnsureTexture(sprite.textureFile, make);
  }
  for (const auto& [name, embedded] : atlas.EmbeddedFiles()) atlas.FindEmbedded(name);
  atlas.FindSprite("absent.png");
  return 0;
}
