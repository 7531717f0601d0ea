/*
 * Finds a data file by name and hands back its bytes. The constructor reads the index of each
 * archive that opens into one map, where the first entry for a name stays. Load then tries the
 * loose files, and after them the map, whose entry tells which archive to reopen and where
 * ReadBlock finds the block. Sizes and offsets taken from a file are checked against that file's
 * length or a fixed bound before they decide an allocation, and failures come back as absent
 * buffers, mostly with a diagnostic.
 */
#include "app/Archive.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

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

// The first call opens and indexes the archives, so it costs file reads; later calls only return
// the pointer.
Archive* Archive::Instance() {
  if (!g_instance) g_instance = new Archive();
  return g_instance;
}

void Archive::DestroyInstance() {
  delete g_instance;
  // Cleared so that a later Instance call builds a new archive instead of returning the deleted
  // one.
  g_instance = nullptr;
}

Archive::Archive()
    : folders_{"/devil/",    "/enemy/", "/fight/", "/image/", "/map/",   "/number/", "/reach/",   "/sound/",  "/star/",
               "/starrush/", "/trap/",  "/lua/",   "/char/",  "/event/", "/npc/",    "/ending1/", "/ending2/"} {
  // The order of this list is the order of precedence: for a name stored in both "qarn.dat" and
  // "qarn001.dat", the entry of "qarn.dat" is kept.
  archiveNames_.push_back("qarn.dat");
  for (int i = 1; i <= 10; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "qarn%03d.dat", i);
    archiveNames_.push_back(name);
  }
  index_.clear();
  // This pass must come before the one over the program's folder, since AddArchive never replaces
  // a name it already holds. Where both folders are the same, the second pass adds nothing.
  for (const std::string& name : archiveNames_) AddArchive(name);
  const std::string programFolder = platform::ProgramFolder();
  for (const std::string& name : archiveNames_) AddArchive(programFolder + name);
}

std::optional<std::vector<ArchiveEntry>> Archive::ReadIndex(const std::string& path) {
  platform::ReadFile file(path);
  if (!file.IsOpen()) return std::nullopt;
  // The path is native (UTF-8); the diagnostics take CP932 and convert it back once.
  const std::string shownPath = platform::Utf8ToCp932Lossy(path);
  const char* const where = shownPath.c_str();
  unsigned char header[kHeaderSize];
  if (file.ReadAt(0, header, sizeof header) != sizeof header) {
    platform::DebugPrintf("archive %s: shorter than its header", where);
    return std::nullopt;
  }
  const std::uint64_t count = ReadU32LE(header);
  // Worked out in 64 bits, so even the largest 32-bit count cannot wrap and slip through. Two
  // entries need 32 + 2 * 272 = 576 bytes.
  if (kHeaderSize + count * ArchiveEntry::kSize > file.Size()) {
    platform::DebugPrintf("archive %s: %llu entries do not fit in the file", where,
                          static_cast<unsigned long long>(count));
    return std::nullopt;
  }
  // The index is read whole: bounded like any file, so that a sparse archive cannot make it huge.
  if (count * ArchiveEntry::kSize > platform::kMaxFileBytes) {
    platform::DebugPrintf("archive %s: an index of %s; not read", where,
                          platform::TooLarge(count * ArchiveEntry::kSize).c_str());
    return std::nullopt;
  }
  // A failed allocation refuses the archive like a damaged one.
  try {
    // The size is count * 272 and was checked above against both the file and the read bound.
    std::vector<unsigned char> table(count * ArchiveEntry::kSize);
    if (file.ReadAt(kHeaderSize, table.data(), table.size()) != table.size()) return std::nullopt;

    std::vector<ArchiveEntry> entries;
    entries.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
      const unsigned char* e = table.data() + i * ArchiveEntry::kSize;
      ArchiveEntry entry;
      const char* name = reinterpret_cast<const char*>(e);
      // A name that fills all 256 bytes has no terminator, so the length is capped at the field.
      entry.name.assign(name, strnlen(name, ArchiveEntry::kNameSize));
      entry.field256 = ReadU32LE(e + 256);
      entry.offset = ReadU32LE(e + 260);
      entry.field264 = ReadU32LE(e + 264);
      entry.field268 = ReadU32LE(e + 268);
      // Only the block's header is checked here; its data sizes wait for ReadBlock. The sum is
      // 64-bit, so an offset just under 4 GB does not wrap to a small one. A bad entry is dropped
      // alone and the rest of the archive stays usable.
      if (static_cast<std::uint64_t>(entry.offset) + ArchiveBlockHeader::kSize > file.Size()) {
        platform::DebugPrintf("archive %s: entry %s points outside the file", where, entry.name.c_str());
        continue;
      }
      entries.push_back(std::move(entry));
    }
    return entries;
  } catch (const std::bad_alloc&) {
    platform::DebugPrintf("archive %s: no memory for an index of %llu entries; not read", where,
                          static_cast<unsigned long long>(count));
    return std::nullopt;
  }
}

