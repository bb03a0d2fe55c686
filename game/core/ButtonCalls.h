#pragma once
// What the buttons bound by name have in common (ScreenButton, ShopButton): the scene names an
// operation in `m_call`, with its argument in `m_argument`; the operations that take none are
// a table of calls by name. A name that is no operation, an argument given to one that takes
// none, or a missing Button is bad data: warned about at creation, and the button does nothing.

#include <functional>
#include <map>
#include <string>

namespace engine {
class SceneObject;
}

namespace game {

struct ButtonCalls {
  // The call named `m_call` in `table`; empty, with `error` naming the field, when it is none
  // of them (`whose`: "the shops") or when `m_argument` is not empty.
  template <class Call>
  static Call find(const std::map<std::string, Call>& table, const std::string& m_call, const std::string& m_argument,
                   const std::string& whose, std::string& error) {
    const auto it = table.find(m_call);
    if (it == table.end()) {
      error = "field `m_call`: \"" + m_call + "\" is no operation of " + whose;
      return {};
    }
    if (!m_argument.empty()) {
      error = "field `m_argument`: " + m_call + " takes none, got \"" + m_argument + "\"";
      return {};
    }
    return it->second;
  }

  // Adds `call` as a listener of the Button on `object`. Without a call (`error` says why) or
  // without a Button, warns with `where` ("ShopButton `Canvas/Buy`: ") and binds nothing.
  static void bind(engine::SceneObject& object, const std::string& where, std::function<void()> call,
                   const std::string& error);
};

}  // namespace game
