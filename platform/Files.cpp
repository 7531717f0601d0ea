/*
 * Finds the game's folders and reads, lists and writes its files through POSIX calls. Both
 * ReadFile and OpenWriteFile open through OpenRegular, which turns away whatever is not a regular
 * file; ReadWholeFile adds a size limit on top of ReadFile. WriteFileAtomic fills a temporary
 * beside the target and renames it into place, so a reader finds either the old contents or the
 * new. NativePath and ListFilesByExtension translate between CP932 names and the UTF-8 names on
 * disk.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <utility>

#include "platform/Debug.h"
#include "platform/Text.h"

namespace platform {
namespace {

std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}

std::string& AppDataOverride() {
  static std::string folder;
  return folder;
}

// The test hook's fault and the steps counted since it was set. Steps are numbered from 1, so a
// failAt of 0 matches none.
WriteFault g_fault;
std::uint64_t g_steps = 0;

// Counts one step of an atomic write; true when the test hook makes this one fail.
bool StepFails() {
  ++g_steps;
  // A short-write fault does not fail its step here; WriteAll asks ShortensThisWrite right
  // afterwards, while g_steps still has the same number.
  if (g_fault.failAt != g_steps || g_fault.shortWrite) return false;
  errno = EIO;
  return true;
}

bool ShortensThisWrite() { return g_fault.shortWrite && g_fault.failAt == g_steps; }

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    if (StepFails()) return false;
    // A shortened write asks for half: of 10 bytes, 5 go out in this step and the loop writes the
    // other 5 in the next.
    std::size_t ask = ShortensThisWrite() && n > 1 ? n / 2 : n;
    if (g_fault.writeChunk > 0 && ask > g_fault.writeChunk) ask = g_fault.writeChunk;
    ssize_t w = ::write(fd, p, ask);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A full disk may take nothing without saying why; looping on it would never end.
    if (w == 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// The temporary companions of target ("NAME.tmpXXXXXX") that a write killed before its
// rename left behind. Only names of exactly that form are touched.
void RemoveLeftoverTemporaries(const std::string& target) {
  const std::filesystem::path p(target);
  const std::string prefix = p.filename().string() + ".tmp";
  const std::filesystem::path dir = p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) return;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    // The 6 stands for the characters mkstemp puts in place of XXXXXX. For save.dat the prefix has
    // 12 characters, so save.dat.tmpAb12Cd with 18 is removed and save.dat.tmp stays.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 && entry.is_regular_file(ec)) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

// Opens path with flags, never blocking (a FIFO or a device would), then checks the handle:
// a regular file only. Once checked, the handle blocks again as ordinary file reads do.
// *why: the reason it failed; *notFound: no file of that name at all.
int OpenRegular(const std::string& path, int flags, std::string* why, bool* notFound) {
  why->clear();
  *notFound = false;
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    *notFound = errno == ENOENT || errno == ENOTDIR;
    *why = std::strerror(errno);
    return -1;
  }
  // Asking the handle, not the path, judges the very file that was opened, even if the name has
  // since passed to another.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = "not a regular file";
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::string TooLarge(std::uint64_t size) {
  return std::to_string(size) + " bytes, more than the " + std::to_string(kMaxFileBytes >> 20) +
         " MiB a data file may hold";
}

std::optional<std::string> NativePath(std::string_view cp932Name) {
  std::string fixed(cp932Name);
  // Steps by whole characters, because the second byte of a CP932 character can equal a backslash,
  // as in 0x95 0x5C; replacing that byte would spoil the name.
  for (std::size_t i = 0; i < fixed.size(); i += Cp932CharLength(fixed, i)) {
    if (fixed[i] == '\\') fixed[i] = '/';
  }
  return Cp932ToUtf8(fixed);
}

// The result ends in a slash, so a file name can be appended directly. Setting an empty folder in
// SetProgramFolder brings back the lookup of the executable.
std::string ProgramFolder() {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  std::string folder = exe.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

void SetProgramFolder(const std::string& folder) {
  std::string f = folder;
  if (!f.empty() && f.back() != '/') f += '/';
  ProgramFolderOverride() = f;
}

std::string WorkingFolder() {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

bool SetWorkingFolder(const std::string& folder) { return ::chdir(folder.c_str()) == 0; }

std::string AppDataFolder() {
  if (!AppDataOverride().empty()) return AppDataOverride();
  // A relative XDG_DATA_HOME is passed over, since it would change meaning with the working
  // folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share";
  return ".";
}

void SetAppDataFolder(const std::string& folder) {
  // Trailing slashes go, but a lone "/" stays: "/saves//" becomes "/saves".
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  AppDataOverride() = f;
}

bool CreateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  struct stat st {};
  // A folder that already exists counts as success. EEXIST alone does not prove that, since a
  // plain file of the same name gives it too.
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolders(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

ReadFile::ReadFile(const std::string& path) {
  int fd = OpenRegular(path, O_RDONLY, &why_, &notFound_);
  if (fd < 0) return;
  struct stat st {};
  ::fstat(fd, &st);
  fd_ = fd;
  // The size as it was at opening; ReadWholeFile reports a file that has shrunk since then as a
  // read error.
  size_ = static_cast<std::uint64_t>(st.st_size);
}

ReadFile::~ReadFile() {
  if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1, so its destructor does not close the handle that now belongs here.
ReadFile::ReadFile(ReadFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(std::exchange(other.size_, 0)),
      why_(std::move(other.why_)),
      notFound_(other.notFound_) {}

ReadFile& ReadFile::operator=(ReadFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = std::exchange(other.size_, 0);
    why_ = std::move(other.why_);
    notFound_ = other.notFound_;
  }
  return *this;
}

// Reads at an explicit offset and leaves the handle's own position alone. A result below n means
// the end of the file or an error: 20 bytes asked at offset 90 of a 100-byte file give 10.
std::size_t ReadFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const {
  if (fd_ < 0) return 0;
  std::size_t done = 0;
  char* out = static_cast<char*>(buffer);
  while (done < n) {
    ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return done;
}

std::vector<std::string> ListFilesByExtension(const std::string& folder, std::string_view extension) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error), end;
  for (; !error && it != end; it.increment(error)) {
    // Kept apart from error, which ends the loop: an entry whose type cannot be read is only
    // skipped.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (name.size() <= extension.size() ||
        CompareNoCase(std::string_view(name).substr(name.size() - extension.size()), extension, extension.size()) != 0)
      continue;
    std::optional<std::string> cp932 = Utf8ToCp932(name);
    if (!cp932) {
      DebugPrintf("%s: the file name \"%s\" has no Shift_JIS form; not listed\n", folder.c_str(), name.c_str());
      continue;
    }
    names.push_back(std::move(*cp932));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Only the first letter of mode counts: 'a' appends, anything else empties the file. The caller
// must fclose the result, which also closes the descriptor.
std::FILE* OpenWriteFile(const std::string& path, const char* mode, std::string* why) {
  const bool append = mode[0] == 'a';
  std::string reason;
  bool notFound = false;
  const int fd = OpenRegular(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), &reason, &notFound);
  std::FILE* f = fd >= 0 ? ::fdopen(fd, append ? "a" : "wb") : nullptr;
  if (fd >= 0 && !f) {
    // Read before close, which could overwrite errno.
    reason = std::strerror(errno);
    ::close(fd);
  }
  if (why) *why = f ? std::string() : reason;
  return f;
}

std::optional<std::vector<char>> ReadWholeFile(const std::string& path, std::string* why, bool* notFound) {
  ReadFile f(path);
  if (notFound) *notFound = f.NotFound();
  auto refuse = [&](std::string reason) -> std::optional<std::vector<char>> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (!f.IsOpen()) return refuse(f.Why());
  // Checked before the buffer is made, so an oversized file costs no memory. An empty file passes
  // and gives an empty vector, not nullopt.
  if (f.Size() > kMaxFileBytes) return refuse(TooLarge(f.Size()));
  std::vector<char> data;
  try {
    data.resize(f.Size());
  } catch (const std::bad_alloc&) {
    return refuse("no memory for its " + std::to_string(f.Size()) + " bytes");
  }
  if (f.ReadAt(0, data.data(), data.size()) != data.size()) return refuse("read error");
  if (why) why->clear();
  return data;
}

// False does not always mean the old file is still there: when only the folder sync fails, the new
// contents are already in place.
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size) {
  // Past a file-size limit the kernel would end the game with SIGXFSZ; ignored, the write
  // fails with EFBIG instead and the save reports the failure like a full disk.
  static const bool sizeSignalIgnored = (std::signal(SIGXFSZ, SIG_IGN), true);
  (void)sizeSignalIgnored;
  RemoveLeftoverTemporaries(path);
  // The temporary lies in the target's own folder because rename cannot cross file systems.
  std::string tmpl = path + ".tmpXXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, static_cast<const char*>(data), size);
  // The data must reach the disk before the rename; otherwise a power cut could leave the new name
  // on unfinished contents.
  ok = ok && !StepFails() && ::fsync(fd) == 0;
  // Closes even after a failed write, so the descriptor is not leaked.
  const bool closed = ::close(fd) == 0;
  ok = ok && !StepFails() && closed;
  // mkstemp creates the file readable by its owner alone.
  if (ok) ok = ::chmod(tmpl.c_str(), 0644) == 0;
  if (ok) ok = !StepFails() && ::rename(tmpl.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmpl.c_str());
    return false;
  }
  // The rename is durable only once the folder is synced; a failure here is reported, since
  // the player should not be told the game is safe when a power cut could still undo it.
  std::string dir = std::filesystem::path(path).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (dfd < 0) return false;
  const bool synced = !StepFails() && ::fsync(dfd) == 0;
  ::close(dfd);
  return synced;
}

// Restarts the count, so failAt refers to the writes that follow. A save that goes out in one
// write takes five steps: write, file sync, close, rename, folder sync; failAt 4 therefore stops
// the rename.
void SetWriteFaultForTest(const WriteFault& fault) {
  g_fault = fault;
  g_steps = 0;
}

std::uint64_t WriteStepsForTest() { return g_steps; }

}  // namespace platform
