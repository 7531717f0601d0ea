// Throughput of the LZSS codec and of archive reads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/Archive.h"
#include "app/LzssCodec.h"
#include "platform/Files.h"
#include "tools/common/ArchiveWriter.h"

namespace {

constexpr std::size_t kMiB = 1 << 20;

// Text-like: words of a small vocabulary (XML-ish tags, Japanese CP932 words, numbers).
std::vector<char> TextLike() {
  const char* words[] = {"<アイテム ", "名称=\"", "回復薬", "\" 価格=\"", "100",  "\"/>\n",   "攻撃力", "防御力",
                         "HP",         "MP",      " ",      "素早さ",     "1234", "魔法使い", "戦士",   "</ROOT>"};
  std::mt19937 rng(42);
  std::vector<char> out;
  out.reserve(kMiB);
  while (out.size() < kMiB) {
    const char* w = words[rng() % 16];
    out.insert(out.end(), w, w + std::char_traits<char>::length(w));
  }
  out.resize(kMiB);
  return out;
}

std::vector<char> RandomBytes() {
  std::mt19937 rng(7);
  std::vector<char> out(kMiB);
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

void Encode(benchmark::State& state, const std::vector<char>& input) {
  LzssCodec codec;
  for (auto _ : state) {
    auto coded = codec.Encode(input.data(), input.size());
    benchmark::DoNotOptimize(coded.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void Decode(benchmark::State& state, const std::vector<char>& input) {
  LzssCodec codec;
  auto coded = codec.Encode(input.data(), input.size());
  std::vector<unsigned char> out(input.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(LzssCodec::Decode(coded.data(), coded.size(), out.data(), out.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

// The anchor: the plainest decoder that writes straight into its output and reads the output
// as its window (a byte before the start is a zero of the initial ring), checking every bound
// item by item.
std::size_t AnchorDecode(const unsigned char* src, std::size_t srcSize, unsigned char* dst, std::size_t dstSize) {
  constexpr std::size_t kRing = LzssCodec::kRingSize;
  constexpr std::size_t kStart = kRing - LzssCodec::kMaxMatch;
  std::size_t in = 0, out = 0;
  unsigned flags = 0;
  while (out < dstSize) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in >= srcSize) break;
      flags = src[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= srcSize) break;
      dst[out++] = src[in++];
      continue;
    }
    if (in + 1 >= srcSize) break;
    std::size_t position = src[in] | ((src[in + 1] & 0xF0u) << 4);
    std::size_t length = (src[in + 1] & 0x0Fu) + LzssCodec::kThreshold + 1;
    in += 2;
    std::size_t back = (kStart + out - position) & (kRing - 1);
    if (back == 0) back = kRing;
    for (std::size_t k = 0; k < length && out < dstSize; ++k, ++out) dst[out] = out >= back ? dst[out - back] : 0;
  }
  return out;
}

void AnchorDecodeBench(benchmark::State& state, const std::vector<char>& input) {
  LzssCodec codec;
  auto coded = codec.Encode(input.data(), input.size());
  std::vector<unsigned char> out(input.size());
  if (AnchorDecode(coded.data(), coded.size(), out.data(), out.size()) != input.size() ||
      std::memcmp(out.data(), input.data(), input.size()) != 0) {
    state.SkipWithError("the anchor decoder does not round-trip");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(AnchorDecode(coded.data(), coded.size(), out.data(), out.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_LzssEncodeText(benchmark::State& s) { Encode(s, TextLike()); }
void BM_LzssEncodeRandom(benchmark::State& s) { Encode(s, RandomBytes()); }
void BM_LzssDecodeText(benchmark::State& s) { Decode(s, TextLike()); }
void BM_LzssDecodeRandom(benchmark::State& s) { Decode(s, RandomBytes()); }
void BM_LzssAnchorDecodeText(benchmark::State& s) { AnchorDecodeBench(s, TextLike()); }
void BM_LzssAnchorDecodeRandom(benchmark::State& s) { AnchorDecodeBench(s, RandomBytes()); }

// Archive::Load of 200 small files from one archive (the game opens the archive per read).
void BM_ArchiveLoad200(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "qarn-bench-archive";
  fs::create_directories(dir);
  std::vector<ArchiveWriterFile> files;
  std::mt19937 rng(3);
  std::size_t total = 0;
  for (int i = 0; i < 200; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file%03d.xml", i);
    std::vector<char> data(512 + rng() % 3584);
    for (std::size_t k = 0; k < data.size(); ++k) data[k] = "<ROOT a=\"12\"/>\n"[k % 15];
    total += data.size();
    files.push_back({name, std::move(data)});
  }
  std::string error;
  const std::string previous = platform::WorkingFolder();
  platform::SetWorkingFolder(dir.string());
  if (!WriteArchive("qarn.dat", files, &error)) state.SkipWithError(error.c_str());
  Archive::DestroyInstance();
  Archive* archive = Archive::Instance();
  for (auto _ : state) {
    for (const ArchiveWriterFile& f : files) {
      ByteBuffer data = archive->Load(f.name);
      benchmark::DoNotOptimize(data.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
  state.counters["files/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 200), benchmark::Counter::kIsRate);
  Archive::DestroyInstance();
  platform::SetWorkingFolder(previous);
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_LzssEncodeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssEncodeRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecodeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecodeRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssAnchorDecodeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssAnchorDecodeRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveLoad200)->Unit(benchmark::kMillisecond);
