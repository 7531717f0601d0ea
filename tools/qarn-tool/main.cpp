// qarn-tool: makes and inspects the game's data files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "app/Archive.h"
#include "app/ByteOrder.h"
#include "app/LzssCodec.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tools/common/ArchiveWriter.h"
#include "tools/common/AtlasWriter.h"
#include "tools/common/MapWriter.h"

namespace {

constexpr char kUsage[] =
    "usage: qarn-tool COMMAND ARGS...\n"
    "  pack OUT.dat DIR          pack every file under DIR, stored under its bare name\n"
    "  list ARCHIVE              list the files of an archive\n"
    "  unpack ARCHIVE DIR        write every file of an archive into DIR\n"
    "  lzss-encode IN OUT        code IN as a bare LZSS stream\n"
    "  lzss-decode IN OUT        decode a bare LZSS stream\n"
    "  save-decode FILE OUT      decode a compressed file with its 332-byte header\n"
    "  save-encode IN OUT NAME   write IN as a compressed file, NAME in its header\n"
    "  atlas [--max-page N] OUT.utx DIR-or-LIST\n"
    "                            pack PNG pictures (a folder, or a list of paths) into an atlas\n"
    "                            with pages of at most N x N pixels (a power of two, default 4096)\n"
    "  map OUT.map SOURCE.txt      write a tile map from its text form (UTF-8)\n"
    "  map-text MAP OUT.txt        write a tile map back as text, read as the game reads it\n";

// A wrong call: what is wrong, then the usage.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "qarn-tool: %s\n", problem.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// "OUT.dat DIR" -> "OUT.dat and DIR"; "IN OUT NAME" -> "IN, OUT and NAME".
std::string ListOfNames(const std::string& names) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < names.size();) {
    std::size_t end = names.find(' ', at);
    if (end == std::string::npos) end = names.size();
    words.push_back(names.substr(at, end - at));
    at = end + 1;
  }
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += i + 1 == words.size() ? " and " : ", ";
    out += words[i];
  }
  return out;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "qarn-tool: %s\n", message.c_str());
  return 1;
}

// The whole input file; false with *failure ("cannot read PATH: why") when it cannot be read,
// is no regular file or exceeds the bound of one data file.
bool ReadInput(const std::string& path, std::vector<char>* data, std::string* failure) {
  std::string why;
  auto d = platform::ReadWholeFile(path, &why);
  if (!d) {
    *failure = "cannot read " + path + ": " + why;
    return false;
  }
  *data = std::move(*d);
  return true;
}

bool WriteOutput(const std::string& path, const void* data, std::size_t size) {
  return platform::WriteFileAtomic(path, data, size);
}

// An extracted file gets no sync of its own (a failed unpack is simply run again), unlike the
// outputs above, which replace a file the user keeps. A link in the way is replaced, never
// followed, so nothing lands outside DIR.
bool WriteExtracted(const std::string& path, const void* data, std::size_t size) {
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) std::filesystem::remove(path, ec);
  std::FILE* f = platform::OpenWriteFile(path, "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::filesystem::remove(path, ec);  // no half file that looks whole
  return ok;
}

int Pack(const std::vector<std::string>& a) {
  std::vector<ArchiveWriterFile> files;
  std::string error;
  if (!CollectFolder(a[1], &files, &error) || !WriteArchive(a[0], files, &error)) return Fail(error);
  return 0;
}

int List(const std::vector<std::string>& a) {
  auto entries = Archive::ReadIndex(a[0]);
  if (!entries) return Fail("not a readable archive: " + a[0]);
  platform::ReadFile file(a[0]);
  for (const ArchiveEntry& e : *entries) {
    unsigned char raw[ArchiveBlockHeader::kSize] = {};
    file.ReadAt(e.offset, raw, sizeof raw);
    auto u32 = [&](int at) { return ReadU32LE(raw + at); };
    std::printf("%10u %10u %-4s %s\n", u32(16), u32(20), (u32(24) & ArchiveBlockHeader::kRawFlag) ? "raw" : "lzss",
                platform::Cp932ForDisplay(e.name).c_str());
  }
  return 0;
}

