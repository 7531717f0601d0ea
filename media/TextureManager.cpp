#include "media/TextureManager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/Archive.h"
#include "app/ByteOrder.h"
#include "app/MissingNames.h"
#include "media/Graphics.h"
#include "platform/Debug.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace {

// The one instance, owned here: made on first use, deleted by DestroyInstance only (no
// exit-time destructor runs after the platform has gone).
TextureManager* g_textures = nullptr;

platform::GpuDevice* Device() { return Graphics::Instance()->Device(); }

// Whether a picture of w x h in a texture of tw x th fits the GPU; says which picture does
// not. A refused picture is left absent, so it draws nothing rather than a blank quad.
bool FitsGpu(const platform::GpuDevice& device, const std::string& name, int w, int h, int tw, int th) {
  if (!device.IsReady()) return false;     // nothing is made without a GPU; nothing to say either
  constexpr int kLargestPadded = 1 << 13;  // NextPowerOfTwo goes no higher
  const int limit = std::min(device.MaxTextureSize(), kLargestPadded);
  if (tw >= w && th >= h && tw <= limit && th <= limit) return true;
  platform::DebugPrintf(
      "texture: %s is %d x %d pixels, more than the largest texture the GPU takes (%d x %d); not drawn\n", name.c_str(),
      w, h, limit, limit);
  return false;
}

std::uint32_t Be32(const unsigned char* p) { return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

}  // namespace

int NextPowerOfTwo(int n) {
  for (int i = 0; i <= 13; ++i) {
    if ((1 << i) >= n) return 1 << i;
  }
  return 1 << 13;
}

std::string BareFileName(const std::string& name) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (platform::IsCp932LeadByte(c)) {
      ++i;  // a trail byte may be 0x5C
      continue;
    }
    if (c == '\\' || c == '/' || c == ':') cut = i + 1;
  }
  return name.substr(cut);
}

TextureManager* TextureManager::Instance() {
  if (!g_textures) g_textures = new TextureManager();
  return g_textures;
}

void TextureManager::DestroyInstance() {
  delete g_textures;
  g_textures = nullptr;
}

TextureManager::~TextureManager() {
  platform::GpuDevice* device = Device();
  if (device) {
    for (auto& [name, entry] : entries_) device->DeleteTexture(entry.texture);
  }
}

