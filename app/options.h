#pragma once
// The game's command line (usage() gives it in full):
//   updraft [--headless] [--frames N] [--seed S] [--prefs PATH] [--scene NAME] [--autoplay]
//           [--script FILE] [--screenshot FILE] [--dev-keys] [--no-ads] [--stats] [--verbose]
//           [--digests N]
//   updraft --help | -h | --version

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
  // Asked for the usage or the version: printed instead of playing (the rest of the line unread).
  bool help = false;
  bool version = false;
  // Every N ticks (0: never) a line "digest TICK HEX" on stdout: the state digest at the start
  // of that tick (engine/state_digest.h), so two runs can be compared frame for frame.
  uint64_t digestEvery = 0;
};

// Parses argv (without the program name). nullopt with a message in `error` on a bad line.
// An option that takes a value never takes the next option as its value: `--prefs --stats`
// is a missing value, not a file named "--stats" (a path that starts so is written ./--stats).
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
// The full usage: every option with what it does, and how to quit.
std::string usage();
// "updraft <version>".
std::string versionLine();

}  // namespace app
