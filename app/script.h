#pragma once
// Timed input for scripted play (--script FILE): one action a line, `#` starts a comment.
// T is seconds of real time since start:
//   T tap X Y      a touch that begins and ends, at window pixels (X, Y)
//   T key NAME     a key press ("Space", "Left", "Delete"...)
//   T press NAME   click the UI button on the active object of that name, as a player would
//   T quit         quit normally
// An unknown action, or a `press` whose name matches no button when it is due, is an error
// with its line number.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace app {

struct ScriptAction {
  enum class Kind { Tap, Key, Press, Quit };
  double time = 0;
  Kind kind = Kind::Tap;
  engine::Vec2 position;
  std::string name;
  int line = 0;
};

// The latest time a line may have: about eleven and a half days.
constexpr double kLongestScript = 1e6;

// nullopt with "FILE:LINE: message" in `error` on a bad line (a time that is no number, is
// negative, or lies beyond kLongestScript, included).
std::optional<std::vector<ScriptAction>> parseScript(const std::string& text, const std::string& file,
                                                     std::string& error);
// Reads and parses a script file; nullopt with "FILE: message" when it is a folder or cannot be
// read, or with the bad line's message.
std::optional<std::vector<ScriptAction>> loadScriptFile(const std::string& path, std::string& error);

// Plays a script against the running game: call `due(now)` once a frame.
class ScriptPlayer {
 public:
  struct Hooks {
    std::function<void(engine::Vec2)> tap;
    std::function<void(const std::string&)> key;
    std::function<bool(const std::string&)> press;  // false: no such button
    std::function<void()> quit;
  };
  ScriptPlayer(std::vector<ScriptAction> actions, std::string file, Hooks hooks)
      : actions_(std::move(actions)), file_(std::move(file)), hooks_(std::move(hooks)) {}
  // Runs every action due by `now`. Returns false (with `error`) when an action fails.
  bool due(double now, std::string& error);
  bool finished() const { return next_ >= actions_.size(); }

 private:
  std::vector<ScriptAction> actions_;
  std::string file_;
  Hooks hooks_;
  size_t next_ = 0;
};

}  // namespace app
