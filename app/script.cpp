/*
 * Parses timed input lines into actions and plays them back through callbacks. loadScriptFile
 * reads the file and hands its text to parseScript, which checks the lines and sorts the actions
 * by time; ScriptPlayer then moves an index forward through that list as the time it is given
 * advances. due relies on the order: it stops at the first action still in the future, so one out
 * of place would hold back those behind it.
 */
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "engine/core/assets.h"
#include "engine/core/text.h"
#include "engine/input/keys.h"

namespace app {
namespace {
// A word of the script as a message quotes it: a word of any length makes a short line.
std::string shown(const std::string& word) { return engine::text::shownName(word); }
}  // namespace

std::optional<std::vector<ScriptAction>> parseScript(const std::string& text, const std::string& file,
                                                     std::string& error) {
  std::vector<ScriptAction> out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // Without a '#', find gives npos and substr keeps the whole line.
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
      // stod stops at the first character it cannot use: "1.5s" gives 1.5 with `used` 3 of 4,
      // which the size check below refuses. Text that starts with no number, or one too large for
      // a double, throws and ends in the catch.
      size_t used = 0;
      a.time = std::stod(timeText, &used);
      // NaN would never come due (and breaks the time order); a time past kLongestScript
      // would keep the game waiting for as good as ever.
      if (used != timeText.size() || !std::isfinite(a.time) || a.time < 0 || a.time > kLongestScript)
        return fail("bad time \"" + shown(timeText) + "\": expected seconds from 0 to " +
                    std::to_string(static_cast<long long>(kLongestScript)));
    } catch (...) {
      return fail("bad time \"" + shown(timeText) + "\"");
    }
    if (!(ls >> action)) return fail("missing action after the time");
    if (action == "tap") {
      a.kind = ScriptAction::Kind::Tap;
      if (!(ls >> a.position.x >> a.position.y) || !std::isfinite(a.position.x) || !std::isfinite(a.position.y))
        return fail("tap needs X Y in pixels");
    } else if (action == "key" || action == "press") {
      a.kind = action == "key" ? ScriptAction::Kind::Key : ScriptAction::Kind::Press;
      if (!(ls >> a.name)) return fail(action + " needs a NAME");
      if (a.kind == ScriptAction::Kind::Key && !engine::keys::isKeyName(a.name))
        return fail("unknown key \"" + shown(a.name) + "\": keys are A to Z, 0 to 9, Left, Right, Up, Down, Space, "
                    "Enter, Escape, Tab, Backspace and Delete");
    } else if (action == "quit") {
      a.kind = ScriptAction::Kind::Quit;
    } else {
      return fail("unknown action \"" + shown(action) + "\"");
    }
    std::string extra;
    if (ls >> extra) return fail("unexpected \"" + shown(extra) + "\" at the end of the line");
    out.push_back(a);
  }
  // Lines may stand in any time order. The sort is stable, so equal times keep the file's order:
  // `2 quit`, `1 tap 5 5`, `1 key Space` plays as tap, key, quit.
  std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.time < y.time; });
  return out;
}

std::optional<std::vector<ScriptAction>> loadScriptFile(const std::string& path, std::string& error) {
  std::error_code ec;
  // With `ec` passed, a path that cannot be examined does not throw; it counts as no folder and
  // goes on to the read below.
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": a folder, not a script";
    return std::nullopt;
  }
  std::string text;
  if (!engine::assets::readFile(path, text)) {
    error = path + ": cannot open the script";
    return std::nullopt;
  }
  return parseScript(text, path, error);
}

bool ScriptPlayer::due(double now, std::string& error) {
  // One call may run several actions: at now = 2.0, those at 1.5 and 2.0 both run, in that order.
  while (next_ < actions_.size() && actions_[next_].time <= now) {
    // The index moves on before the action runs, so a failed press is not tried again by a later
    // call.
    const ScriptAction& a = actions_[next_++];
    switch (a.kind) {
      case ScriptAction::Kind::Tap: hooks_.tap(a.position); break;
      case ScriptAction::Kind::Key: hooks_.key(a.name); break;
      case ScriptAction::Kind::Quit: hooks_.quit(); break;
      case ScriptAction::Kind::Press:
        if (!hooks_.press(a.name)) {
          error = file_ + ":" + std::to_string(a.line) + ": no active button named \"" + shown(a.name) + "\"";
          return false;
        }
        break;
    }
  }
  return true;
}

}  // namespace app
