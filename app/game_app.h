#pragma once
// Runs the game with the given command line: picks the backend, loads the first scene, plays
// the script or the bot, and prints the --stats line at exit. Returns the process exit code.

#include "app/options.h"

namespace app {
int runGame(const Options& options);
}
