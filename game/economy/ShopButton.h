#pragma once
// Binds the Button on its object to one operation of the shops, as the scene says: the store
// page's upgrade buttons call _UnlockPowerUp with their type, the not-enough-coins pop-up's
// buttons _Get50Coins and _CloseNotEnoughCoinPopup, the page's back button
// _OnGoingBackfromStore (beside the screen manager's own binding), the skin shop's
// congratulation pop-up _ClosePopUp. The shops are reached through their Instance at each
// click, so a button works whichever store or skin shop the scene holds.
//
//   {"type": "Button"}, {"type": "ShopButton", "m_call": "_UnlockPowerUp", "m_argument": "2"}
//
// m_call, one of:
//   _UnlockPowerUp             m_argument is the power-up type: 0 boost, 1 coin magnet, 2 shield
//   _Get50Coins  _CloseNotEnoughCoinPopup  _OnGoingBackfromStore      (PowerUpStore)
//   _ClosePopUp                                                      (ChracterSkin)
// An unknown call, a bad argument or a missing Button is warned about at creation, and the
// button then does nothing (the lookup and the binding are ButtonCalls', in game/core).

#include <functional>
#include <string>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class ShopButton : public engine::Script {
 public:
  std::string m_call;
  std::string m_argument;

  // The operation of m_call with m_argument, or an empty function (with `error` set).
  static std::function<void()> _Resolve(const std::string& m_call, const std::string& m_argument, std::string& error);

  void onCreate() override;

  template <class F>
  void fields(F& f) {
    f("m_call", m_call);
    f("m_argument", m_argument);
  }
};

}  // namespace game