void Archive::AddArchive(const std::string& path) {
  auto entries = ReadIndex(path);
  if (!entries) return;
  for (ArchiveEntry& entry : *entries) {
    if (entry.name.empty() || index_.count(entry.name)) continue;
    // The stored name has to be copied out as the key before the next line overwrites it with the
    // archive's path, which Load needs to reopen the file.
    std::string key = entry.name;
    entry.name = path;
    index_.emplace(std::move(key), std::move(entry));
  }
}

namespace {

// A buffer for size bytes of the file name, or absent with the reason said: a claim past
// the bound is damage, and a failed allocation is refused like one.
std::string Shown(std::string_view name) { return name.empty() ? std::string("a data file") : std::string(name); }

// A size of 0 gives a present buffer, so callers must test the buffer itself and not its size to
// see a refusal.
ByteBuffer BufferFor(std::uint64_t size, std::string_view name) {
  const std::string shown = Shown(name);
  if (size > platform::kMaxFileBytes) {
    platform::DebugPrintf("archive: %s: %s; not read\n", shown.c_str(), platform::TooLarge(size).c_str());
    return {};
  }
  ByteBuffer out = ByteBuffer::TryZeroed(static_cast<std::size_t>(size));
  if (!out)
    platform::DebugPrintf("archive: %s: no memory for its %llu bytes; not read\n", shown.c_str(),
                          static_cast<unsigned long long>(size));
  return out;
}

// A loose file that is there but cannot be read (a FIFO, a folder, no permission) is passed
// over as if it were missing, with its reason.
void NoteRefused(const platform::ReadFile& file, std::string_view name) {
  // A missing file is passed over silently because it is the normal case: a lookup may try 18
  // places before it turns to the index.
  if (!file.IsOpen() && !file.NotFound())
    platform::DebugPrintf("archive: %s: %s; not read\n", Shown(name).c_str(), file.Why().c_str());
}

}  // namespace

