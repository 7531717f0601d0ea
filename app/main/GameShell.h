// The game's run: the shell on the game system, with the game's scenes and the test hooks of
// the command line. The composition root wires them here, above every subsystem.
#pragma once

#include "app/Shell.h"

// Runs the game until its window goes; the exit code: 0, or 1 when the window could not be
// made or a screenshot could not be written (each such file is named on standard error).
int RunShell(const ShellOptions& options);
