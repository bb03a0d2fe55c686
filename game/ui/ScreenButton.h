#pragma once
// Binds the Button on its object to one public operation of the scene's screen manager, as the
// scene says: the level won panel's "next level" calls _RestaretLevel, the mode buttons call
// _GameModeSelectionButton with their mode string, and so on. The buttons that the screen
// manager wires itself (pause, resume, watch, skip, store, skins) need no binding.
//
//   {"type": "Button"}, {"type": "ScreenButton", "m_ui": "UiManager", "m_call": "_GoHome", "m_argument": "1"}
//
// m_call, one of:
//   _GameModeSelectionButton   m_argument is the mode string ("levels" selects level mode)
//   _LoadLevels  _BackFromChracterSkins  _BackFromStore  _OnReplayStartGame  _RestaretLevel
//   _ShowMediationTestSuite
//   _Restart  _GoHome          with an m_argument (a whole number, not used by the operation):
//                              the form that shows an interstitial advert first
// An unknown call, a bad argument or a missing Button is warned about at creation, and the
// button then does nothing (the lookup and the binding are ButtonCalls', in game/core).

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class UiManager;

class ScreenButton : public engine::Script {
 public:
  engine::Ref<UiManager> m_ui;
  std::string m_call;
  std::string m_argument;

  // The operation of m_call with m_argument, or an empty function (with `error` set).
  static std::function<void(UiManager&)> _Resolve(const std::string& m_call, const std::string& m_argument,
                                                  std::string& error);

  void onCreate() override;

  template <class F>
  void fields(F& f) {
    f("m_ui", m_ui);
    f("m_call", m_call);
    f("m_argument", m_argument);
  }
};

}  // namespace game
