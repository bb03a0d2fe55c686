#include "game/ui/UiManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/motion/tween_targets.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/Counters.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerController.h"
#include "game/core/VariableNames.h"
#include "game/economy/PowerUpStore.h"
#include "game/economy/SpriteContainer.h"
#include "game/feedback/SoundManager.h"
#include "game/level/EndlessManager.h"
#include "game/level/Levelmanager.h"
#include "game/ui/BestScore.h"

namespace game {

using engine::ui::Image;
using engine::ui::Label;
using engine::ui::Panel;

engine::Ref<UiManager> UiManager::Instance;

namespace {

const char* kMainScene = "Main";
const char* kLevelsScene = "Levels";

template <class C>
void setShown(const engine::Ref<C>& part, bool shown) {
  if (part) part->object().setActive(shown);
}
void setShown(const engine::Ref<engine::SceneObject>& part, bool shown) {
  if (part) part->setActive(shown);
}
template <class C>
bool isShown(const engine::Ref<C>& part) {
  return part && part->object().isActiveInTree();
}

void setLabel(const engine::Ref<Label>& label, const std::string& text) {
  if (label) label->setText(text);
}

// The standard "D3" format: at least three digits, zero-padded on the left.
std::string threeDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", value);
  return text;
}

int truncated(float distance) { return static_cast<int>(std::trunc(distance)); }

}  // namespace

// ---- helpers ----

void UiManager::playClick() {
  if (SoundManager::Instance) SoundManager::Instance->_PlayUIButtonMusic();
}

// A new fade of a panel replaces the one under way, so an earlier fade-in cannot raise the
// alpha of a panel that was set transparent since.
void UiManager::fadePanel(Panel* panel, float alpha, float seconds) {
  if (!panel) return;
  world().tweens().killFor(panel->lifetime());
  engine::tween::play(*panel, engine::tween::fade(*panel, alpha, seconds));
}

void UiManager::fadeImage(Image* image, float alpha, float seconds) {
  if (image) engine::tween::play(*image, engine::tween::fade(*image, alpha, seconds));
}

// Every scene load of the screens: a load made from a paused game (a button on the pause
// panel, or one the pause left live) unfreezes first, so the next scene never starts frozen.
void UiManager::loadSceneUnfrozen(const std::string& scene) {
  if (world().clock().timeScale() == 0) world().clock().setTimeScale(1);
  world().loadScene(scene);
}

bool UiManager::isEndlessRun() const { return static_cast<bool>(EndlessManager::Instance); }

void UiManager::endRun(float levelFailedWait) {
  if (isEndlessRun()) startSequence(_OnGameOver());
  else _LevelFailed(levelFailedWait);
}

// A run ends once: game over, level failed or level won. The first end banks the run; every
// later way to end it (the continue offer's buttons, still on screen for the 2 s before a
// level's failed panel, or a second advert result) finds it over and does nothing.
bool UiManager::closeRun() {
  if (m_runover) return false;
  m_runover = true;
  return true;
}

// The run's coins, counted into m_totalcoins one by one as they were taken, are credited a
// second time: the bank grows by twice the run's coins. Written to storage at once, so a run's
// end is never lost to a crash or a closed window.
void UiManager::bankRunCoins() {
  m_totalcoins = Counters::add(m_totalcoins, m_curruntcoins);
  world().prefs().write(VariableNames::m_higestcoins, m_totalcoins);
  world().prefs().save();
}

bool UiManager::isPlaying() const {
  if (!isShown(m_ingamepanel) || isShown(m_pausepanel)) return false;
  const PlayerController* player = PlayerController::Instance.get();
  return player && player->object().isActiveInTree() && player->m_inputenable;
}

