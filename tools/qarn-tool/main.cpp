// qarn-tool: makes and inspects the game's data files.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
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
    "  atlas OUT.utx DIR-or-LIST pack PNG pictures (a folder, or a list of paths) into an atlas\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "qarn-tool: %s\n", message.c_str());
  return 1;
}

bool ReadInput(const std::string& path, std::vector<char>* data) {
  auto d = platform::ReadWholeFile(path);
  if (!d) return false;
  *data = std::move(*d);
  return true;
}

bool WriteOutput(const std::string& path, const void* data, std::size_t size) {
  return platform::WriteFileAtomic(path, data, size);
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
    const ByteBuffer data = Archive::ReadBlock(file, e.offset);
    if (!data || !WriteOutput(a[1] + "/" + *name, data.data(), data.size())) {
      std::fprintf(stderr, "qarn-tool: could not extract %s\n", name->c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}

int LzssEncode(const std::vector<std::string>& a) {
  std::vector<char> in;
  if (!ReadInput(a[0], &in)) return Fail("cannot read " + a[0]);
  LzssCodec codec;
  auto out = codec.Encode(in.data(), in.size());
  return WriteOutput(a[1], out.data(), out.size()) ? 0 : Fail("cannot write " + a[1]);
}

int LzssDecode(const std::vector<std::string>& a) {
  std::vector<char> in;
  if (!ReadInput(a[0], &in)) return Fail("cannot read " + a[0]);
  std::vector<unsigned char> out(in.size() * LzssCodec::kMaxExpansion);
  out.resize(LzssCodec::Decode(reinterpret_cast<const unsigned char*>(in.data()), in.size(), out.data(), out.size()));
  return WriteOutput(a[1], out.data(), out.size()) ? 0 : Fail("cannot write " + a[1]);
}

int SaveDecode(const std::vector<std::string>& a) {
  std::vector<char> in;
  if (!ReadInput(a[0], &in)) return Fail("cannot read " + a[0]);
  unsigned size = 0;
  std::unique_ptr<char[]> out(LzssCodec::DecodeFileImage(in.data(), in.size(), &size));
  if (!out) return Fail("not a compressed file: " + a[0]);
  return WriteOutput(a[1], out.get(), size) ? 0 : Fail("cannot write " + a[1]);
}

int SaveEncode(const std::vector<std::string>& a) {
  std::vector<char> in;
  if (!ReadInput(a[0], &in)) return Fail("cannot read " + a[0]);
  auto name = platform::Utf8ToCp932(a[2]);
  if (!name || name->size() >= LzssCodec::kNameSize) return Fail("unusable name: " + a[2]);
  LzssCodec codec;
  auto image = codec.BuildFileImage(name->c_str(), in.data(), in.size());
  return WriteOutput(a[1], image.data(), image.size()) ? 0 : Fail("cannot write " + a[1]);
}

int Atlas(const std::vector<std::string>& a) {
  std::vector<AtlasPicture> pictures;
  std::string error;
  if (!CollectPictures(a[1], &pictures, &error)) return Fail(error);
  if (pictures.empty()) return Fail("no PNG pictures in " + a[1]);
  // Page textures share one name space with every other texture: name them after the atlas.
  auto prefix = platform::Utf8ToCp932(std::filesystem::path(a[0]).stem().string() + "_page");
  if (!prefix) return Fail("unusable atlas name: " + a[0]);
  if (!WriteAtlas(a[0], pictures, *prefix, &error)) return Fail(error);
  return 0;
}

struct Command {
  std::size_t args;
  std::function<int(const std::vector<std::string>&)> run;
};

}  // namespace

int main(int argc, char** argv) {
  const std::map<std::string, Command> commands = {
      {"pack", {2, Pack}},
      {"list", {1, List}},
      {"unpack", {2, Unpack}},
      {"lzss-encode", {2, LzssEncode}},
      {"lzss-decode", {2, LzssDecode}},
      {"save-decode", {2, SaveDecode}},
      {"save-encode", {3, SaveEncode}},
      {"atlas", {2, Atlas}},
  };
  if (argc < 2) return Usage();
  auto it = commands.find(argv[1]);
  if (it == commands.end() || static_cast<std::size_t>(argc - 2) != it->second.args) return Usage();
  return it->second.run(std::vector<std::string>(argv + 2, argv + argc));
}
