#include "app/Archive.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/ByteOrder.h"
#include "app/DataNames.h"
#include "app/LzssCodec.h"
#include "platform/Debug.h"
#include "platform/Text.h"

namespace {

// The one instance, owned here: made on first use, deleted by DestroyInstance only (no
// exit-time destructor runs after the platform has gone).
Archive* g_instance = nullptr;

}  // namespace

Archive* Archive::Instance() {
  if (!g_instance) g_instance = new Archive();
  return g_instance;
}

void Archive::DestroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

Archive::Archive()
    : folders_{"/devil/",    "/enemy/", "/fight/", "/image/", "/map/",   "/number/", "/reach/",   "/sound/",  "/star/",
               "/starrush/", "/trap/",  "/lua/",   "/char/",  "/event/", "/npc/",    "/ending1/", "/ending2/"} {
  archiveNames_.push_back("qarn.dat");
  for (int i = 1; i <= 10; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "qarn%03d.dat", i);
    archiveNames_.push_back(name);
  }
  index_.clear();
  for (const std::string& name : archiveNames_) AddArchive(name);
  const std::string programFolder = platform::ProgramFolder();
  for (const std::string& name : archiveNames_) AddArchive(programFolder + name);
}

std::optional<std::vector<ArchiveEntry>> Archive::ReadIndex(const std::string& path) {
  platform::ReadFile file(path);
  if (!file.IsOpen()) return std::nullopt;
  unsigned char header[kHeaderSize];
  if (file.ReadAt(0, header, sizeof header) != sizeof header) {
    platform::DebugPrintf("archive %s: shorter than its header", path.c_str());
    return std::nullopt;
  }
  const std::uint64_t count = ReadU32LE(header);
  if (kHeaderSize + count * ArchiveEntry::kSize > file.Size()) {
    platform::DebugPrintf("archive %s: %llu entries do not fit in the file", path.c_str(),
                          static_cast<unsigned long long>(count));
    return std::nullopt;
  }
  std::vector<unsigned char> table(count * ArchiveEntry::kSize);
  if (file.ReadAt(kHeaderSize, table.data(), table.size()) != table.size()) return std::nullopt;

  std::vector<ArchiveEntry> entries;
  entries.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const unsigned char* e = table.data() + i * ArchiveEntry::kSize;
    ArchiveEntry entry;
    const char* name = reinterpret_cast<const char*>(e);
    entry.name.assign(name, strnlen(name, ArchiveEntry::kNameSize));
    entry.field256 = ReadU32LE(e + 256);
    entry.offset = ReadU32LE(e + 260);
    entry.field264 = ReadU32LE(e + 264);
    entry.field268 = ReadU32LE(e + 268);
    if (static_cast<std::uint64_t>(entry.offset) + ArchiveBlockHeader::kSize > file.Size()) {
      platform::DebugPrintf("archive %s: entry %s points outside the file", path.c_str(),
                            platform::Cp932ForDisplay(entry.name).c_str());
      continue;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

void Archive::AddArchive(const std::string& path) {
  auto entries = ReadIndex(path);
  if (!entries) return;
  for (ArchiveEntry& entry : *entries) {
    if (entry.name.empty() || index_.count(entry.name)) continue;
    std::string key = entry.name;
    entry.name = path;
    index_.emplace(std::move(key), std::move(entry));
  }
}

ByteBuffer Archive::ReadBlock(const platform::ReadFile& file, std::uint32_t offset) {
  unsigned char raw[ArchiveBlockHeader::kSize];
  if (file.ReadAt(offset, raw, sizeof raw) != sizeof raw) return {};
  ArchiveBlockHeader header;
  header.decodedSize = ReadU32LE(raw + 16);
  header.storedSize = ReadU32LE(raw + 20);
  header.flags = ReadU32LE(raw + 24);
  const std::uint64_t dataOffset = static_cast<std::uint64_t>(offset) + ArchiveBlockHeader::kSize;
  const std::uint64_t available = file.Size() - std::min<std::uint64_t>(file.Size(), dataOffset);

  if (header.flags & ArchiveBlockHeader::kRawFlag) {
    if (header.decodedSize > available) {
      platform::DebugOutput("archive: raw block runs past the end of the file");
      return {};
    }
    ByteBuffer out = ByteBuffer::Zeroed(header.decodedSize);
    file.ReadAt(dataOffset, out.data(), header.decodedSize);
    return out;
  }
  if (header.storedSize > available ||
      header.decodedSize > static_cast<std::uint64_t>(header.storedSize) * LzssCodec::kMaxExpansion) {
    platform::DebugOutput("archive: compressed block sizes do not fit the file");
    return {};
  }
  auto stored = std::make_unique_for_overwrite<unsigned char[]>(header.storedSize);
  std::size_t got = file.ReadAt(dataOffset, stored.get(), header.storedSize);
  ByteBuffer out = ByteBuffer::Zeroed(header.decodedSize);
  LzssCodec::Decode(stored.get(), got, reinterpret_cast<unsigned char*>(out.data()), header.decodedSize);
  return out;
}

platform::ReadFile Archive::OpenLooseFile(const std::string& name) const {
  if (!AcceptDataName(name)) return {};
  auto native = platform::NativePath(name);
  if (!native || native->empty()) return {};
  platform::ReadFile direct(*native);
  if (direct.IsOpen()) return direct;
  const std::string cwd = platform::WorkingFolder();
  for (const std::string& folder : folders_) {
    platform::ReadFile f(cwd + folder + *native);
    if (f.IsOpen()) return f;
  }
  return {};
}

ByteBuffer Archive::ReadFile(const std::string& name) { return Load(name); }

ByteBuffer Archive::Load(const std::string& name) {
  if (name.empty()) return {};

  if (platform::ReadFile loose = OpenLooseFile(name); loose.IsOpen()) {
    const std::uint64_t length = loose.Size();
    if (length > 0xFFFFFFFFu - kPadding) return {};
    ByteBuffer out = ByteBuffer::Zeroed(length);
    loose.ReadAt(0, out.data(), length);
    return out;
  }

  auto it = index_.find(name);
  if (it == index_.end()) {
    for (it = index_.begin(); it != index_.end(); ++it) {
      if (platform::CompareNoCase(it->first, name, name.size()) == 0) break;
    }
  }
  if (it == index_.end()) return {};

  platform::ReadFile archive(it->second.name);
  if (!archive.IsOpen()) return {};
  return ReadBlock(archive, it->second.offset);
}

bool IsBareDataName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = platform::Cp932CharLength(name, i);
    if (n == 1) {
      const unsigned char c = static_cast<unsigned char>(name[i]);
      if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    }
    i += n;
  }
  return true;
}

int AnsiToUtf8(unsigned* length, const char* text, ByteBuffer* out) {
  auto utf8 = platform::Cp932ToUtf8(text ? text : "");
  if (!utf8) {
    platform::DebugOutput("text does not convert from CP932 to UTF-8");
    *out = ByteBuffer();
    *length = 0;
    return 0;
  }
  *length = static_cast<unsigned>(utf8->size());
  *out = ByteBuffer::CopyOf(utf8->data(), utf8->size());
  return 1;
}
