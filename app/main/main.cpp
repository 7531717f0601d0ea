// The game's entry point.
#include <cstdio>
#include <string>

#include "app/main/GameShell.h"

// Exit code 2 marks a bad command line, apart from the run's 0 or 1; requested help goes to
// standard output.
int main(int argc, char** argv) {
  ShellOptions options;
  std::string error;
  if (ParseShellOptions(argc, argv, &options, &error) != 0) {
    std::fprintf(stderr, "qarn: %s\n%s", error.c_str(), ShellUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(ShellUsage(), stdout);
    return 0;
  }
  return RunShell(options);
}
