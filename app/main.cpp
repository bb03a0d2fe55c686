// Updraft: a one-touch arcade climber.
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"
#include "app/sanitizer_suppressions.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::parseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "updraft: %s (updraft --help lists the options)\n", error.c_str());
    // The same exit code that runGame gives for an unknown scene or a bad script.
    return 2;
  }
  // Answered before runGame, so neither the log nor the progress file is opened just to print a
  // text.
  if (options->help || options->version) {
    std::printf("%s\n", (options->help ? app::usage() : app::versionLine()).c_str());
    return 0;
  }
  return app::runGame(*options);
}
