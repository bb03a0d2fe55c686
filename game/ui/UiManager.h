#pragma once
// The screen manager of a scene: it holds the panels of the game's screens, decides which of
// them shows, runs a run from the main menu to its end panel, and banks the run's coins.
// One per scene load: every way out of an end panel loads a scene, and the new scene's
// screen manager starts afresh, so the per-run state below lives exactly one scene load.
//
// Scene "Main" holds the main menu, the store page, the skin shop and endless runs
// (m_endless true); scene "Levels" holds level runs (m_endless false), started by the level
// builder through _SetLevel.
//
// Clocks: every wait of the run flow is real time, so the flow goes on while the game is
// frozen; the one scaled wait is the 0.1 s of _CheckMainMenuStatus. Fades and slides run on
// scaled time. Only _PauseGame sets the time scale to 0 (and stops a resume countdown under
// way, so a pause holds until Resume); the resume countdown's "GO" sets it back to 1, and so
// does every scene load the screens make (loadSceneUnfrozen), so no scene starts frozen.
//
// Missing scene objects are tested before use. A scene that leaves a field this screen
// manager needs empty is named in the log at creation (see _MissingReferences).

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/sequence.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "game/ads/AdsScript.h"

namespace game {

class UiManager : public engine::Script {
 public:
  // ---- panels ----
  engine::Ref<engine::ui::Panel> m_mainmenu;
  engine::Ref<engine::ui::Panel> m_countinuepanel;  // continue offer after a death
  engine::Ref<engine::ui::Panel> m_gameoverpanel;   // end of an endless run
  engine::Ref<engine::ui::Panel> m_ingamepanel;     // in-play overlay
  engine::Ref<engine::ui::Panel> m_levelmenupanel;  // level intro; its object carries the Image that fades
  engine::Ref<engine::ui::Panel> m_levelwon;
  engine::Ref<engine::ui::Panel> m_levelfailed;
  engine::Ref<engine::ui::Panel> m_StorePage;
  engine::Ref<engine::ui::Panel> m_characterpanel;  // skin shop
  engine::Ref<engine::ui::Panel> m_fadebg;          // backdrop of the menus, hidden when play starts
  engine::Ref<engine::ui::Panel> m_pausepanel;
  // ---- buttons, labels, images ----
  engine::Ref<engine::ui::Button> m_pause;
  engine::Ref<engine::ui::Button> m_resume;
  engine::Ref<engine::ui::Label> m_pausecountdowan;  // "3", "2", "1", "GO"
  // How long "GO" stays on screen once play runs again (real time): long enough to read.
  static constexpr float kGoShownSeconds = 0.6f;
  engine::Ref<engine::SceneObject> m_taptostartonreplay;
  engine::Ref<engine::ui::Label> m_countdowantext;  // continue countdown 5 to 0
  engine::Ref<engine::ui::Button> m_skipbutton;
  engine::Ref<engine::ui::Button> m_watchvideobutton;
  engine::Ref<engine::ui::Button> m_storebutton;      // may be absent
  engine::Ref<engine::ui::Button> m_characterbutton;  // may be absent
  engine::Ref<engine::ui::Button> m_levelmode;        // its object's Image fades in when chosen
  engine::Ref<engine::ui::Image> m_levelimage;        // may be absent: then the mode never changes
  engine::Ref<engine::ui::Button> m_endlessmode;
  engine::Ref<engine::ui::Image> m_endlessimage;
  engine::Color m_selectedcolor{1, 1, 1, 1};
  engine::Color m_deselectedcolor{1, 1, 1, 0.4f};
  // The first distance label is the live one of the in-play overlay (the character writes
  // it); the first bank label counts up live during a run. Both lists need one label.
  std::vector<engine::Ref<engine::ui::Label>> m_distancetext;
  std::vector<engine::Ref<engine::ui::Label>> m_totalcoinstext;
  std::vector<engine::Ref<engine::ui::Label>> m_curruntcoinstext;
  engine::Ref<engine::ui::Label> m_taptostart;  // pulsing prompt
  engine::Ref<engine::ui::Label> m_levelno;     // "Level No : N"; its UiRect slides in the level intro
  engine::Ref<engine::ui::Label> m_bestscore;   // "Best Score : NNN", the best single run
  engine::Ref<engine::ui::Image> m_curruntpaleyrskin;  // may be absent
  // ---- the run's figures ----
  int m_totalcoins = 0;     // the saved bank at the run's start plus every coin taken since
  int m_curruntcoins = 0;   // coins taken in this run
  int m_traveldistance = 0; // the run's distance, whole units
  bool m_endless = false;   // scene "Main": fill the menu's level and best score labels here
  bool m_beatbest = false;  // a death of this run beat the best single run (BestScore)

  static engine::Ref<UiManager> Instance;