std::vector<std::string> UiManager::_MissingReferences() const {
  std::vector<std::string> missing;
  auto need = [&missing](bool set, const char* field) {
    if (!set) missing.emplace_back(field);
  };
  auto needList = [&missing](const std::vector<engine::Ref<Label>>& list, const char* field, bool oneAtLeast) {
    if (oneAtLeast && list.empty()) missing.push_back(std::string(field) + " (needs one label)");
    for (size_t i = 0; i < list.size(); ++i)
      if (!list[i]) missing.push_back(std::string(field) + "[" + std::to_string(i) + "]");
  };
  // Both scenes: play, pause, the continue offer and the labels of a run.
  need(bool(m_countinuepanel), "m_countinuepanel");
  need(bool(m_ingamepanel), "m_ingamepanel");
  need(bool(m_fadebg), "m_fadebg");
  need(bool(m_pausepanel), "m_pausepanel");
  need(bool(m_pause), "m_pause");
  need(bool(m_resume), "m_resume");
  need(bool(m_pausecountdowan), "m_pausecountdowan");
  need(bool(m_countdowantext), "m_countdowantext");
  need(bool(m_skipbutton), "m_skipbutton");
  need(bool(m_watchvideobutton), "m_watchvideobutton");
  need(bool(m_levelno), "m_levelno");
  need(bool(m_bestscore), "m_bestscore");
  needList(m_distancetext, "m_distancetext", true);
  needList(m_totalcoinstext, "m_totalcoinstext", true);
  needList(m_curruntcoinstext, "m_curruntcoinstext", false);
  if (m_endless) {
    // The menu scene: main menu, modes, shops, endless game over and replays.
    need(bool(m_mainmenu), "m_mainmenu");
    need(bool(m_gameoverpanel), "m_gameoverpanel");
    need(bool(m_StorePage), "m_StorePage");
    need(bool(m_characterpanel), "m_characterpanel");
    need(bool(m_levelmode), "m_levelmode");
    need(bool(m_endlessmode), "m_endlessmode");
    need(bool(m_endlessimage), "m_endlessimage");
    need(bool(m_taptostart), "m_taptostart");
    need(bool(m_taptostartonreplay), "m_taptostartonreplay");
  } else {
    // The level scene: the intro (its fading image, the sliding level number) and the ends.
    need(m_levelmenupanel && m_levelmenupanel->object().find<Image>(), "m_levelmenupanel (with an Image)");
    need(!m_levelno || m_levelno->object().find<engine::ui::UiRect>(), "m_levelno (with a UiRect)");
    need(bool(m_levelwon), "m_levelwon");
    need(bool(m_levelfailed), "m_levelfailed");
  }
  return missing;
}

// ---- engine callbacks ----

void UiManager::onCreate() {
  if (!Instance) Instance = this;
  for (const std::string& field : _MissingReferences())
    engine::log::warn("UiManager `" + object().path() + "` in scene \"" + world().activeSceneName() +
                      "\": field `" + field + "` is not set");
  // The level the player will play: a first start shows level 1 without saving it (the level
  // builder saves it when "Levels" first opens).
  if (m_endless)
    setLabel(m_levelno, "Level No : " + std::to_string(Levelmanager::levelToPlay(world().prefs())));
  startSequence(_CheckMainMenuStatus());
}

void UiManager::onEnable() {
  GameManager::e_updatrescore.subscribe(this, &UiManager::_UpdateScore);
  AdsScript::e_adsmeassage.subscribe(this, &UiManager::_OnContinueAfterWatchingAd);
  if (m_taptostart) {
    m_se = world().tweens().sequence(m_taptostart->lifetime());
    m_se.append(engine::tween::fade(*m_taptostart, 0.5f, 0.5f));
    m_se.append(engine::tween::fade(*m_taptostart, 1, 0.5f));
    m_se.loops(-1);
  }
}

void UiManager::onDisable() {
  GameManager::e_updatrescore.unsubscribe(this, &UiManager::_UpdateScore);
  AdsScript::e_adsmeassage.unsubscribe(this, &UiManager::_OnContinueAfterWatchingAd);
}

void UiManager::onStart() {
  _ButtonsListener();
  m_curruntcoins = 0;
  m_totalcoins = world().prefs().read(VariableNames::m_higestcoins);
  _ActivateMode(world().prefs().read(VariableNames::m_gamemode) != 0 ? "Endelss" : "levels");
  m_curruntscene = world().activeSceneName();
}

void UiManager::onFrame() {
  engine::Input& in = world().input();
  // Developer key, tested every frame while held (answers only with --dev-keys).
  if (in.devKeysEnabled() && in.keyHeld(std::string(engine::keys::kDelete))) {
    engine::log::info("DeleteALl");
    world().prefs().eraseAll();
  }

  // A rewarded video asked for by the watch button that could not be shown: no result will
  // come, so the offer must not wait for one.
  if (m_waitingforvideo) {
    const AdsScript* ads = AdsScript::Instance.get();
    if (!ads || ads->m_rewardedshowfailures != m_showfailuresatpress) {
      m_waitingforvideo = false;
      keepContinueOfferOpen();
    }
  }

  // Desktop habits: Escape goes back from a shop, resumes from the pause panel, pauses play.
  if (in.keyPressed(std::string(engine::keys::kEscape))) {
    if (isShown(m_StorePage)) _BackFromStore();
    else if (isShown(m_characterpanel)) _BackFromChracterSkins();
    else if (isShown(m_pausepanel)) _Resumegame();
    else if (isPlaying()) _PauseGame();
  }
}

