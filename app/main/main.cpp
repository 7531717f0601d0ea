// The game's entry point.
#include <cstdio>
#include <string>

#include "app/Shell.h"

int main(int argc, char** argv) {
  ShellOptions options;
  std::string error;
  if (ParseShellOptions(argc, argv, &options, &error) != 0) {
    std::fprintf(stderr, "qarn: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: qarn [--data DIR] [--save-dir DIR] [--fixed-step] [--frames N] [--seed N]\n"
                 "            [--keys FILE] [--screenshot FRAME:FILE]...\n");
    return 2;
  }
  return RunShell(options);
}
