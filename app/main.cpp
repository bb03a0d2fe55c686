// Updraft: a one-touch arcade climber.
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::parseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "updraft: %s\n%s\n", error.c_str(), app::usage().c_str());
    return 2;
  }
  return app::runGame(*options);
}
