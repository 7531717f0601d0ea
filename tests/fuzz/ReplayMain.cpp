// The GCC build's stand-in for libFuzzer's driver: every file named on the command line, or
// inside a folder named there, goes once through the target's LLVMFuzzerTestOneInput. ctest
// runs it over the corpus and the regressions of each target, so the sanitizer build of CI
// checks every input that ever crashed a reader.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A copy of exactly the input's size, as libFuzzer hands it, so a read past the end is caught.
  std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
  LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = 0;
  bool fine = true;
  // Absolute before the first input: the targets move the working folder to a scratch one.
  std::vector<std::filesystem::path> args;
  for (int i = 1; i < argc; ++i) args.push_back(std::filesystem::absolute(argv[i]));
  for (const std::filesystem::path& arg : args) {
    std::error_code ec;
    if (std::filesystem::is_directory(arg, ec)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& f : files) {
        fine = RunFile(f) && fine;
        ++count;
      }
    } else if (std::filesystem::exists(arg, ec)) {
      fine = RunFile(arg) && fine;
      ++count;
    }
    // A folder that does not exist yet (no regression so far) replays nothing.
  }
  std::printf("replayed %zu inputs\n", count);
  return fine ? 0 : 1;
}
