/*
 * Turns the call name and argument set in the scene into a function on UiManager and attaches it
 * to the button. _Resolve runs once, at creation, and yields either that function or an empty one
 * with an error text. ButtonCalls::bind is called in both cases, so it also receives the error.
 */
#include "game/ui/ScreenButton.h"

#include <map>
#include <utility>

#include "engine/core/log.h"
#include "game/core/ButtonCalls.h"
#include "game/ui/UiManager.h"

namespace game {

namespace {

// Accepts the text only if stoi consumes all of it: "12" passes, "12a" stops after two characters
// and fails. Text without digits or beyond int's range throws, which also gives false.
bool parseWhole(const std::string& text, int& out) {
  try {
    size_t used = 0;
    out = std::stoi(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

std::function<void(UiManager&)> ScreenButton::_Resolve(const std::string& m_call, const std::string& m_argument,
                                                       std::string& error) {
  using Call = std::function<void(UiManager&)>;
  static const std::map<std::string, Call> plain = {
      {"_LoadLevels", [](UiManager& ui) { ui._LoadLevels(); }},
      {"_BackFromChracterSkins", [](UiManager& ui) { ui._BackFromChracterSkins(); }},
      {"_BackFromStore", [](UiManager& ui) { ui._BackFromStore(); }},
      {"_OnReplayStartGame", [](UiManager& ui) { ui._OnReplayStartGame(); }},
      {"_RestaretLevel", [](UiManager& ui) { ui._RestaretLevel(); }},
      {"_ShowMediationTestSuite", [](UiManager& ui) { ui._ShowMediationTestSuite(); }},
  };
  if (m_call == "_GameModeSelectionButton") {
    return [m_argument](UiManager& ui) { ui._GameModeSelectionButton(m_argument); };
  }
  if (m_call == "_Restart" || m_call == "_GoHome") {
    const bool home = m_call == "_GoHome";
    // The argument only picks the overload: empty takes the one that loads the scene directly, "1"
    // the one that may show an advert first.
    if (m_argument.empty()) {
      if (home) return [](UiManager& ui) { ui._GoHome(); };
      return [](UiManager& ui) { ui._Restart(); };
    }
    int n = 0;
    if (!parseWhole(m_argument, n)) {
      error = "field `m_argument`: expected a whole number for " + m_call + ", got \"" + m_argument + "\"";
      return {};
    }
    if (home) return [n](UiManager& ui) { ui._GoHome(n); };
    return [n](UiManager& ui) { ui._Restart(n); };
  }
  return ButtonCalls::find(plain, m_call, m_argument, "the screen manager", error);
}

void ScreenButton::onCreate() {
  const std::string where = "ScreenButton `" + object().path() + "`: ";
  std::string error;
  std::function<void()> click;
  if (std::function<void(UiManager&)> call = _Resolve(m_call, m_argument, error))
    click = [self = engine::Ref<ScreenButton>(this), call] {
      // Both references are tested at the press, since either object may be gone by then.
      if (self && self->m_ui) call(*self->m_ui);
    };
  ButtonCalls::bind(object(), where, std::move(click), error);
  if (!m_ui) engine::log::warn(where + "field `m_ui` is not set");
}

}  // namespace game
