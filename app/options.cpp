#include "app/options.h"

#include <cstdlib>

namespace app {
namespace {
bool parseUnsigned(const std::string& s, uint64_t& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 18) return false;
  out = std::strtoull(s.c_str(), nullptr, 10);
  return true;
}
}  // namespace

std::string usage() {
  return "usage: updraft [--headless] [--frames N] [--seed S] [--prefs PATH] [--scene NAME] [--autoplay]\n"
         "               [--script FILE] [--screenshot FILE] [--dev-keys] [--no-ads] [--stats] [--verbose]";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--dev-keys") o.devKeys = true;
    else if (a == "--no-ads") o.noAds = true;
    else if (a == "--stats") o.stats = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--frames" || a == "--seed") {
      uint64_t n = 0;
      if (!value(v)) return std::nullopt;
      if (!parseUnsigned(v, n) || (a == "--seed" && n > 0xffffffffull)) {
        error = a + " needs a whole number, got \"" + v + "\"";
        return std::nullopt;
      }
      if (a == "--frames") o.frames = n;
      else o.seed = static_cast<uint32_t>(n);
    } else if (a == "--prefs") {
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
