// Files and folders. Paths handed to these functions are native (UTF-8) Linux paths;
// NativePath() turns the game's CP932 names, which may use "\" separators, into one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// CP932 name -> UTF-8 path with every single-byte "\" turned into "/".
// Empty optional when the name is not valid CP932.
std::optional<std::string> NativePath(std::string_view cp932Name);

// Folder of the running program, with a trailing "/". Tests may point it elsewhere.
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);

// The working folder (data files are looked up relative to it), without trailing "/".
std::string WorkingFolder();
bool SetWorkingFolder(const std::string& folder);

// The per-user application-data folder: a folder set by the program (--save-dir),
// else $XDG_DATA_HOME, else ~/.local/share. No trailing "/"; not created.
std::string AppDataFolder();
void SetAppDataFolder(const std::string& folder);  // empty: back to the default

// Creates one folder; an existing folder is fine.
bool CreateFolder(const std::string& path);
// Creates a folder and any missing parents; an existing folder is fine.
bool CreateFolders(const std::string& path);

// The most bytes one outside file may hold or claim: a data file, an archive block's decoded
// size, a save, a key file. The largest thing the game reads is a texture page of 8192 x 8192
// pixels, 256 MiB even as raw RGBA; a larger claim is damage, refused before anything is
// allocated.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{256} << 20;
// The reason given for a file, or a claim, of size bytes above kMaxFileBytes.
std::string TooLarge(std::uint64_t size);

// A regular file opened for reading. Directories and other special files do not open: the
// name is opened without blocking (a FIFO would wait for a writer forever) and the handle
// checked, so nothing can swap the file between the check and the open.
class ReadFile {
 public:
  ReadFile() = default;
  explicit ReadFile(const std::string& path);
  ~ReadFile();
  ReadFile(ReadFile&& other) noexcept;
  ReadFile& operator=(ReadFile&& other) noexcept;
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  std::uint64_t Size() const { return size_; }
  // Why the file did not open ("No such file or directory", "Permission denied", "not a
  // regular file"); empty when it is open. NotFound: there is no file of that name at all.
  const std::string& Why() const { return why_; }
  bool NotFound() const { return notFound_; }
  // Reads up to n bytes at offset; returns the number of bytes read (short at the end).
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::string why_;
  bool notFound_ = false;
};

// Opens a regular file for writing ("wb": created or emptied; "a": created or appended to),
// without blocking on a FIFO and checking the handle as ReadFile does. Null when it cannot
// be opened or is no regular file (*why, when given, then says why).
std::FILE* OpenWriteFile(const std::string& path, const char* mode, std::string* why = nullptr);

// The CP932 names of the regular files directly in a folder (native path) whose names end in
// the ASCII extension (".lua") in any case, sorted by their bytes so that lists built from them
// stay in one order (the folder's own order is arbitrary). A name that has no CP932 form is
// skipped with a diagnostic; a missing folder has no files.
std::vector<std::string> ListFilesByExtension(const std::string& folder, std::string_view extension);

// Whole file into memory; empty optional when it cannot be opened or read, holds more than
// kMaxFileBytes or finds no memory. *why (when given) then says what was wrong, *notFound
// whether there simply is no such file.
std::optional<std::vector<char>> ReadWholeFile(const std::string& path, std::string* why = nullptr,
                                               bool* notFound = nullptr);

// Writes the file so that the old one is never lost: a temporary file in the same folder,
// flushed to disk, then renamed over the target, and the folder synced. False on any failure:
// the old file is then untouched, or (a failed folder sync) the new one is in place whole but
// may not survive a power cut. Temporary files that a killed earlier write left beside the
// target are removed first.
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size);

// ---- test hook: faults in WriteFileAtomic ----
// Every step of an atomic write is counted from 1 across calls: each write call, the sync,
// the flush (the close, which reports deferred write errors), the rename, the folder sync.
struct WriteFault {
  std::uint64_t failAt = 0;    // the step that fails (EIO); 0: none
  bool shortWrite = false;     // instead, a write at that step writes only part of what it was given
  std::size_t writeChunk = 0;  // the most bytes one write call passes on (0: all): a slow disk
};
// Sets the fault and restarts the count. Tests only; the game never sets one.
void SetWriteFaultForTest(const WriteFault& fault);
// The steps counted since the last SetWriteFaultForTest.
std::uint64_t WriteStepsForTest();

}  // namespace platform
