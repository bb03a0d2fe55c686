#include "app/script.h"

#include <algorithm>
#include <sstream>

namespace app {

std::optional<std::vector<ScriptAction>> parseScript(const std::string& text, const std::string& file,
                                                     std::string& error) {
  std::vector<ScriptAction> out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = raw.substr(0, raw.find('#'));
    std::istringstream ls(line);
    std::string timeText, action;
    if (!(ls >> timeText)) continue;  // blank or comment
    auto fail = [&](const std::string& why) {
      error = file + ":" + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    };
    ScriptAction a;
    a.line = lineNo;
    try {
      size_t used = 0;
      a.time = std::stod(timeText, &used);
      if (used != timeText.size() || a.time < 0) return fail("bad time \"" + timeText + "\"");
    } catch (...) {
      return fail("bad time \"" + timeText + "\"");
    }
    if (!(ls >> action)) return fail("missing action after the time");
    if (action == "tap") {
      a.kind = ScriptAction::Kind::Tap;
      if (!(ls >> a.position.x >> a.position.y)) return fail("tap needs X Y in pixels");
    } else if (action == "key" || action == "press") {
      a.kind = action == "key" ? ScriptAction::Kind::Key : ScriptAction::Kind::Press;
      if (!(ls >> a.name)) return fail(action + " needs a NAME");
    } else if (action == "quit") {
      a.kind = ScriptAction::Kind::Quit;
    } else {
      return fail("unknown action \"" + action + "\"");
    }
    std::string extra;
    if (ls >> extra) return fail("unexpected \"" + extra + "\" at the end of the line");
    out.push_back(a);
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.time < y.time; });
  return out;
}

bool ScriptPlayer::due(double now, std::string& error) {
  while (next_ < actions_.size() && actions_[next_].time <= now) {
    const ScriptAction& a = actions_[next_++];
    switch (a.kind) {
      case ScriptAction::Kind::Tap: hooks_.tap(a.position); break;
      case ScriptAction::Kind::Key: hooks_.key(a.name); break;
      case ScriptAction::Kind::Quit: hooks_.quit(); break;
      case ScriptAction::Kind::Press:
        if (!hooks_.press(a.name)) {
          error = file_ + ":" + std::to_string(a.line) + ": no active button named \"" + a.name + "\"";
          return false;
        }
        break;
    }
  }
  return true;
}

}  // namespace app
