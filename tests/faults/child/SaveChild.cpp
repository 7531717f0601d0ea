// The child program of the kill and full-disk tests: saves through the game library into the
// application-data folder given.
//   qarn-save-child loop FOLDER FIRST      saves generation FIRST, FIRST+1, ... until killed,
//                                          printing each generation once its save returned
//                                          (written 16 bytes a call, like a slow disk)
//   qarn-save-child limit FOLDER GEN BYTES saves generation GEN under a file-size limit;
//                                          exit 0 saved, 3 refused (the clean answer), 1 misuse
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Debug.h"
#include "platform/Files.h"
#include "tests/faults/SaveState.h"

int main(int argc, char** argv) {
  if (argc < 4) return 1;
  const std::string mode = argv[1];
  platform::SetDebugOutputEnabled(false);
  platform::SetAppDataFolder(argv[2]);
  GameSystem* gs = GameSystem::Instance();
  int generation = std::atoi(argv[3]);
  if (mode == "loop") {
    // Small writes, as on a slow disk, so that most kills land inside a save's writing.
    platform::SetWriteFaultForTest({0, false, 16});
    for (;; ++generation) {
      savestate::Fill(gs, generation);
      if (!gs->SaveGame(save_file::kFileName)) return 2;
      std::printf("%d\n", generation);
      std::fflush(stdout);
    }
  }
  if (mode == "limit" && argc == 5) {
    savestate::Fill(gs, generation);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = std::strtoull(argv[4], nullptr, 10);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    // _exit: the game system's teardown is no part of what is tested.
    _exit(gs->SaveGame(save_file::kFileName) ? 0 : 3);
  }
  return 1;
}
