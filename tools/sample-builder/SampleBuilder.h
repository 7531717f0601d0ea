// The sample-data builder turns sample/ into the files the game reads. Each kind of
// generated content registers a step; steps run in name order so output is deterministic.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/common/ArchiveWriter.h"

struct SampleBuild {
  std::string sourceDir;                   // sample/ (native path)
  std::string outputDir;                   // where qarn.dat and the loose files go
  std::vector<ArchiveWriterFile> archive;  // files for "qarn.dat", CP932 names
  // Loose files written beside the archive: native relative path -> bytes.
  std::map<std::string, std::vector<char>> looseFiles;
  void Add(const std::string& cp932Name, std::vector<char> data) { archive.push_back({cp932Name, std::move(data)}); }
};

using SampleStep = std::function<bool(SampleBuild&, std::string* error)>;

// Registers a step under a name (an ordering key such as "10-tables"); returns true.
bool RegisterSampleStep(const std::string& name, SampleStep step);