ByteBuffer Archive::ReadBlock(const platform::ReadFile& file, std::uint32_t offset, std::string_view name) {
  unsigned char raw[ArchiveBlockHeader::kSize];
  if (file.ReadAt(offset, raw, sizeof raw) != sizeof raw) return {};
  ArchiveBlockHeader header;
  header.decodedSize = ReadU32LE(raw + 16);
  header.storedSize = ReadU32LE(raw + 20);
  header.flags = ReadU32LE(raw + 24);
  const std::uint64_t dataOffset = static_cast<std::uint64_t>(offset) + ArchiveBlockHeader::kSize;
  // The min keeps the unsigned subtraction from wrapping when the header ends at or past the end
  // of the file. With 1000 bytes and offset 100 the data starts at 136 and 864 are available.
  const std::uint64_t available = file.Size() - std::min<std::uint64_t>(file.Size(), dataOffset);
  const std::string shown = Shown(name);

  // A raw block is measured by its decoded size alone; storedSize is not looked at.
  if (header.flags & ArchiveBlockHeader::kRawFlag) {
    if (header.decodedSize > available) {
      platform::DebugPrintf("archive: %s: raw block runs past the end of the file\n", shown.c_str());
      return {};
    }
    ByteBuffer out = BufferFor(header.decodedSize, name);
    if (out) file.ReadAt(dataOffset, out.data(), header.decodedSize);
    return out;
  }
  // The second test refuses a decoded size that the stored bytes could not produce even at the
  // codec's greatest expansion, before memory is taken for it.
  if (header.storedSize > available ||
      header.decodedSize > static_cast<std::uint64_t>(header.storedSize) * LzssCodec::kMaxExpansion) {
    platform::DebugPrintf("archive: %s: compressed block sizes do not fit the file\n", shown.c_str());
    return {};
  }
  if (header.decodedSize > platform::kMaxFileBytes) return BufferFor(header.decodedSize, name);  // refused, said why
  // LZSS stores at most 9 bytes for 8: a larger stored size cannot belong to a file within
  // the bound.
  if (header.storedSize / 9 * 8 > platform::kMaxFileBytes) {
    platform::DebugPrintf("archive: %s: stores %s; not read\n", shown.c_str(),
                          platform::TooLarge(header.storedSize).c_str());
    return {};
  }
  ByteBuffer out = BufferFor(header.decodedSize, name);
  std::unique_ptr<unsigned char[]> stored(new (std::nothrow) unsigned char[header.storedSize]);
  if (!out || !stored) {
    // BufferFor has already reported its own failure, so this message is for the stored bytes
    // only.
    if (out) platform::DebugPrintf("archive: %s: no memory for its stored bytes; not read\n", shown.c_str());
    return {};
  }
  // The stored buffer is not zeroed, so the decoder gets the count really read and not storedSize;
  // a short read then never feeds it uninitialised bytes.
  std::size_t got = file.ReadAt(dataOffset, stored.get(), header.storedSize);
  LzssCodec::Decode(stored.get(), got, reinterpret_cast<unsigned char*>(out.data()), header.decodedSize);
  return out;
}

ByteBuffer Archive::ReadLoose(const platform::ReadFile& file, std::string_view name) {
  ByteBuffer out = BufferFor(file.Size(), name);
  // A partial read discards the buffer, so a caller never takes a truncated file for a whole one.
  if (out && file.ReadAt(0, out.data(), out.size()) != out.size()) {
    platform::DebugPrintf("archive: %s: read error; not read\n", Shown(name).c_str());
    return {};
  }
  return out;
}

platform::ReadFile Archive::OpenLooseFile(const std::string& name) const {
  // A refused name yields a closed file, which sends Load on to the index.
  if (!AcceptDataName(name)) return {};
  auto native = platform::NativePath(name);
  if (!native || native->empty()) return {};
  platform::ReadFile direct(*native);
  if (direct.IsOpen()) return direct;
  NoteRefused(direct, name);
  const std::string cwd = platform::WorkingFolder();
  // The first folder that holds the name wins, so the order of folders_ matters. Its strings carry
  // both slashes, as in "/image/", and the pieces are joined without adding any.
  for (const std::string& folder : folders_) {
    platform::ReadFile f(cwd + folder + *native);
    if (f.IsOpen()) return f;
    NoteRefused(f, name);
  }
  return {};
}

ByteBuffer Archive::ReadFile(const std::string& name) { return Load(name); }

ByteBuffer Archive::Load(const std::string& name) {
  if (name.empty()) return {};

  // Once a loose file opens, its result is final: if reading it fails, Load returns absent and
  // does not fall back to the archives.
  if (platform::ReadFile loose = OpenLooseFile(name); loose.IsOpen()) return ReadLoose(loose, name);

  auto it = index_.find(name);
  if (it == index_.end()) {
    // Reached only when the exact lookup misses: a linear walk in key order that ignores case and
    // stops at the first match.
    for (it = index_.begin(); it != index_.end(); ++it) {
      if (platform::CompareNoCase(it->first, name, name.size()) == 0) break;
    }
  }
  if (it == index_.end()) return {};

  platform::ReadFile archive(it->second.name);
  if (!archive.IsOpen()) return {};
  return ReadBlock(archive, it->second.offset, it->first);
}

// Stricter than IsInsideDataName: "event/door.lua" passes there but is refused here for its
// separator.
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
  // Null text is treated as empty text.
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
