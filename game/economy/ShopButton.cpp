/*
 * Translates the call name and argument set in the scene into a function and hands it to the
 * object's button. _Resolve does the lookup without touching any scene object, and onCreate passes
 * its result and error text on to ButtonCalls.
 */
#include "game/economy/ShopButton.h"

#include <map>
#include <utility>

#include "game/core/ButtonCalls.h"
#include "game/economy/ChracterSkin.h"
#include "game/economy/PowerUpStore.h"

namespace game {

std::function<void()> ShopButton::_Resolve(const std::string& m_call, const std::string& m_argument,
                                           std::string& error) {
  using Call = std::function<void()>;
  // Built once and shared by the buttons; the entries look up Instance when run, so a shop created
  // after the button is still found.
  static const std::map<std::string, Call> plain = {
      {"_Get50Coins", [] { if (PowerUpStore::Instance) PowerUpStore::Instance->_Get50Coins(); }},
      {"_CloseNotEnoughCoinPopup", [] { if (PowerUpStore::Instance) PowerUpStore::Instance->_CloseNotEnoughCoinPopup(); }},
      {"_OnGoingBackfromStore", [] { if (PowerUpStore::Instance) PowerUpStore::Instance->_OnGoingBackfromStore(); }},
      {"_ClosePopUp", [] { if (ChracterSkin::Instance) ChracterSkin::Instance->_ClosePopUp(); }},
  };
  if (m_call == "_UnlockPowerUp") {
    // Compares the whole string, so "", "02" and "3" are refused and the digit conversion below
    // can only give 0, 1 or 2.
    if (m_argument != "0" && m_argument != "1" && m_argument != "2") {
      error = "field `m_argument`: expected the power-up type 0, 1 or 2 for _UnlockPowerUp, got \"" + m_argument + "\"";
      return {};
    }
    const int type = m_argument[0] - '0';
    return [type] { if (PowerUpStore::Instance) PowerUpStore::Instance->_UnlockPowerUp(type); };
  }
  return ButtonCalls::find(plain, m_call, m_argument, "the shops", error);
}

void ShopButton::onCreate() {
  const std::string where = "ShopButton `" + object().path() + "`: ";
  std::string error;
  std::function<void()> call = _Resolve(m_call, m_argument, error);
  ButtonCalls::bind(object(), where, std::move(call), error);
}

}  // namespace game