// A player who looks away (another window, a minimised game) must not come back to a dead
// character: play pauses and stays paused until they resume it.
void UiManager::onFocus(bool focused) {
  if (!focused && isPlaying()) _PauseGame();
}

// ---- menus and modes ----

void UiManager::_ButtonsListener() {
  if (m_storebutton) m_storebutton->addListener([this] { _OnStorePage(); });
  if (m_characterbutton) m_characterbutton->addListener([this] { _OnChangeCharacter(); });
  if (m_watchvideobutton) m_watchvideobutton->addListener([this] { _OnContinueButton(); });
  if (m_skipbutton) m_skipbutton->addListener([this] { _OnSkipButton(); });
  if (m_resume) m_resume->addListener([this] { _Resumegame(); });
  if (m_pause) m_pause->addListener([this] { _PauseGame(); });
}

void UiManager::_ActivateMode(std::string A) {
  if (!m_levelimage) return;
  const bool levels = A == "levels";
  setShown(m_bestscore, !levels);
  setShown(m_levelno, levels);
  m_gamemode = levels ? 0 : 1;
  world().prefs().write(VariableNames::m_gamemode, m_gamemode);
  if (m_levelmode) fadeImage(m_levelmode->object().find<Image>(), levels ? 1.0f : 0.0f, 0.1f);
  m_levelimage->color = levels ? m_selectedcolor : m_deselectedcolor;
  if (m_endlessmode) fadeImage(m_endlessmode->object().find<Image>(), levels ? 0.0f : 1.0f, 0.1f);
  if (m_endlessimage) m_endlessimage->color = levels ? m_deselectedcolor : m_selectedcolor;
}

void UiManager::_GameModeSelectionButton(std::string m_mode) {
  playClick();
  _ActivateMode(m_mode);
}

void UiManager::switchPanels(Panel* left, Panel* entered) {
  playClick();
  if (left) {
    world().tweens().killFor(left->lifetime());
    left->alpha = 0;
    left->object().setActive(false);
  }
  if (entered) {
    entered->object().setActive(true);
    fadePanel(entered, 1, 0.2f);
  }
}

void UiManager::_OnChangeCharacter() { switchPanels(m_mainmenu.get(), m_characterpanel.get()); }

void UiManager::_BackFromChracterSkins() { switchPanels(m_characterpanel.get(), m_mainmenu.get()); }

void UiManager::_OnStorePage() {
  if (PowerUpStore::Instance) PowerUpStore::Instance->_OnOpenPowerupStore();
  switchPanels(m_mainmenu.get(), m_StorePage.get());
}

void UiManager::_BackFromStore() {
  _PlayerCurrntSkinSetup();
  switchPanels(m_StorePage.get(), m_mainmenu.get());
}

void UiManager::_UpdateScore() {
  _PlayerCurrntSkinSetup();
  const std::string bank = std::to_string(world().prefs().read(VariableNames::m_higestcoins));
  if (PlayerController::Instance) m_traveldistance = truncated(PlayerController::Instance->m_distance);
  for (auto& label : m_totalcoinstext) setLabel(label, bank);
  for (auto& label : m_curruntcoinstext) setLabel(label, std::to_string(m_curruntcoins));
  for (auto& label : m_distancetext) setLabel(label, std::to_string(m_traveldistance));
}

void UiManager::_PlayerCurrntSkinSetup() {
  if (m_curruntpaleyrskin && SpriteContainer::Instance)
    m_curruntpaleyrskin->sprite = SpriteContainer::Instance->_GetCurrnutSprite();
}

void UiManager::_SetLevel() {
  setLabel(m_levelno, "Level No : " + std::to_string(world().prefs().read(VariableNames::m_levelnumber)));
  setLabel(m_bestscore, "Best Score : " + threeDigits(BestScore::_Best(world().prefs())));
  startSequence(_StartLevel());
}

