// qarn-sample-builder SRC OUT: builds the sample data set from its sources.
#include <cstdio>
#include <filesystem>

#include "platform/Files.h"
#include "tools/sample-builder/SampleBuilder.h"

namespace {

// The map is built on the first call, so steps can register during static initialisation whatever
// order the translation units start in.
std::map<std::string, SampleStep>& Steps() {
  static std::map<std::string, SampleStep> steps;
  return steps;
}

}  // namespace

// Returns a constant so that a namespace-scope variable can be initialised by the call, which
// registers the step before main runs. The first step under a name stays; emplace ignores a later
// one.
bool RegisterSampleStep(const std::string& name, SampleStep step) {
  Steps().emplace(name, std::move(step));
  return true;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: qarn-sample-builder SOURCE-DIR OUTPUT-DIR\n", stderr);
    return 2;
  }
  SampleBuild build;
  build.sourceDir = argv[1];
  build.outputDir = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(build.outputDir, ec);
  std::string error;
  // Steps run in name order, not registration order, and share one build, so a step sees what
  // earlier names left in it.
  for (auto& [name, step] : Steps()) {
    if (!step(build, &error)) {
      std::fprintf(stderr, "qarn-sample-builder: %s: %s\n", name.c_str(), error.c_str());
      return 1;
    }
  }
  // Entry order then depends on names, not on which step added them.
  std::sort(build.archive.begin(), build.archive.end(),
            [](const ArchiveWriterFile& a, const ArchiveWriterFile& b) { return a.name < b.name; });
  if (!WriteArchive(build.outputDir + "/qarn.dat", build.archive, &error)) {
    std::fprintf(stderr, "qarn-sample-builder: %s\n", error.c_str());
    return 1;
  }
  for (const auto& [rel, data] : build.looseFiles) {
    std::filesystem::path p = std::filesystem::path(build.outputDir) / rel;
    std::filesystem::create_directories(p.parent_path(), ec);
    if (!platform::WriteFileAtomic(p.string(), data.data(), data.size())) {
      std::fprintf(stderr, "qarn-sample-builder: cannot write %s\n", p.string().c_str());
      return 1;
    }
  }
  return 0;
}
