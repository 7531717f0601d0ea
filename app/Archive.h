// Every data file is read by name through the archive: first as a loose file (the working
// folder, then seventeen sub-folders), then from the index of "qarn.dat" and
// "qarn001.dat".."qarn010.dat" (working folder first, then the program's folder).
// Names are CP932.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ByteBuffer.h"
#include "platform/Files.h"

// One entry of an archive's index as it is stored (272 bytes). In the game's index the
// name field is replaced by the path of the archive the entry came from.
struct ArchiveEntry {
  static constexpr std::size_t kSize = 272;
  static constexpr std::size_t kNameSize = 256;
  std::string name;            // CP932; in the index: the archive's native path
  std::uint32_t field256 = 0;  // not read by the game
  std::uint32_t offset = 0;    // absolute offset of the block header
  std::uint32_t field264 = 0;  // not read by the game
  std::uint32_t field268 = 0;  // not read by the game
};

// The 36-byte header in front of each stored file.
struct ArchiveBlockHeader {
  static constexpr std::size_t kSize = 36;
  static constexpr std::uint32_t kRawFlag = 1;
  std::uint32_t decodedSize = 0;
  std::uint32_t storedSize = 0;
  std::uint32_t flags = 0;
};

class Archive {
 public:
  static constexpr std::size_t kHeaderSize = 32;
  static constexpr std::size_t kPadding = ByteBuffer::kPadding;

  static Archive* Instance();
  static void DestroyInstance();

  // Archive::Load.
  ByteBuffer ReadFile(const std::string& name);
  // The whole file (followed by the buffer's 16 zero bytes). An absent buffer for an empty
  // name, a file not found or a damaged block; a present one of size 0 for an empty file.
  ByteBuffer Load(const std::string& name);
  // The loose file for name, or a closed file when none is found.
  platform::ReadFile OpenLooseFile(const std::string& name) const;

  const std::map<std::string, ArchiveEntry>& Index() const { return index_; }
  const std::deque<std::string>& Folders() const { return folders_; }

  // Reads the entries of one archive file (native path). Empty optional when the file does
  // not open or its header or entry table does not fit inside it; entries whose block lies
  // outside the file are left out. Names are CP932 as stored.
  static std::optional<std::vector<ArchiveEntry>> ReadIndex(const std::string& path);
  // Reads one stored file of an opened archive. Absent when the block or its sizes do not
  // fit inside the archive, when it claims more than platform::kMaxFileBytes or when its
  // memory is not there; name (CP932) is the file the diagnostic names.
  static ByteBuffer ReadBlock(const platform::ReadFile& file, std::uint32_t offset, std::string_view name = {});
  // The whole of an opened loose file, refused (absent, with a diagnostic naming it) like
  // ReadBlock's blocks.
  static ByteBuffer ReadLoose(const platform::ReadFile& file, std::string_view name);

 private:
  Archive();
  void AddArchive(const std::string& path);

  std::deque<std::string> folders_;
  std::list<std::string> archiveNames_;
  std::map<std::string, ArchiveEntry> index_;
};

// True when a name read from scripts, saves or data may name a data file: not empty, not "."
// or "..", no control byte and no "/" or "\\" character (scanned by CP932 characters, so the
// 0x5C trail byte of a double-byte character is no separator). Such a name reaches only the
// working folder, its data folders and the archives.
bool IsBareDataName(std::string_view cp932);

// ANSI (CP932) text -> UTF-8 buffer of *length bytes (the padding terminates it).
// Returns 1; on text that does not convert, returns 0 with *out absent and *length = 0.
int AnsiToUtf8(unsigned* length, const char* text, ByteBuffer* out);
