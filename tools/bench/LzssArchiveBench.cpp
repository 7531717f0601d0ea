// Throughput of the LZSS codec and of archive reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Archive.h"
#include "app/LzssCodec.h"
#include "platform/Files.h"
#include "tools/common/ArchiveWriter.h"

namespace {

// Measures the game's LZSS codec against two coders written here, and the loading of small files
// from an archive. The decoders share one coded stream per kind of input, made by the codec
// through CodedInput, and DecodeBench accepts a decoder only if it gives the plain bytes back.
// ClassicEncode likewise demands output identical to the codec's before it starts timing. A failed
// check ends that benchmark with an error instead of a figure.
constexpr std::size_t kMiB = 1 << 20;

// Text-like: words of a small vocabulary (XML-ish tags, Japanese CP932 words, numbers).
std::vector<char> TextLike(std::size_t size) {
  const char* words[] = {"<アイテム ", "名称=\"", "回復薬", "\" 価格=\"", "100",  "\"/>\n",   "攻撃力", "防御力",
                         "HP",         "MP",      " ",      "素早さ",     "1234", "魔法使い", "戦士",   "</ROOT>"};
  // The fixed seed gives the same word sequence in every run, so figures of different runs
  // compare.
  std::mt19937 rng(42);
  std::vector<char> out;
  out.reserve(size + 16);
  while (out.size() < size) {
    const char* w = words[rng() % 16];
    out.insert(out.end(), w, w + std::char_traits<char>::length(w));
  }
  // The last word may run past size, which the 16 spare bytes reserved above allow for; the excess
  // is cut here.
  out.resize(size);
  return out;
}

std::vector<char> RandomBytes(std::size_t size) {
  std::mt19937 rng(7);
  std::vector<char> out(size);
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

// Machine code and its tables: this benchmark's own program, repeated up to size.
std::vector<char> Binary(std::size_t size) {
  std::vector<char> out;
  // On Linux this path is the running program itself. If it cannot be opened the result stays
  // empty, which DecodeBench reports as "no input".
  std::FILE* f = std::fopen("/proc/self/exe", "rb");
  if (f) {
    char chunk[65536];
    std::size_t n;
    while (out.size() < size && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
      out.insert(out.end(), chunk, chunk + n);
    std::fclose(f);
  }
  // An empty start must leave here: the loop below would append nothing and never end.
  if (out.empty()) return out;
  const std::size_t once = out.size();
  while (out.size() < size) out.insert(out.end(), out.begin(), out.begin() + std::min(once, size - out.size()));
  out.resize(size);
  return out;
}

// The 16 MiB inputs of the decode comparison and their coded streams, made once per run.
struct Coded {
  std::vector<char> plain;
  std::vector<unsigned char> coded;
};
const Coded& CodedInput(int which) {
  // The library may call a benchmark function several times while it settles the iteration count;
  // the static storage keeps the 16 MiB inputs from being coded again each time.
  static Coded inputs[2];
  Coded& c = inputs[which];
  if (c.plain.empty()) {
    c.plain = which == 0 ? TextLike(16 * kMiB) : Binary(16 * kMiB);
    LzssCodec codec;
    c.coded = codec.Encode(c.plain.data(), c.plain.size());
  }
  return c;
}

// The anchor of the decode benchmarks: a plain direct decoder of the same format, written
// here. It writes straight into its output, reads the output as its window (a byte before
// the start is a zero of the initial ring), copies 16 bytes at a time for distances of 16 and
// more and byte by byte below, and checks its input and room item by item.
std::size_t DirectDecode(const unsigned char* src, std::size_t srcSize, unsigned char* dst, std::size_t dstSize) {
  constexpr std::size_t kRing = LzssCodec::kRingSize;
  // Ring position that corresponds to the first output byte; the coder starts its text at the same
  // place, N - F.
  constexpr std::size_t kStart = kRing - LzssCodec::kMaxMatch;
  std::size_t in = 0, out = 0;
  unsigned flags = 0;
  while (out < dstSize) {
    // The ones in bits 8 to 15 count the items: bit 8 stays set through seven shifts and is clear
    // after the eighth, when a new flag byte is due. Starting from 0 loads one at once.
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
    // The position has 12 bits, the upper four in the high half of the second byte. Bytes 0xBC
    // 0xA2 give position 0xABC and length kThreshold + 3.
    const std::size_t position = src[in] | ((src[in + 1] & 0xF0u) << 4);
    const std::size_t length = (src[in + 1] & 0x0Fu) + LzssCodec::kThreshold + 1;
    in += 2;
    // Turns the ring position into a distance back from the write position: with out = 10 and
    // position = kStart + 4 it is 6, so the copy begins at dst[4]. A difference of 0 means one
    // whole ring back.
    std::size_t back = (kStart + out - position) & (kRing - 1);
    if (back == 0) back = kRing;
    // Whole 16-byte blocks may write beyond length, hence the demand for 32 bytes of room; later
    // items overwrite the surplus. A distance of at least 16 keeps the source and target of each
    // memcpy apart.
    if (back <= out && back >= 16 && dstSize - out >= 32) {
      std::memcpy(dst + out, dst + out - back, 16);
      if (length > 16) std::memcpy(dst + out + 16, dst + out - back + 16, 16);
      out += length;
      continue;
    }
    // A source that overlaps the target must be read as it is written: distance 1 repeats the last
    // byte length times.
    for (std::size_t k = 0; k < length && out < dstSize; ++k, ++out) dst[out] = out >= back ? dst[out - back] : 0;
  }
  return out;
}

using DecodeFunction = std::size_t (*)(const unsigned char*, std::size_t, unsigned char*, std::size_t);

void DecodeBench(benchmark::State& state, int which, DecodeFunction decode) {
  const Coded& input = CodedInput(which);
  if (input.plain.empty()) {
    state.SkipWithError("no input");
    return;
  }
  std::vector<unsigned char> out(input.plain.size());
  if (decode(input.coded.data(), input.coded.size(), out.data(), out.size()) != out.size() ||
      std::memcmp(out.data(), input.plain.data(), out.size()) != 0) {
    state.SkipWithError("the decoder does not give the input back");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(decode(input.coded.data(), input.coded.size(), out.data(), out.size()));
    // Makes the compiler treat the output buffer as read, so that the decoder's writes cannot be
    // dropped.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.plain.size()));
  state.counters["ratio"] = static_cast<double>(input.coded.size()) / static_cast<double>(input.plain.size());
}

void Encode(benchmark::State& state, const std::vector<char>& input) {
  LzssCodec codec;
  for (auto _ : state) {
    auto coded = codec.Encode(input.data(), input.size());
    benchmark::DoNotOptimize(coded.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

// The anchor of the encode benchmarks: the classic coder of this format as first published,
// written here: it keeps the text in its ring and reads the input one byte at a time, with
// binary trees of ring positions for the longest match. Its output is the codec's.
class ClassicCoder {
 public:
  // r is the ring position of the text to be coded next, len the number of bytes waiting there,
  // and s the slot the next input byte replaces, F places after r around the ring. InsertNode(r)
  // both records the string at r and leaves its longest match in matchPosition and matchLength,
  // which the next round of the loop codes.
  std::vector<unsigned char> Encode(const unsigned char* data, std::size_t size) {
    std::vector<unsigned char> out;
    std::size_t inPos = 0;
    auto getc = [&]() -> int { return inPos < size ? data[inPos++] : -1; };
    // The 256 entries after NIL are the tree roots, one for each first byte. A dad of NIL marks a
    // position that is in no tree.
    for (int i = N + 1; i <= N + 256; ++i) rson[i] = NIL;
    for (int i = 0; i < N; ++i) dad[i] = NIL;
    // One flag byte and eight items of at most two bytes each.
    unsigned char code[17];
    code[0] = 0;
    int codePtr = 1;
    unsigned char mask = 1;
    int s = 0, r = N - F;
    for (int i = s; i < r; ++i) text[i] = 0;
    int len = 0;
    for (int c; len < F && (c = getc()) != -1; ++len) text[r + len] = static_cast<unsigned char>(c);
    if (len == 0) return out;
    // Enters the strings that begin in the zeros before the text, so that they can be matched too.
    // Position r comes last, because its match is the one the first item uses.
    for (int i = 1; i <= F; ++i) InsertNode(r - i);
    InsertNode(r);
    do {
      // Near the end of the input the ring holds old bytes after the waiting ones, and a match
      // must not count them.
      if (matchLength > len) matchLength = len;
      if (matchLength <= kThreshold) {
        matchLength = 1;
        code[0] |= mask;
        code[codePtr++] = text[r];
      } else {
        code[codePtr++] = static_cast<unsigned char>(matchPosition);
        // Position 0xABC is written as 0xBC and then 0xA0 with the shortened length in its low
        // half, the form DirectDecode takes apart.
        code[codePtr++] = static_cast<unsigned char>(((matchPosition >> 4) & 0xF0) | (matchLength - (kThreshold + 1)));
      }
      // The mask is one byte wide, so it becomes 0 after the eighth item and the group is written
      // out.
      if ((mask <<= 1) == 0) {
        out.insert(out.end(), code, code + codePtr);
        code[0] = 0;
        codePtr = mask = 1;
      }
      // Kept aside because the InsertNode calls below overwrite matchLength.
      const int last = matchLength;
      int i = 0;
      for (int c; i < last && (c = getc()) != -1; ++i) {
        // The old string must leave its tree before its byte changes, as the tree is ordered by
        // the text.
        DeleteNode(s);
        text[s] = static_cast<unsigned char>(c);
        // The first F - 1 bytes are repeated after the ring's end, so that InsertNode can compare
        // F bytes from any position without wrapping.
        if (s < F - 1) text[s + N] = static_cast<unsigned char>(c);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        InsertNode(r);
      }
      // With the input used up, the window still moves over the rest of the coded bytes while len
      // shrinks; at 0 there is nothing left to insert and the outer loop ends.
      while (i++ < last) {
        DeleteNode(s);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        if (--len) InsertNode(r);
      }
    } while (len > 0);
    if (codePtr > 1) out.insert(out.end(), code, code + codePtr);
    return out;
  }

 private:
  static constexpr int N = LzssCodec::kRingSize, F = LzssCodec::kMaxMatch, kThreshold = LzssCodec::kThreshold;
  // One past the last ring position. The link arrays have an entry for it, so writing the dad of a
  // missing child does no harm.
  static constexpr int NIL = N;
  void InsertNode(int r) {
    // A root has only a right child, so the first step must go right.
    int cmp = 1;
    const unsigned char* key = &text[r];
    int p = N + 1 + key[0];
    rson[r] = lson[r] = NIL;
    matchLength = 0;
    for (;;) {
      if (cmp >= 0) {
        if (rson[p] != NIL) {
          p = rson[p];
        } else {
          rson[p] = r;
          dad[r] = p;
          return;
        }
      } else {
        if (lson[p] != NIL) {
          p = lson[p];
        } else {
          lson[p] = r;
          dad[r] = p;
          return;
        }
      }
      int i = 1;
      for (; i < F; ++i)
        if ((cmp = key[i] - text[p + i]) != 0) break;
      // Only a longer match replaces the one found, so among equals the first on the path stays.
      // At full length F the search stops and r takes the place of p in the tree, since the newer
      // position remains in the window longer.
      if (i > matchLength) {
        matchPosition = p;
        if ((matchLength = i) >= F) break;
      }
    }
    dad[r] = dad[p];
    lson[r] = lson[p];
    rson[r] = rson[p];
    dad[lson[p]] = r;
    dad[rson[p]] = r;
    // The right link is tested first because p may hang from a root, and lson has no entries for
    // roots.
    if (rson[dad[p]] == p)
      rson[dad[p]] = r;
    else
      lson[dad[p]] = r;
    dad[p] = NIL;
  }
  void DeleteNode(int p) {
    if (dad[p] == NIL) return;
    int q;
    if (rson[p] == NIL) {
      q = lson[p];
    } else if (lson[p] == NIL) {
      q = rson[p];
    } else {
      // With two children, the largest node of the left subtree takes the place of p, which keeps
      // the order. If the left child has no right child, it is that node itself and keeps its own
      // left subtree.
      q = lson[p];
      if (rson[q] != NIL) {
        do q = rson[q];
        while (rson[q] != NIL);
        rson[dad[q]] = lson[q];
        dad[lson[q]] = dad[q];
        lson[q] = lson[p];
        dad[lson[p]] = q;
      }
      rson[q] = rson[p];
      dad[rson[p]] = q;
    }
    dad[q] = dad[p];
    if (rson[dad[p]] == p)
      rson[dad[p]] = q;
    else
      lson[dad[p]] = q;
    dad[p] = NIL;
  }
  unsigned char text[N + F - 1] = {};
  // rson is longer than the others by the 256 roots, which need neither a left child nor a dad.
  int lson[N + 1] = {}, rson[N + 257] = {}, dad[N + 1] = {};
  int matchPosition = 0, matchLength = 0;
};

void ClassicEncode(benchmark::State& state, const std::vector<char>& input) {
  LzssCodec codec;
  auto ours = codec.Encode(input.data(), input.size());
  // On the heap, as the ring and its three link arrays are members of the object.
  auto classic = std::make_unique<ClassicCoder>();
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
  if (classic->Encode(bytes, input.size()) != ours) {
    state.SkipWithError("the classic coder's output differs from the codec's");
    return;
  }
  for (auto _ : state) {
    auto coded = classic->Encode(bytes, input.size());
    benchmark::DoNotOptimize(coded.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_LzssEncodeText(benchmark::State& s) { Encode(s, TextLike(kMiB)); }
void BM_LzssEncodeBinary(benchmark::State& s) { Encode(s, Binary(kMiB)); }
void BM_LzssEncodeRandom(benchmark::State& s) { Encode(s, RandomBytes(kMiB)); }
void BM_LzssClassicEncodeText(benchmark::State& s) { ClassicEncode(s, TextLike(kMiB)); }
void BM_LzssClassicEncodeBinary(benchmark::State& s) { ClassicEncode(s, Binary(kMiB)); }
void BM_LzssClassicEncodeRandom(benchmark::State& s) { ClassicEncode(s, RandomBytes(kMiB)); }
void BM_LzssDecodeText(benchmark::State& s) { DecodeBench(s, 0, LzssCodec::Decode); }
void BM_LzssDecodeBinary(benchmark::State& s) { DecodeBench(s, 1, LzssCodec::Decode); }
void BM_LzssDirectDecodeText(benchmark::State& s) { DecodeBench(s, 0, DirectDecode); }
void BM_LzssDirectDecodeBinary(benchmark::State& s) { DecodeBench(s, 1, DirectDecode); }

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
    // Sizes run from 512 to 4095 bytes.
    std::vector<char> data(512 + rng() % 3584);
    for (std::size_t k = 0; k < data.size(); ++k) data[k] = "<ROOT a=\"12\"/>\n"[k % 15];
    total += data.size();
    files.push_back({name, std::move(data)});
  }
  std::string error;
  const std::string previous = platform::WorkingFolder();
  platform::SetWorkingFolder(dir.string());
  // After an error the timed loop does not run, but the function goes on to restore the folder and
  // remove the files.
  if (!WriteArchive("qarn.dat", files, &error)) state.SkipWithError(error.c_str());
  // Drops an instance left by other code, so that the one used below is made after the folder
  // change.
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
  // The working folder is put back before the temporary one is deleted.
  platform::SetWorkingFolder(previous);
  fs::remove_all(dir);
}

}  // namespace

// Each benchmark beside its anchor, so that one run compares them under the same load.
BENCHMARK(BM_LzssEncodeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssClassicEncodeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssEncodeBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssClassicEncodeBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssEncodeRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssClassicEncodeRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecodeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDirectDecodeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecodeBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDirectDecodeBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveLoad200)->Unit(benchmark::kMillisecond);
