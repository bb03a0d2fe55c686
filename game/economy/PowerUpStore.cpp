/*
 * Sells power-up charges for banked coins and keeps the page's bars, prices and bank label in line
 * with the saved values. A press goes through _UnlockPowerUp, which sets the busy flag and starts
 * a sequence that refreshes the fields, checks the price, saves the upgrade and then counts the
 * label down. Too few coins lead to the pop-up instead, and its closing clears the flag. A
 * rewarded video reports back through the advert event, which either just closes the pop-up or
 * also pays coins through _AddCoins. The prefs are the source of truth; the count and cost fields
 * are copies that must be read again before use.
 */
#include "game/economy/PowerUpStore.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/motion/tween_targets.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/Counters.h"
#include "game/core/GameManager.h"
#include "game/core/VariableNames.h"

namespace game {

engine::Ref<PowerUpStore> PowerUpStore::Instance;

namespace {

using engine::ui::Image;

// Statuses start at -1 for no charge, so 0 is the first charge and 5 the sixth.
constexpr int kFullStatus = 5;    // six charges
constexpr int kCostStep = 100;    // each upgrade makes the next one dearer by this
constexpr int kSecondsStep = 2;   // and the power-up last this much longer

// The keys and bars of one power-up.
struct Kind {
  // References throughout, so an upgrade made through a Kind changes the store's own count, cost
  // and bars without a branch per type.
  const std::string& status;
  const std::string& cost;
  const std::string& duration;
  std::vector<engine::Ref<Image>>& bars;
  int& statusField;
  int& costField;
};

// Gives null for an index outside the list, which emptyBar and fillBar accept, so the three bar
// lists may differ in length and a status of -1 is harmless.
Image* barAt(const std::vector<engine::Ref<Image>>& bars, int index) {
  if (index < 0 || static_cast<size_t>(index) >= bars.size()) return nullptr;
  return bars[static_cast<size_t>(index)].get();
}

}  // namespace

// From these values the six upgrades cost 50, 150, 250, 350, 450 and 550 coins, and the duration
// grows from 4 s to 16 s.
void PowerUpStore::_WriteStartingSet(engine::Prefs& p) {
  // This one key answers for the whole set: once it exists nothing here is written, so a key added
  // to the set later does not reach an existing save.
  if (p.has(VariableNames::m_coinmagnetpowerupstatus)) return;
  for (const std::string* key : {&VariableNames::m_coinmagnetpowerupstatus, &VariableNames::m_shieldpowerupstatus,
                                 &VariableNames::m_boostpowerupstatus})
    p.write(*key, -1);
  for (const std::string* key : {&VariableNames::m_boostpowerupunlockpoints, &VariableNames::m_coinspowerupunlockpoints,
                                 &VariableNames::m_shieldpowerupunlockpoints})
    p.write(*key, 50);
  for (const std::string* key : {&VariableNames::m_boostpoweruptime, &VariableNames::m_shieldpoweruptime,
                                 &VariableNames::m_coinpoweruptime})
    p.write(*key, 4);
}

void PowerUpStore::onCreate() {
  // A store already registered keeps its place, unlike in ChracterSkin, where each new object
  // takes over the Instance.
  if (!Instance) Instance = this;
  _WriteStartingSet(world().prefs());
}

void PowerUpStore::onEnable() { AdsScript::e_adsmeassage.subscribe(this, &PowerUpStore::_GetCoinsAfterWatchingAd); }

void PowerUpStore::onDisable() {
  AdsScript::e_adsmeassage.unsubscribe(this, &PowerUpStore::_GetCoinsAfterWatchingAd);
}

void PowerUpStore::_UpdateText() {
  engine::Prefs& p = world().prefs();
  m_boostunlock = p.read(VariableNames::m_boostpowerupunlockpoints);
  m_coinunlock = p.read(VariableNames::m_coinspowerupunlockpoints);
  m_shieldunlock = p.read(VariableNames::m_shieldpowerupunlockpoints);
  if (m_boostunlocktext) m_boostunlocktext->setText(std::to_string(m_boostunlock));
  if (m_coinsunlocktext) m_coinsunlocktext->setText(std::to_string(m_coinunlock));
  if (m_shieldunlocotext) m_shieldunlocotext->setText(std::to_string(m_shieldunlock));
  // Runs after the prices are set, because a full power-up's "FULL" has to replace the number just
  // written to the same label.
  showFullness(m_boostunlocktext.get(), p.read(VariableNames::m_boostpowerupstatus));
  showFullness(m_coinsunlocktext.get(), p.read(VariableNames::m_coinmagnetpowerupstatus));
  showFullness(m_shieldunlocotext.get(), p.read(VariableNames::m_shieldpowerupstatus));
  engine::log::info("MAGNETUNLOCK : " + std::to_string(m_coinunlock) + "  BOOSTUNLOCK : " +
                    std::to_string(m_boostunlock) + " shieldUNLOCK  :" + std::to_string(m_shieldunlock));
}

// Six charges (status 5) are all a power-up holds: its upgrade is refused, so the button says
// FULL instead of a price.
void PowerUpStore::showFullness(engine::ui::Label* cost, int status) {
  if (!cost || !m_fullbutton) return;
  engine::SceneObject* button = cost->object().parent();
  Image* look = button ? button->find<Image>() : nullptr;
  if (!look) return;
  // The button's own sprite is remembered the first time it is seen, before m_fullbutton can
  // replace it; later calls find the entry by its Image and can put the original back.
  auto known = std::find_if(m_buttonlooks.begin(), m_buttonlooks.end(), [look](const auto& l) { return l.first.get() == look; });
  if (known == m_buttonlooks.end()) known = m_buttonlooks.insert(m_buttonlooks.end(), {look, look->sprite});
  const bool full = status == kFullStatus;
  look->sprite = full ? m_fullbutton : known->second;
  if (full) cost->setText("FULL");
  if (engine::SceneObject* coin = button->findChild("CoinIcon")) coin->setActive(!full);
}

void PowerUpStore::readStatuses() {
  engine::Prefs& p = world().prefs();
  m_magnetcount = p.read(VariableNames::m_coinmagnetpowerupstatus);
  m_boostcount = p.read(VariableNames::m_boostpowerupstatus);
  m_sheldcount = p.read(VariableNames::m_shieldpowerupstatus);
}

void PowerUpStore::logStatuses() const {
  engine::log::info("MAGNET : " + std::to_string(m_magnetcount) + "  BOOST : " + std::to_string(m_boostcount) +
                    " shield  :" + std::to_string(m_sheldcount));
}

void PowerUpStore::emptyBar(Image* bar) {
  if (!bar) return;
  // A fill still running would go on writing fillAmount in later frames and undo the zero below.
  bar->world().tweens().killFor(bar->lifetime());
  bar->fillAmount = 0;
}

void PowerUpStore::fillBar(Image* bar, float seconds) {
  if (!bar) return;
  bar->world().tweens().killFor(bar->lifetime());
  engine::tween::play(*bar, engine::tween::fill(*bar, 1, seconds));
}

void PowerUpStore::_OnOpenPowerupStore() {
  _UpdateText();
  readStatuses();
  logStatuses();
  for (int k = 0; k < static_cast<int>(m_boostfillers.size()); ++k) {
    const std::pair<const std::vector<engine::Ref<Image>>*, int> kinds[] = {
        {&m_coinmagnetunlockfillers, m_magnetcount}, {&m_boostfillers, m_boostcount}, {&m_shieldfillers, m_sheldcount}};
    for (const auto& [bars, status] : kinds) {
      // Status 2 fills bars 0, 1 and 2 and empties the rest; status -1 empties them all. The
      // length of the boost list sets how many bars are visited for all three kinds.
      if (k > status)
        emptyBar(barAt(*bars, k));
      else
        fillBar(barAt(*bars, k), kOpenFillSeconds);
    }
  }
}

void PowerUpStore::_OnGoingBackfromStore() {
  for (int k = 0; k < static_cast<int>(m_boostfillers.size()); ++k) {
    emptyBar(barAt(m_shieldfillers, k));
    emptyBar(barAt(m_coinmagnetunlockfillers, k));
    emptyBar(barAt(m_boostfillers, k));
  }
}

void PowerUpStore::_UnlockPowerUp(int m_type) {
  if (m_animationrunning) return;
  // Set before the sequence starts, since that sequence waits two frames before it checks anything
  // and a second press could slip in. Each way out of the sequence must clear it, directly or
  // through the pop-up.
  m_animationrunning = true;
  startSequence(_UnlckPerticularpowerup(m_type));
}

void PowerUpStore::setBank(int coins) {
  if (m_totacoinstext) m_totacoinstext->setText(std::to_string(coins));
}

engine::Sequence PowerUpStore::_UnlckPerticularpowerup(int m_type) {
  engine::Prefs& p = world().prefs();
  const int total = p.read(VariableNames::m_higestcoins);
  co_await engine::nextFrame();
  readStatuses();
  co_await engine::nextFrame();
  // Also loads the three cost fields, which the price check and the upgrade below use; without it
  // they could be out of date.
  _UpdateText();
  logStatuses();
  engine::log::info("TOTAL COINS : " + std::to_string(total));

  // The order is the meaning of m_type: 0 boost, 1 coin magnet, 2 shield, as the shop buttons pass
  // it.
  Kind kinds[] = {
      {VariableNames::m_boostpowerupstatus, VariableNames::m_boostpowerupunlockpoints, VariableNames::m_boostpoweruptime,
       m_boostfillers, m_boostcount, m_boostunlock},
      {VariableNames::m_coinmagnetpowerupstatus, VariableNames::m_coinspowerupunlockpoints,
       VariableNames::m_coinpoweruptime, m_coinmagnetunlockfillers, m_magnetcount, m_coinunlock},
      {VariableNames::m_shieldpowerupstatus, VariableNames::m_shieldpowerupunlockpoints,
       VariableNames::m_shieldpoweruptime, m_shieldfillers, m_sheldcount, m_shieldunlock},
  };
  if (m_type < 0 || m_type > 2) {
    GameManager::_NotyfyOnUpdateScore();
    _UpdateText();
    m_animationrunning = false;
    co_return;
  }
  Kind& kind = kinds[m_type];
  if (kind.statusField == kFullStatus) {
    m_animationrunning = false;
    co_return;
  }
  if (total < kind.costField) {
    openNotEnoughPopup();  // the busy flag stays set until the pop-up has closed
    co_return;
  }

  // With 180 coins, status -1 and cost 50: the status becomes 0 and bar 0 fills, the bank becomes
  // 130, the next cost 150 and the duration 4 + 2 = 6 s. The old cost has to be taken from the
  // total before the step is added to it.
  kind.statusField += 1;
  fillBar(barAt(kind.bars, kind.statusField), kUpgradeFillSeconds);
  const int final = total - kind.costField;
  kind.costField += kCostStep;
  p.write(kind.duration, p.read(kind.duration) + kSecondsStep);
  p.write(kind.cost, kind.costField);
  p.write(kind.status, kind.statusField);
  p.write(VariableNames::m_higestcoins, final);
  // On disk before the count starts: leaving the page (or the game) mid-count loses nothing.
  p.save();

  // Only the label moves here, one coin per frame and both ends shown: 180 down to 130 takes 51
  // frames. The new price appears after the count, through _UpdateText.
  for (int i = total; i >= final; --i) {
    setBank(i);
    co_await engine::endOfFrame();
  }
  GameManager::_NotyfyOnUpdateScore();
  _UpdateText();
  m_animationrunning = false;
}

void PowerUpStore::openNotEnoughPopup() {
  engine::SceneObject* popup = m_notenoughpopup.get();
  if (!popup) {
    // Without its pop-up nothing would ever close it: the store must not stay busy for good.
    engine::log::warn("PowerUpStore: field `m_notenoughpopup` is not set: not enough coins, nothing shown");
    m_animationrunning = false;
    return;
  }
  if (m_popupparent) m_popupparent->setActive(true);
  popup->setActive(true);
  m_popuptween.kill();
  m_popuptween = engine::tween::play(*this, engine::tween::scale(*popup, 1, kPopupOpenSeconds).ease(engine::Ease::OutBack));
}

void PowerUpStore::_CloseNotEnoughCoinPopup() {
  engine::SceneObject* popup = m_notenoughpopup.get();
  // Stops an opening that is still under way, so that it does not work against the shrinking.
  m_popuptween.kill();
  if (!popup) {
    m_animationrunning = false;
    return;
  }
  m_popuptween = engine::tween::play(*this, engine::tween::scale(*popup, 0, kPopupCloseSeconds));
  // Hiding and releasing the store wait for the end of the shrink; done at once, the panel would
  // vanish without it and presses would be accepted while it closes.
  m_popuptween.onComplete([self = engine::Ref<PowerUpStore>(this)] {
    if (!self) return;
    if (self->m_notenoughpopup) self->m_notenoughpopup->setActive(false);
    if (self->m_popupparent) self->m_popupparent->setActive(false);
    self->m_animationrunning = false;
  });
}

void PowerUpStore::_Get50Coins() {
  AdsScript* ads = AdsScript::Instance.get();
  if (ads && ads->_CheckRewardedIsReady()) ads->_ShowRewardedAds(AdsScript::m_getcoinsforpowerup);
}

void PowerUpStore::_GetCoinsAfterWatchingAd(AdsScript::m_adstype m_msg, std::string /*m_placement*/) {
  // The event also carries results of adverts shown for other purposes; those must neither pay
  // coins nor close this pop-up.
  if (m_msg != AdsScript::m_getcoinsforpowerup) return;
  const bool watched = AdsScript::Instance && AdsScript::Instance->m_adproperwatched.load();
  if (!watched) {
    engine::log::info("AD HAS BEEN SKIPED");
    _CloseNotEnoughCoinPopup();
    return;
  }
  startSequence(_AddCoins());
}

engine::Sequence PowerUpStore::_AddCoins() {
  engine::log::info("GET 50 COINS");
  engine::Prefs& p = world().prefs();
  const int t = p.read(VariableNames::m_higestcoins);
  // Paid and saved before the pop-up closes and the label moves. The count ends at the returned
  // value, not at t + 50, so it shows the sum that was really stored.
  const int after = Counters::addSaved(p, VariableNames::m_higestcoins, kVideoCoins);
  // A watched video's coins are on disk at once: a game closed during the count keeps them.
  p.save();
  _CloseNotEnoughCoinPopup();
  // Real time, so the wait before the count passes even while scaled time stands still.
  co_await engine::realtime(1);
  for (int i = t;; ++i) {  // t, t + 1, ..., after (no step past the largest int)
    setBank(i);
    co_await engine::endOfFrame();
    if (i >= after) break;
  }
}

}  // namespace game