TextureEntry* TextureManager::Find(const std::string& name) {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

int TextureManager::CreateTexture(std::string name, int width, int height, int extra) {
  platform::GpuDevice* device = Device();
  if (!device) return 0;
  if (TextureEntry* e = Find(name)) {
    ++e->referenceCount;
    return 1;
  }
  misses_.erase(name);
  TextureEntry& e = entries_[name];
  e.name = name;
  e.fileName = name;
  e.referenceCount = 1;
  e.imageWidth = e.textureWidth = width;
  e.imageHeight = e.textureHeight = height;
  e.texture = device->CreateTexture(width, height, nullptr);
  if (!e.texture) {
    e.textureWidth = NextPowerOfTwo(width);
    e.textureHeight = NextPowerOfTwo(height);
    e.texture = device->CreateTexture(e.textureWidth, e.textureHeight, nullptr);
    if (!e.texture) {
      FitsGpu(*device, name, width, height, e.textureWidth, e.textureHeight);
      return 0;
    }
  }
  e.extra = extra;
  return 1;
}

int TextureManager::CreateFromMemory(std::string name, ByteBuffer bytes) {
  if (Find(name)) return 1;
  if (!Device() || !bytes.data()) return 0;
  TextureEntry entry;
  entry.name = name;
  entry.fileName = name;
  entry.source = std::move(bytes);
  if (!MakePicture(entry)) return 0;
  misses_.erase(name);
  entries_[name] = std::move(entry);
  KeepWithinBudget();
  return 1;
}

bool TextureManager::MakePicture(TextureEntry& e) {
  platform::GpuDevice* device = Device();
  const char* data = e.source.data();
  const std::size_t size = e.source.size();
  if (!device || !data) return false;
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  if (!platform::DecodeImage(data, size, &w, &h, &rgba)) return false;
  // The image sits in the top-left corner of a power-of-two texture, unscaled.
  int tw = NextPowerOfTwo(w), th = NextPowerOfTwo(h);
  if (!FitsGpu(*device, e.name, w, h, tw, th)) return false;
  std::vector<std::uint8_t> padded(static_cast<std::size_t>(tw) * th * 4, 0);
  for (int y = 0; y < h; ++y) {
    std::memcpy(&padded[static_cast<std::size_t>(y) * tw * 4], &rgba[static_cast<std::size_t>(y) * w * 4],
                static_cast<std::size_t>(w) * 4);
  }
  platform::TextureId t = device->CreateTexture(tw, th, padded.data());
  if (!t) {
    // Within the size the GPU names, yet refused (its memory, most likely): the picture would
    // otherwise be missing from the screen without a word.
    platform::DebugPrintf("texture: the GPU refused %s (%d x %d pixels in a %d x %d texture); not drawn\n",
                          e.name.c_str(), w, h, tw, th);
    return false;
  }
  e.texture = t;
  e.textureWidth = tw;
  e.textureHeight = th;
  e.lastBound = frame_;
  pictureBytes_ += e.Bytes();
  ++picturesMade_;
  // The image size as the file's header states it.
  const auto* u = reinterpret_cast<const unsigned char*>(data);
  if (size >= 26 && u[0] == 'B' && u[1] == 'M') {
    e.imageWidth = static_cast<std::int32_t>(ReadU32LE(u + 18));
    e.imageHeight = static_cast<std::int32_t>(ReadU32LE(u + 22));
  } else {
    e.imageWidth = w;
    e.imageHeight = h;
    for (unsigned i = 0; i < 64 && i + 12 <= size; ++i) {
      if (std::memcmp(u + i, "IHDR", 4) == 0) {
        e.imageWidth = static_cast<int>(Be32(u + i + 4));
        e.imageHeight = static_cast<int>(Be32(u + i + 8));
        break;
      }
    }
  }
  return true;
}

void TextureManager::SetPictureBudget(std::size_t bytes) {
  pictureBudget_ = bytes;
  KeepWithinBudget();
}

void TextureManager::EndFrame() {
  ++frame_;
  if (pictureBytes_ > pictureBudget_) KeepWithinBudget();
}

void TextureManager::KeepWithinBudget() {
  platform::GpuDevice* device = Device();
  while (pictureBytes_ > pictureBudget_ && device) {
    TextureEntry* oldest = nullptr;
    for (auto& [name, e] : entries_) {
      if (!e.source || !e.texture || e.lastBound + 1 >= frame_) continue;
      if (!oldest || e.lastBound < oldest->lastBound) oldest = &e;
    }
    if (!oldest) return;  // all of this frame's and the last one's: over the budget for now
    device->DeleteTexture(oldest->texture);
    oldest->texture = 0;
    pictureBytes_ -= oldest->Bytes();
  }
}

int TextureManager::LoadFromFile(std::string name, const int* colourKey) {
  if (misses_.count(name)) return 0;
  std::string key = BareFileName(name);
  ByteBuffer data = Archive::Instance()->ReadFile(key);
  if (!data) data = Archive::Instance()->ReadFile(name);
  if (!data) {
    // Every plain picture is loaded here, whoever draws it; the drawers print their own words.
    ReportMissingName(missing::kPicture, name);
    entries_.erase(name);
    misses_.insert(name);
    return 0;
  }
  CreateFromMemory(key, std::move(data));
  if (TextureEntry* e = Find(key)) {
    ++e->referenceCount;
  } else {
    TextureEntry& n = entries_[key];
    n.name = key;
    n.fileName = key;
    n.referenceCount = 1;
    n.colourKey = colourKey ? static_cast<std::uint32_t>(*colourKey) : 0;
  }
  return 1;
}

TextureEntry* TextureManager::FindOrLoad(std::string name) {
  if (TextureEntry* e = Find(name)) {
    e->lastBound = frame_;
    if (!e->texture && e->source) {
      // Put away by the budget: made again from its bytes, as it was. Bytes that no longer
      // make a texture are dropped, so that the next bind does not try once more.
      if (MakePicture(*e))
        KeepWithinBudget();
      else
        e->source = ByteBuffer();
    }
    return e;
  }
  if (name.empty()) return nullptr;
  LoadFromFile(name, nullptr);
  return Find(BareFileName(name));
}

TextureEntry* TextureManager::SetTexture(std::string name, int) {
  // Binding happens per batch in the device; the entry names the texture to bind.
  if (name.empty()) return nullptr;
  return FindOrLoad(name);
}

void TextureManager::Release(std::string name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return;
  if (--it->second.referenceCount > 0) return;
  if (it->second.source && it->second.texture) pictureBytes_ -= it->second.Bytes();
  if (platform::GpuDevice* device = Device()) device->DeleteTexture(it->second.texture);
  entries_.erase(it);
}
