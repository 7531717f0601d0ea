/*
 * Keeps the bytes of each sound file once and counts its users. Acquire finds or reads an entry,
 * AcquireCopy makes one from given bytes, and Release drops it when the count reaches 0, so each
 * successful acquire needs one release. Entries are map nodes, so a pointer to one stays valid
 * while other names come and go.
 */
#include "media/SoundDataCache.h"

#include "app/Archive.h"

namespace {
// The one instance, owned here: made on first use, deleted by DestroyInstance only (no
// exit-time destructor runs after the platform has gone).
SoundDataCache* g_cache = nullptr;
}  // namespace

SoundDataCache* SoundDataCache::Instance() {
  if (!g_cache) g_cache = new SoundDataCache();
  return g_cache;
}

void SoundDataCache::DestroyInstance() {
  delete g_cache;
  g_cache = nullptr;
}

SoundDataEntry* SoundDataCache::Acquire(const std::string& fileName) {
  auto it = entries_.find(fileName);
  if (it == entries_.end()) {
    const ByteBuffer bytes = Archive::Instance()->ReadFile(fileName);
    // A failed read leaves no entry, so the next Acquire tries the archive again.
    if (!bytes) return nullptr;
    return AcquireCopy(fileName, bytes.data(), bytes.size());
  }
  ++it->second.useCount;
  return &it->second;
}

SoundDataEntry* SoundDataCache::AcquireCopy(const std::string& fileName, const void* bytes, std::size_t size) {
  auto [it, made] = entries_.try_emplace(fileName);
  // For a name already held, the given bytes are ignored.
  if (made) {
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    it->second.bytes.assign(b, b + size);
  }
  ++it->second.useCount;
  return &it->second;
}

void SoundDataCache::Release(const std::string& fileName) {
  auto it = entries_.find(fileName);
  if (it == entries_.end()) return;
  if (--it->second.useCount <= 0) entries_.erase(it);
}

const SoundDataEntry* SoundDataCache::Find(const std::string& fileName) const {
  auto it = entries_.find(fileName);
  return it == entries_.end() ? nullptr : &it->second;
}
