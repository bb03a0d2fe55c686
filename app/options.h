#pragma once
// The game's command line:
//   updraft [--headless] [--frames N] [--seed S] [--prefs PATH] [--scene NAME] [--autoplay]
//           [--script FILE] [--screenshot FILE] [--dev-keys] [--no-ads] [--stats] [--verbose]

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  uint64_t frames = 0;  // 0: no limit
  std::optional<uint32_t> seed;
  std::string prefsPath;  // empty: the user's data directory
  std::string scene = "Main";
  bool autoplay = false;
  std::string scriptPath;
  std::string screenshotPath;
  bool devKeys = false;
  bool noAds = false;
  bool stats = false;
  bool verbose = false;  // every log line on the terminal too (else warnings and errors only)
};

// Parses argv (without the program name). nullopt with a message in `error` on a bad line.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace app
