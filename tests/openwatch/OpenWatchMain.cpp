// Runs a command while watching a folder: prints "opened N: NAMES" (the files opened inside the
// folder meanwhile) and exits with the command's own status (127 when it could not be run, 126
// when the folder cannot be watched).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/OpenWatch.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: qarn-open-watch FOLDER COMMAND [ARG...]\n");
    return 2;
  }
  testsupport::OpenWatch watch(argv[1]);
  if (!watch.Watching()) {
    std::fprintf(stderr, "qarn-open-watch: cannot watch %s\n", argv[1]);
    return 126;
  }
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) < 0) return 127;
  std::string names;
  const int opens = watch.TakeOpens(&names);
  std::printf("opened %d: %s\n", opens, names.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
