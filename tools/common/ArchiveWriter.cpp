/*
 * Builds a data archive: a header with the file count, a table with one fixed-size entry per file,
 * then the files' blocks one after another. WriteArchive checks names and sizes before it lays
 * anything out, and keeps the whole archive in memory until one final write. CollectFolder turns a
 * folder tree into the list WriteArchive takes, with names in CP932, the encoding the name check
 * steps through.
 */
#include "tools/common/ArchiveWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "app/Archive.h"
#include "app/ByteOrder.h"
#include "app/LzssCodec.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

void PutU32(std::vector<char>& out, std::size_t at, std::uint32_t v) { WriteU32LE(out.data() + at, v); }

}  // namespace

bool IsSafeBareName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Steps by whole characters because the second byte of a CP932 pair can be 0x5C, the code of the
  // backslash: 表 is 0x95 0x5C and must pass.
  for (std::size_t i = 0; i < name.size(); i += platform::Cp932CharLength(name, i)) {
    if (name[i] == '/' || name[i] == '\\' || name[i] == '\0') return false;
  }
  return true;
}

bool WriteArchive(const std::string& path, const std::vector<ArchiveWriterFile>& files, std::string* error) {
  std::map<std::string, int> seen;
  for (const ArchiveWriterFile& f : files) {
    // A name shorter than the field leaves a zero byte behind it, as the table starts out zeroed.
    if (f.name.size() >= ArchiveEntry::kNameSize || !IsSafeBareName(f.name)) {
      *error = "unusable file name: " + platform::Cp932ForDisplay(f.name);
      return false;
    }
    // The count is 0 when a name is first met, so the second file of that name is the one refused.
    if (seen[f.name]++) {
      *error = "two files named " + platform::Cp932ForDisplay(f.name);
      return false;
    }
    // The game refuses a file above the bound, and the block's 32-bit size fields could not
    // hold one of 4 GiB.
    if (f.data.size() > platform::kMaxFileBytes) {
      *error = platform::Cp932ForDisplay(f.name) + " has " + platform::TooLarge(f.data.size());
      return false;
    }
  }

  const std::size_t tableEnd = Archive::kHeaderSize + files.size() * ArchiveEntry::kSize;
  std::vector<char> out(tableEnd, 0);
  std::memcpy(out.data() + 4, "QARN ARCHIVE", 12);  // bytes the game does not read
  PutU32(out, 0, static_cast<std::uint32_t>(files.size()));
  LzssCodec codec;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const ArchiveWriterFile& f = files[i];
    std::vector<unsigned char> coded = codec.Encode(f.data.data(), f.data.size());
    // An equal size also counts as raw, so an empty file is stored raw with a length of 0.
    const bool raw = coded.size() >= f.data.size();
    const std::size_t stored = raw ? f.data.size() : coded.size();
    const std::size_t offset = out.size();
    // Checked before the block is added, because offset and stored size go into 32-bit fields.
    if (offset + ArchiveBlockHeader::kSize + stored > 0xFFFFFFFFu) {
      *error = "archive larger than 4 GiB";
      return false;
    }
    const std::size_t entry = Archive::kHeaderSize + i * ArchiveEntry::kSize;
    std::memcpy(out.data() + entry, f.name.data(), f.name.size());
    PutU32(out, entry + 256, static_cast<std::uint32_t>(f.data.size()));
    PutU32(out, entry + 260, static_cast<std::uint32_t>(offset));
    PutU32(out, entry + 264, static_cast<std::uint32_t>(stored));
    PutU32(out, entry + 268, raw ? ArchiveBlockHeader::kRawFlag : 0);

    // The entry's size, stored size and flag are repeated in the block's own header, whose other
    // bytes stay zero.
    out.resize(offset + ArchiveBlockHeader::kSize, 0);
    PutU32(out, offset + 16, static_cast<std::uint32_t>(f.data.size()));
    PutU32(out, offset + 20, static_cast<std::uint32_t>(stored));
    PutU32(out, offset + 24, raw ? ArchiveBlockHeader::kRawFlag : 0);
    if (raw)
      out.insert(out.end(), f.data.begin(), f.data.end());
    else
      out.insert(out.end(), coded.begin(), coded.end());
  }
  if (!platform::WriteFileAtomic(path, out.data(), out.size())) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool CollectFolder(const std::string& dir, std::vector<ArchiveWriterFile>* files, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    *error = "not a folder: " + dir;
    return false;
  }
  // Names are settled for the whole tree before a file is read; the map refuses a second file with
  // the same converted name and gives the byte-wise name order.
  std::map<std::string, std::string> sources;  // CP932 name -> native path
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string path = it->path().string();
    auto name = platform::Utf8ToCp932(it->path().filename().string());
    if (!name) {
      *error = "file name has no CP932 form: " + path;
      return false;
    }
    auto [pos, inserted] = sources.emplace(*name, path);
    if (!inserted) {
      *error = "two files named " + it->path().filename().string() + ": " + pos->second + " and " + path;
      return false;
    }
  }
  if (ec) {
    *error = "cannot read folder " + dir + ": " + ec.message();
    return false;
  }
  for (const auto& [name, path] : sources) {
    std::string why;
    auto data = platform::ReadWholeFile(path, &why);
    if (!data) {
      *error = "cannot read " + path + ": " + why;
      return false;
    }
    // Appends to what the caller passed in; after a read failure, the files already added stay
    // there.
    files->push_back({name, std::move(*data)});
  }
  return true;
}
