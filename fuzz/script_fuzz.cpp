// libFuzzer target: the timed-input script's parser (--script FILE). A script that parses has
// its actions in time order, each at a time the game can wait for; a bad one says which line,
// in a message of a line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/sanitizer_suppressions.h"
#include "app/script.h"
#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto actions = app::parseScript(text, "fuzz.txt", error);
  fuzz::checkMessage(error);
  if (!actions) {
    if (error.rfind("fuzz.txt:", 0) != 0) fuzz::fail("a bad script's message names no line: " + error.substr(0, 200));
    return 0;
  }
  double last = 0;
  for (const app::ScriptAction& a : *actions) {
    if (!(a.time >= last) || a.time > app::kLongestScript) fuzz::fail("actions out of time order, or never due");
    if (a.kind == app::ScriptAction::Kind::Tap && !(std::isfinite(a.position.x) && std::isfinite(a.position.y)))
      fuzz::fail("a tap at no place");
    last = a.time;
  }
  return 0;
}