void UiManager::_LoadLevels() {
  playClick();
  if (m_gamemode != 0) _StartGame();
  else loadSceneUnfrozen(kLevelsScene);
}

engine::Sequence UiManager::_CheckMainMenuStatus() {
  if (world().prefs().read(VariableNames::m_mainmenustatus) != 0) {
    setShown(m_mainmenu, false);  // before the first frame is drawn: a replay never shows the menu
    co_await engine::endOfFrame();
    _StartGame();
  } else if (m_endless) {
    setLabel(m_bestscore, "Best Score : " + threeDigits(BestScore::_Best(world().prefs())));
  }
  fadePanel(m_mainmenu.get(), 1, 0.2f);
  co_await engine::seconds(0.1f);
  _PlayerCurrntSkinSetup();
  GameManager::_NotyfyOnUpdateScore();
}

// ---- run start, score and pause ----

void UiManager::_StartGame() {
  playClick();
  if (EndlessManager::Instance) EndlessManager::Instance->_CheckIfPowerupAvailable();
  // The shops and the store's coin video change the saved bank directly: the run starts
  // from the bank as it is now.
  m_totalcoins = world().prefs().read(VariableNames::m_higestcoins);
  if (GameManager::Instance) GameManager::Instance->_GenratePlayer({0, 0, 0});
  setShown(m_mainmenu, false);
  setShown(m_fadebg, false);
  setShown(m_ingamepanel, true);
  if (PlayerController::Instance) PlayerController::Instance->m_inputenable = true;
}

engine::Sequence UiManager::_StartLevel() {
  co_await engine::nextFrame();
  if (m_levelno)
    if (auto* rect = m_levelno->object().find<engine::ui::UiRect>())
      engine::tween::play(*rect, engine::tween::moveRectY(*rect, 500, 1));
  m_totalcoins = world().prefs().read(VariableNames::m_higestcoins);
  if (GameManager::Instance) GameManager::Instance->_GenratePlayer({0, 0, 0});
  if (m_levelmenupanel)
    if (auto* image = m_levelmenupanel->object().find<Image>())
      engine::tween::play(*image, engine::tween::fade(*image, 0, 1)).delay(1);
  co_await engine::realtime(2);
  setShown(m_levelmenupanel, false);
  setShown(m_fadebg, false);
  setShown(m_ingamepanel, true);
  fadePanel(m_ingamepanel.get(), 1, 1);
  if (PlayerController::Instance) PlayerController::Instance->m_inputenable = true;
}

void UiManager::_OnReplayStartGame() {
  setShown(m_taptostartonreplay, false);
  if (PlayerController::Instance) PlayerController::Instance->m_inputenable = true;
}

void UiManager::_AddScore() {
  m_totalcoins = Counters::add(m_totalcoins, 1);
  if (!m_totalcoinstext.empty()) setLabel(m_totalcoinstext.front(), std::to_string(m_totalcoins));
  m_curruntcoins = Counters::add(m_curruntcoins, 1);
}

// A pause holds until Resume: a resume countdown under way (the pause button is usable during
// it) is stopped, or its "GO" would unfreeze the game behind the pause panel.
void UiManager::_PauseGame() {
  engine::log::info("Paused");
  for (engine::SequenceHandle& countdown : m_resumecountdowns) countdown.stop();
  m_resumecountdowns.clear();
  setShown(m_pausecountdowan, false);
  world().clock().setTimeScale(0);
  setShown(m_pausepanel, true);
}

void UiManager::_Resumegame() {
  engine::log::info("Resume");
  m_resumecountdowns.erase(std::remove_if(m_resumecountdowns.begin(), m_resumecountdowns.end(),
                                          [](const engine::SequenceHandle& h) { return !h.running(); }),
                           m_resumecountdowns.end());
  m_resumecountdowns.push_back(startSequence(_ResumeGame()));
  setShown(m_pausepanel, false);
}

engine::Sequence UiManager::_ResumeGame() {
  setLabel(m_pausecountdowan, "3");
  setShown(m_pausecountdowan, true);
  co_await engine::realtime(1);
  setLabel(m_pausecountdowan, "2");
  co_await engine::realtime(1);
  setLabel(m_pausecountdowan, "1");
  co_await engine::realtime(1);
  setLabel(m_pausecountdowan, "GO");
  world().clock().setTimeScale(1);
  // Play runs again at once; "GO" stays up long enough to be read. A countdown started in the
  // meantime has the label now, and keeps it.
  co_await engine::realtime(kGoShownSeconds);
  if (m_pausecountdowan && m_pausecountdowan->text == "GO") setShown(m_pausecountdowan, false);
}