  template <class F>
  void fields(F& f) {
    f("m_mainmenu", m_mainmenu);
    f("m_countinuepanel", m_countinuepanel);
    f("m_gameoverpanel", m_gameoverpanel);
    f("m_ingamepanel", m_ingamepanel);
    f("m_levelmenupanel", m_levelmenupanel);
    f("m_levelwon", m_levelwon);
    f("m_levelfailed", m_levelfailed);
    f("m_StorePage", m_StorePage);
    f("m_characterpanel", m_characterpanel);
    f("m_fadebg", m_fadebg);
    f("m_pausepanel", m_pausepanel);
    f("m_pause", m_pause);
    f("m_resume", m_resume);
    f("m_pausecountdowan", m_pausecountdowan);
    f("m_taptostartonreplay", m_taptostartonreplay);
    f("m_countdowantext", m_countdowantext);
    f("m_skipbutton", m_skipbutton);
    f("m_watchvideobutton", m_watchvideobutton);
    f("m_storebutton", m_storebutton);
    f("m_characterbutton", m_characterbutton);
    f("m_levelmode", m_levelmode);
    f("m_levelimage", m_levelimage);
    f("m_endlessmode", m_endlessmode);
    f("m_endlessimage", m_endlessimage);
    f("m_selectedcolor", m_selectedcolor);
    f("m_deselectedcolor", m_deselectedcolor);
    f("m_distancetext", m_distancetext);
    f("m_totalcoinstext", m_totalcoinstext);
    f("m_curruntcoinstext", m_curruntcoinstext);
    f("m_taptostart", m_taptostart);
    f("m_levelno", m_levelno);
    f("m_bestscore", m_bestscore);
    f("m_curruntpaleyrskin", m_curruntpaleyrskin);
    f("m_endless", m_endless);
  }

  // ---- engine callbacks ----
  void onCreate() override;   // registers, fills the menu's level label, starts _CheckMainMenuStatus
  void onEnable() override;   // subscribes to the score and advert events, starts the prompt's pulse
  void onDisable() override;  // unsubscribes
  void onStart() override;    // wires the buttons, loads the bank, applies the saved mode
  void onFrame() override;    // developer key, Escape, a rewarded video that failed to show
  void onFocus(bool focused) override;  // a lost focus during play pauses

  // ---- menus and modes ----
  void _ActivateMode(std::string A);              // "levels": level mode; anything else: endless
  void _GameModeSelectionButton(std::string m_mode);
  void _BackFromChracterSkins();
  void _BackFromStore();
  void _PlayerCurrntSkinSetup();
  void _SetLevel();    // the level builder, once, at its creation
  void _LoadLevels();  // play: endless starts here, level mode loads "Levels"

  // ---- run start, score and pause ----
  void _StartGame();         // an endless run, in one frame
  void _OnReplayStartGame(); // the tap-to-start overlay
  void _AddScore();          // one coin touched

  // ---- death, continue and game over ----
  void _OnPlayerDied();
  void _OnContinueAfterWatchingAd(AdsScript::m_adstype m_msg, std::string m_placement);
  void _OnCountinue();
  engine::Sequence _OnGameOver();

  // ---- level end, restart and home ----
  void _LevelWon();
  void _LevelFailed(float m_secondtowait);
  void _RestaretLevel();      // interstitial, then reload this scene
  void _Restart();            // reload this scene, skipping the menu
  void _Restart(int showad);  // the same after an interstitial; the argument is not used
  void _GoHome();             // "Main" with its menu
  void _GoHome(int m_showads);
  void _ShowMediationTestSuite();

  // Fields a scene of this kind (m_endless or not) must set, as "field" names, that are empty.
  std::vector<std::string> _MissingReferences() const;

  // Read-only views for tools and tests.
  int _GameMode() const { return m_gamemode; }
  bool _ContinueUsed() const { return m_continueused; }

 private:
  void _ButtonsListener();
  void _OnChangeCharacter();
  void _OnStorePage();
  void _UpdateScore();
  void _PauseGame();
  void _Resumegame();
  void _OnContinueButton();
  void _OnSkipButton();
  void _IfRewardedVideoSkiped();

  engine::Sequence _CheckMainMenuStatus();
  engine::Sequence _StartLevel();
  engine::Sequence _ResumeGame();
  engine::Sequence _WaitOnDead();
  engine::Sequence _FillContinue();
  engine::Sequence _WaitforMainThreadToStart(AdsScript::m_adstype m_msg, std::string m_placement);
  engine::Sequence _WinLevel();
  engine::Sequence _LevelFailedd(float m_secondtowait);

  // The continue countdown from `from` down to 0; _FillContinue starts it at 5.
  engine::Sequence countContinueDown(int from);
  // The way on when the rewarded video cannot be shown: the skip button shows and a stopped
  // countdown goes on from the number on show.
  void keepContinueOfferOpen();
  bool isPlaying() const;
  bool isEndlessRun() const;
  void endRun(float levelFailedWait);  // level run: _LevelFailed; endless: _OnGameOver
  bool closeRun();  // false when the run has ended already
  void bankRunCoins();
  void switchPanels(engine::ui::Panel* left, engine::ui::Panel* entered);
  void interstitialOrLoad(AdsScript::m_adstype kind, const std::string& scene);
  void loadSceneUnfrozen(const std::string& scene);
  void playClick();
  void fadePanel(engine::ui::Panel* panel, float alpha, float seconds);
  void fadeImage(engine::ui::Image* image, float alpha, float seconds);

  int m_gamemode = 0;
  bool m_continueused = false;
  bool m_skiped = false;
  engine::TweenSequence m_se;
  std::string m_curruntscene;
  engine::SequenceHandle m_continuechoroutine;
  // Implementation state of the continue offer and the resume countdown.
  int m_countdownnumber = 5;         // the continue countdown's number on show
  bool m_countdownstopped = false;   // stopped by the watch button before it ran out
  bool m_waitingforvideo = false;    // the watch button asked for a video; no result yet
  bool m_runover = false;            // the run has ended (and was banked)
  int m_showfailuresatpress = 0;     // AdsScript's failed-show count at that press
  std::vector<engine::SequenceHandle> m_resumecountdowns;  // running resume countdowns
};

}  // namespace game
