// Files and folders. Paths handed to these functions are native (UTF-8) Linux paths;
// NativePath() turns the game's CP932 names, which may use "\" separators, into one.
#pragma once

#include <cstddef>
#include <cstdint>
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

// A regular file opened for reading. Directories and other special files do not open.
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
  // Reads up to n bytes at offset; returns the number of bytes read (short at the end).
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The CP932 names of the regular files directly in a folder (native path) whose names end in
// the ASCII extension (".lua") in any case, sorted by their bytes so that lists built from them
// stay in one order (the folder's own order is arbitrary). A name that has no CP932 form is
// skipped with a diagnostic; a missing folder has no files.
std::vector<std::string> ListFilesByExtension(const std::string& folder, std::string_view extension);

// Whole file into memory; empty optional when it cannot be opened or read.
std::optional<std::vector<char>> ReadWholeFile(const std::string& path);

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