// ---- death, continue and game over ----

void UiManager::_OnPlayerDied() {
  m_traveldistance = PlayerController::Instance ? truncated(PlayerController::Instance->m_distance) : 0;
  const int total = world().prefs().read(VariableNames::m_distancetraveled);
  if (isEndlessRun()) {
    world().prefs().write(VariableNames::m_distancetraveled, Counters::add(total, m_traveldistance));
    world().prefs().save();
    // A continued run is one run: its second death weighs the whole distance again.
    if (BestScore::_RecordRun(world().prefs(), m_traveldistance)) m_beatbest = true;
  }
  setShown(m_ingamepanel, false);
  startSequence(_WaitOnDead());
}

engine::Sequence UiManager::_WaitOnDead() {
  bool m_isadavaiulable = false;
  if (!m_continueused) m_isadavaiulable = AdsScript::Instance && AdsScript::Instance->_CheckRewardedIsReady();
  co_await engine::realtime(1);
  if (m_continueused || !m_isadavaiulable) {
    endRun(1);
    co_return;
  }
  setShown(m_skipbutton, false);
  setShown(m_countinuepanel, true);
  m_countdownstopped = false;
  m_waitingforvideo = false;
  m_continuechoroutine = startSequence(_FillContinue());
}

engine::Sequence UiManager::_FillContinue() {
  engine::log::info("Continue");
  return countContinueDown(5);
}

engine::Sequence UiManager::countContinueDown(int from) {
  for (int i = from;; --i) {
    m_countdownnumber = i;
    if (i < 0) {
      m_continuechoroutine = {};
      co_return;
    }
    if (!m_skiped && SoundManager::Instance) SoundManager::Instance->_CountDownMuisic();
    setLabel(m_countdowantext, std::to_string(i));
    co_await engine::realtime(1);
    if (i == 3) setShown(m_skipbutton, true);
  }
}

void UiManager::_OnContinueButton() {
  if (m_runover) return;  // no video, and no continue, once the run has ended
  playClick();
  AdsScript* ads = AdsScript::Instance.get();
  if (!ads || !ads->_CheckRewardedIsReady()) {
    // Nothing to show (the video went since the death): the player must still have a way on.
    keepContinueOfferOpen();
    return;
  }
  if (m_continuechoroutine.running()) {
    m_continuechoroutine.stop();
    m_countdownstopped = true;
  }
  m_waitingforvideo = true;
  m_showfailuresatpress = ads->m_rewardedshowfailures;
  ads->_ShowRewardedAds(AdsScript::m_oncountinue);
}

void UiManager::keepContinueOfferOpen() {
  setShown(m_skipbutton, true);
  if (m_countdownstopped && !m_continuechoroutine.running() && m_countdownnumber >= 0) {
    m_countdownstopped = false;
    m_continuechoroutine = startSequence(countContinueDown(m_countdownnumber));
  }
}

void UiManager::_OnSkipButton() {
  if (m_runover) return;
  playClick();
  m_skiped = true;
  endRun(0);
}

void UiManager::_OnContinueAfterWatchingAd(AdsScript::m_adstype m_msg, std::string m_placement) {
  startSequence(_WaitforMainThreadToStart(m_msg, m_placement));
}

engine::Sequence UiManager::_WaitforMainThreadToStart(AdsScript::m_adstype m_msg, std::string m_placement) {
  co_await engine::realtime(0.1f);
  engine::log::info(AdsScript::_AdsTypeName(m_msg) + " PLACEMENT  " + m_placement);
  switch (m_msg) {
    case AdsScript::m_oncountinue: {
      const AdsScript* ads = AdsScript::Instance.get();
      if (!ads || m_placement != ads->m_rewardedplacement) co_return;
      engine::log::info("CONTINUE AFTER WATCHING AD");
      m_waitingforvideo = false;
      if (ads->m_adproperwatched) _OnCountinue();
      else _IfRewardedVideoSkiped();
      break;
    }
    case AdsScript::m_home:
      engine::log::info("HOME");
      engine::log::info("NULL");
      loadSceneUnfrozen(kMainScene);
      break;
    case AdsScript::m_replay:
      engine::log::info("REPLAY");
      engine::log::info("NULL");
      loadSceneUnfrozen(m_curruntscene);
      break;
    case AdsScript::m_getcoinsforpowerup:
      engine::log::info("NULL");  // the store's own listener pays the coins
      break;
  }
}

