/*
 * Turns the command line into an Options value and holds the texts for --help and --version.
 * parseOptions starts from the defaults in Options and walks the arguments once, left to right; an
 * option with a value also consumes the argument after it, and a repeated one overwrites the
 * earlier value. The first problem ends the walk with a message and no options, so the caller
 * never gets a half-filled result.
 */
#include "app/options.h"

#include <cstdlib>

namespace app {
namespace {

constexpr char kVersion[] = "1.0.0";  // raised with each release

bool parseUnsigned(const std::string& s, uint64_t& out) {
  // Digits only, so a sign or a space is refused; strtoull itself would take "-1" and wrap it to a
  // huge number. At most 18 digits keeps the value below 10^18, which fits in 64 bits, so the
  // conversion cannot overflow. Leading zeros count towards the 18.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 18) return false;
  out = std::strtoull(s.c_str(), nullptr, 10);
  return true;
}

// An option, not a value: "--anything", or one of the short forms. A lone "-" or "-1" is a value.
bool looksLikeOption(const std::string& s) { return s.rfind("--", 0) == 0 || s == "-h"; }

}  // namespace

std::string usage() {
  return "usage: updraft [options]\n"
         "A one-touch arcade climber: tap (click) the right or left half of the screen, or press\n"
         "the Right or Left arrow key. Escape pauses and resumes.\n"
         "\n"
         "  --headless         no window and no sound; a fixed frame time, as fast as the machine goes\n"
         "  --frames N         stop after N frames of the game's rules, saving progress (0: no limit,\n"
         "                     the default)\n"
         "  --seed S           seed of the random draws, 0 to 4294967295 (default: from the clock)\n"
         "  --prefs PATH       where progress is saved (default ~/.local/share/updraft/prefs.json);\n"
         "                     the log goes beside it, to updraft.log\n"
         "  --scene NAME       the scene to start in (default Main)\n"
         "  --autoplay         a bot plays, one run after another\n"
         "  --script FILE      timed input, one action a line: T tap X Y, T key NAME, T press NAME, T quit\n"
         "  --screenshot FILE  a PNG of the last frame\n"
         "  --dev-keys         turn on the developer keys (Delete wipes progress, L adds 50 coins, ...)\n"
         "  --no-ads           switch every advert off\n"
         "  --stats            one line of JSON at exit (frames, runs, best distance, coins, frame times)\n"
         "  --verbose          every log line on the terminal too (else warnings and errors only)\n"
         "  --digests N        every N frames a line \"digest FRAME HEX\" on stdout: the game's state,\n"
         "                     so two runs can be compared frame for frame\n"
         "  -h, --help         this text\n"
         "  --version          the game's version\n"
         "\n"
         "To quit, close the window, or press Ctrl-C in the terminal: either way progress is saved.\n"
         "A headless run ends after --frames, at the end of its --script, or on Ctrl-C.";
}

std::string versionLine() { return std::string("updraft ") + kVersion; }

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the current option's value and moves i onto it, so the loop's own
    // ++i then passes both. With `--frames 10 --stats`, i goes from 0 to 1 here and the loop goes
    // on at 2. On failure i stays and `error` is set.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || looksLikeOption(args[i + 1])) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // An earlier bad argument still wins: `--bogus --help` fails, since the walk meets the
      // unknown word first.
      o.help = true;
      return o;
    } else if (a == "--version") {
      o.version = true;
      return o;
    } else if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--dev-keys") o.devKeys = true;
    else if (a == "--no-ads") o.noAds = true;
    else if (a == "--stats") o.stats = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--frames" || a == "--seed" || a == "--digests") {
      uint64_t n = 0;
      if (!value(v)) return std::nullopt;
      // The seed is stored in 32 bits: 4294967296 is refused here, where the cast below would cut
      // it to 0.
      if (!parseUnsigned(v, n) || (a == "--seed" && n > 0xffffffffull)) {
        error = a + " needs a whole number" + (a == "--seed" ? " from 0 to 4294967295" : "") + ", got \"" + v + "\"";
        return std::nullopt;
      }
      if (a == "--frames") o.frames = n;
      else if (a == "--digests") o.digestEvery = n;
      else o.seed = static_cast<uint32_t>(n);
    } else if (a == "--prefs") {
      // An empty argument counts as a value; runGame then uses the default path, as without the
      // option.
      if (!value(o.prefsPath)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.scriptPath)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshotPath)) return std::nullopt;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace app