int Unpack(const std::vector<std::string>& a) {
  auto entries = Archive::ReadIndex(a[0]);
  if (!entries) return Fail("not a readable archive: " + a[0]);
  std::error_code ec;
  std::filesystem::create_directories(a[1], ec);
  if (ec) return Fail("cannot create " + a[1]);
  platform::ReadFile file(a[0]);
  int failures = 0;
  std::set<std::string> written;
  for (const ArchiveEntry& e : *entries) {
    // The game reads the first entry of a name; a later one must not overwrite it.
    if (!written.insert(e.name).second) {
      std::fprintf(stderr, "qarn-tool: skipped a second %s, which the game never reads\n",
                   platform::Cp932ForDisplay(e.name).c_str());
      continue;
    }
    auto name = platform::Cp932ToUtf8(e.name);
    if (!IsSafeBareName(e.name) || !name) {
      std::fprintf(stderr, "qarn-tool: skipped unsafe name %s\n", platform::Cp932ForDisplay(e.name).c_str());
      ++failures;
      continue;
    }
    const ByteBuffer data = Archive::ReadBlock(file, e.offset, e.name);
    if (!data || !WriteExtracted(a[1] + "/" + *name, data.data(), data.size())) {
      std::fprintf(stderr, "qarn-tool: could not extract %s\n", name->c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}

int LzssEncode(const std::vector<std::string>& a) {
  std::vector<char> in;
  if (std::string failure; !ReadInput(a[0], &in, &failure)) return Fail(failure);
  LzssCodec codec;
  auto out = codec.Encode(in.data(), in.size());
  return WriteOutput(a[1], out.data(), out.size()) ? 0 : Fail("cannot write " + a[1]);
}

int LzssDecode(const std::vector<std::string>& a) {
  std::vector<char> in;
  if (std::string failure; !ReadInput(a[0], &in, &failure)) return Fail(failure);
  // A first pass sizes the output: a bound of nine times the input would be mostly unused.
  const auto* src = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t size = LzssCodec::DecodedSize(src, in.size());
  if (size > platform::kMaxFileBytes) return Fail(a[0] + " decodes to " + platform::TooLarge(size));
  std::vector<unsigned char> out(size);
  out.resize(LzssCodec::Decode(src, in.size(), out.data(), out.size()));
  return WriteOutput(a[1], out.data(), out.size()) ? 0 : Fail("cannot write " + a[1]);
}

int SaveDecode(const std::vector<std::string>& a) {
  std::vector<char> in;
  if (std::string failure; !ReadInput(a[0], &in, &failure)) return Fail(failure);
  ByteBuffer out = LzssCodec::DecodeFileImage(in.data(), in.size());
  if (!out) return Fail("not a compressed file: " + a[0]);
  return WriteOutput(a[1], out.data(), out.size()) ? 0 : Fail("cannot write " + a[1]);
}

int SaveEncode(const std::vector<std::string>& a) {
  std::vector<char> in;
  if (std::string failure; !ReadInput(a[0], &in, &failure)) return Fail(failure);
  auto name = platform::Utf8ToCp932(a[2]);
  if (!name || name->size() >= LzssCodec::kNameSize) return Fail("unusable name: " + a[2]);
  LzssCodec codec;
  auto image = codec.BuildFileImage(name->c_str(), in.data(), in.size());
  return WriteOutput(a[1], image.data(), image.size()) ? 0 : Fail("cannot write " + a[1]);
}

int Atlas(const std::vector<std::string>& given) {
  // The largest page most GPUs take; a picture larger than a page is refused.
  int maxPage = 4096;
  std::vector<std::string> a = given;
  if (a.size() == 4) {
    if (a[0] != "--max-page") return Usage("atlas: unknown option '" + a[0] + "'");
    char* end = nullptr;
    const long n = std::strtol(a[1].c_str(), &end, 10);
    if (end == a[1].c_str() || *end || n < 1 || n > (1 << 16) || (n & (n - 1)) != 0) {
      std::fprintf(stderr, "qarn-tool: --max-page takes a power of two from 1 to 65536, not %s\n", a[1].c_str());
      return 2;
    }
    maxPage = static_cast<int>(n);
    a.erase(a.begin(), a.begin() + 2);
  } else if (a.size() != 2) {
    return Usage("atlas needs OUT.utx and DIR-or-LIST");
  }
  std::vector<AtlasPicture> pictures;
  std::string error;
  if (!CollectPictures(a[1], &pictures, &error)) return Fail(error);
  if (pictures.empty()) return Fail("no PNG pictures in " + a[1]);
  // Page textures share one name space with every other texture: name them after the atlas.
  auto prefix = platform::Utf8ToCp932(std::filesystem::path(a[0]).stem().string() + "_page");
  if (!prefix) return Fail("unusable atlas name: " + a[0]);
  if (!WriteAtlas(a[0], pictures, *prefix, &error, maxPage)) return Fail(error);
  return 0;
}

int Map(const std::vector<std::string>& a) {
  std::vector<char> text;
  if (std::string failure; !ReadInput(a[1], &text, &failure)) return Fail(failure);
  TileMapContents map;
  std::string error;
  if (!ParseMapSource(std::string(text.begin(), text.end()), &map, &error)) return Fail(a[1] + ": " + error);
  const std::vector<char> bytes = EncodeTileMap(map);
  if (!WriteOutput(a[0], bytes.data(), bytes.size())) return Fail("cannot write " + a[0]);
  return 0;
}

int MapText(const std::vector<std::string>& a) {
  std::vector<char> bytes;
  if (std::string failure; !ReadInput(a[0], &bytes, &failure)) return Fail(failure);
  bytes.resize(bytes.size() + 16, 0);  // the game's parsers read from a padded buffer
  TileMapContents map;
  std::string fault;
  std::vector<std::string> warnings;
  if (!ParseTileMap(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() - 16, &map, &fault, &warnings)) {
    return Fail(a[0] + ": " + fault);
  }
  for (const std::string& w : warnings) std::fprintf(stderr, "qarn-tool: %s: %s\n", a[0].c_str(), w.c_str());
  std::string text, error;
  if (!MapToSource(map, &text, &error)) return Fail(a[0] + ": " + error);
  if (!WriteOutput(a[1], text.data(), text.size())) return Fail("cannot write " + a[1]);
  return 0;
}

struct Command {
  std::size_t args;
  std::function<int(const std::vector<std::string>&)> run;
  const char* names;            // the arguments as the usage names them
  std::size_t withOptions = 0;  // the count with its options, for a command that takes them
};

}  // namespace

int main(int argc, char** argv) {
  const std::map<std::string, Command> commands = {
      {"pack", {2, Pack, "OUT.dat DIR"}},
      {"list", {1, List, "ARCHIVE"}},
      {"unpack", {2, Unpack, "ARCHIVE DIR"}},
      {"lzss-encode", {2, LzssEncode, "IN OUT"}},
      {"lzss-decode", {2, LzssDecode, "IN OUT"}},
      {"save-decode", {2, SaveDecode, "FILE OUT"}},
      {"save-encode", {3, SaveEncode, "IN OUT NAME"}},
      {"atlas", {2, Atlas, "OUT.utx DIR-or-LIST", 4}},
      {"map", {2, Map, "OUT.map SOURCE.txt"}},
      {"map-text", {2, MapText, "MAP OUT.txt"}},
  };
  if (argc < 2) return Usage("no command given");
  const std::string name = argv[1];
  if (name == "--help" || name == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  auto it = commands.find(name);
  if (it == commands.end()) return Usage("unknown command '" + name + "'");
  const std::size_t count = static_cast<std::size_t>(argc - 2);
  const Command& command = it->second;
  if (count != command.args && (command.withOptions == 0 || count != command.withOptions)) {
    if (count < command.args || command.withOptions) return Usage(name + " needs " + ListOfNames(command.names));
    return Usage(name + " takes " + ListOfNames(command.names) + " only; " + std::to_string(count) +
                 " arguments were given");
  }
  // Every reader refuses what it cannot hold; should memory run out elsewhere all the same,
  // the tool fails as for any unreadable input instead of aborting.
  try {
    return command.run(std::vector<std::string>(argv + 2, argv + argc));
  } catch (const std::bad_alloc&) {
    return Fail(name + ": out of memory");
  }
}
