// Writes data archives in the layout the game's Archive reads. Used by qarn-tool and the
// sample-data builder.
#pragma once

#include <string>
#include <vector>

struct ArchiveWriterFile {
  std::string name;  // CP932, as the game asks for it
  std::vector<char> data;
};

// Every block is LZSS-coded unless coding does not make it smaller, then stored raw.
// Files are written in the order given. False with a message in *error on failure
// (duplicate or unusable name, file not writable); the target is then left untouched.
bool WriteArchive(const std::string& path, const std::vector<ArchiveWriterFile>& files, std::string* error);

// Collects every regular file under dir (sub-folders only organise the sources), named by
// its bare file name converted to CP932, sorted by that name. False on a name that does not
// convert or a bare name found twice.
bool CollectFolder(const std::string& dir, std::vector<ArchiveWriterFile>* files, std::string* error);

// True when a stored name is safe to use as one file name inside an output folder.
bool IsSafeBareName(const std::string& cp932Name);