void UiManager::_OnCountinue() {
  if (m_runover) return;
  if (m_continueused) {
    engine::log::info("Did not continue");
    endRun(2);
    return;
  }
  engine::log::info("continue done");
  m_continueused = true;
  setShown(m_countinuepanel, false);
  setShown(m_ingamepanel, true);
  if (GameManager::Instance) GameManager::Instance->_OnContinueGame();
}

void UiManager::_IfRewardedVideoSkiped() {
  engine::log::info("Did not continue");
  endRun(2);
}

engine::Sequence UiManager::_OnGameOver() {
  if (!closeRun()) co_return;
  engine::log::info("Dead");
  int m_rate = Counters::addSaved(world().prefs(), VariableNames::m_rateuspopupcount, 1);
  bankRunCoins();
  GameManager::_NotyfyOnUpdateScore();
  setShown(m_ingamepanel, false);
  setShown(m_gameoverpanel, true);
  setShown(m_countinuepanel, false);
  co_await engine::realtime(2);
  if (m_gameoverpanel) m_gameoverpanel->interactable = true;
  if (m_rate >= 5) {
    m_rate = 0;
    world().prefs().write(VariableNames::m_rateuspopupcount, 0);
  }
}

// ---- level end, restart and home ----

void UiManager::_LevelWon() {
  if (!closeRun()) return;
  bankRunCoins();
  GameManager::_NotyfyOnUpdateScore();
  startSequence(_WinLevel());
}

engine::Sequence UiManager::_WinLevel() {
  co_await engine::realtime(2);
  setShown(m_ingamepanel, false);
  if (!m_distancetext.empty()) setLabel(m_distancetext.front(), "");
  setShown(m_levelwon, true);
  fadePanel(m_levelwon.get(), 1, 0.2f);
  co_await engine::realtime(0.2f);
  if (m_levelwon) m_levelwon->interactable = true;
}

void UiManager::_LevelFailed(float m_secondtowait) {
  if (!closeRun()) return;
  bankRunCoins();
  GameManager::_NotyfyOnUpdateScore();
  startSequence(_LevelFailedd(m_secondtowait));
}

engine::Sequence UiManager::_LevelFailedd(float m_secondtowait) {
  co_await engine::realtime(m_secondtowait);
  if (!m_distancetext.empty()) setLabel(m_distancetext.front(), "");
  setShown(m_levelfailed, true);
  fadePanel(m_levelfailed.get(), 1, 0.2f);
  co_await engine::realtime(0.2f);
  if (m_levelfailed) m_levelfailed->interactable = true;
}

void UiManager::interstitialOrLoad(AdsScript::m_adstype kind, const std::string& scene) {
  if (AdsScript* ads = AdsScript::Instance.get()) {
    ads->m_typeofads = kind;
    if (ads->_IsInterstialReady()) {
      ads->_ShowInterstial();  // the scene loads once the advert is closed
      return;
    }
  }
  loadSceneUnfrozen(scene);
}

void UiManager::_RestaretLevel() {
  engine::log::info("Restarted");
  playClick();
  interstitialOrLoad(AdsScript::m_replay, m_curruntscene);
}

void UiManager::_Restart() {
  world().prefs().write(VariableNames::m_mainmenustatus, 1);
  playClick();
  loadSceneUnfrozen(m_curruntscene);
}

void UiManager::_Restart(int /*showad*/) {
  playClick();
  world().prefs().write(VariableNames::m_mainmenustatus, 1);
  interstitialOrLoad(AdsScript::m_replay, m_curruntscene);
}

void UiManager::_GoHome() {
  world().prefs().write(VariableNames::m_mainmenustatus, 0);
  playClick();
  loadSceneUnfrozen(kMainScene);
}

void UiManager::_GoHome(int /*m_showads*/) {
  playClick();
  world().prefs().write(VariableNames::m_mainmenustatus, 0);
  interstitialOrLoad(AdsScript::m_home, kMainScene);
}

void UiManager::_ShowMediationTestSuite() {}

}  // namespace game
