// Every screen of both scenes, reached as a player reaches it and laid out at 9:16, 3:4 and
// 9:19.5, measured with the real font: texts stay in their boxes and on their panels and can
// be read against what is behind them, touch targets are thumb-sized and apart. The figures
// are set to the widest a player can reach first. With UPDRAFT_LAYOUT_SHOTS=DIR[:WxH,...] the
// screens are also drawn to DIR at those sizes (540x960 and 768x1024 when none are given).

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "adnet/ad_config.h"
#include "adnet/ad_overlay.h"
#include "engine/render/camera.h"
#include "game/core/CameraController.h"
#include "game/economy/PowerUpStore.h"
#include "tests/game/ui/screens_fixture.h"
#include "tests/support/layout_check.h"

namespace screens_test {
namespace {

using layout_check::Shape;

std::string fileSafe(std::string s) {
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

class LayoutTest : public ScreensTest, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    tw.platform().setScreenSize(GetParam().size);
    tw.platform().setDrawsFrames(true);
    tw.step();  // the world takes the screen's size before a scene loads, as a game's window does
    checker_ = std::make_unique<layout_check::Checker>(GetParam().size);
  }

  void loadScene(const std::string& scene) { load(scene); }

  // The figures the screens show, at the widest a player can reach.
  void widestFigures() {
    auto set = [](const engine::Ref<engine::ui::Label>& l, const char* text) {
      if (l) l->setText(text);
    };
    if (game::UiManager* u = game::UiManager::Instance.get()) {
      for (const auto& l : u->m_distancetext) set(l, "99999");
      for (const auto& l : u->m_totalcoinstext) set(l, "999999");
      for (const auto& l : u->m_curruntcoinstext) set(l, "9999");
      set(u->m_levelno, "Level No : 999");
      set(u->m_bestscore, "Best Score : 99999");
    }
    if (game::PowerUpStore* s = game::PowerUpStore::Instance.get()) {
      for (const auto* cost : {&s->m_boostunlocktext, &s->m_coinsunlocktext, &s->m_shieldunlocotext})
        if (*cost && !(*cost)->text.empty() && std::isdigit(static_cast<unsigned char>((*cost)->text[0])))
          set(*cost, "1050");  // a price; a full power-up says so instead
      set(s->m_totacoinstext, "999999");
    }
  }

  // Measures the screen on show now; each finding is a failure of its own.
  void look(const std::string& screen) {
    widestFigures();
    tw.step();
    const std::string name = screen + ", " + GetParam().name;
    const layout_check::SourceFiles files(world().activeSceneName());
    for (const std::string& finding : checker_->checkScreen(world(), tw.platform().lastDrawList(), files, name))
      ADD_FAILURE() << finding;
    if (const std::string dir = layout_check::shotsFolder(); !dir.empty()) {
      std::filesystem::create_directories(dir);
      checker_->savePicture(tw.platform().lastDrawList(), dir + "/" + fileSafe(name) + ".png");
    }
  }

  void waitFor(double seconds) { tw.stepSeconds(seconds); }

  std::unique_ptr<layout_check::Checker> checker_;
};

TEST_P(LayoutTest, MainMenuStoreAndSkinShop) {
  loadScene("Main");
  waitFor(0.5);
  look("main menu, level mode");
  press("EndlessModeButton");
  waitFor(0.3);
  look("main menu, endless mode");

  press("StoreButton");
  waitFor(0.5);
  look("store page");
  press("StoreInfoButton");
  waitFor(0.5);
  look("store page with its note");
  waitFor(3);
  press("BoostUpgradeButton");  // no coins yet
  waitFor(0.5);
  look("not enough coins");
  press("NotEnoughCloseButton");
  waitFor(0.5);
  press("StoreBackButton");

  press("SkinsButton");
  waitFor(0.5);
  look("skin shop");
  press("Skin2");  // locked, no coins: the shop says what it needs
  waitFor(0.5);
  look("skin shop, the coins a skin needs");
  press("Skin3");
  waitFor(0.5);
  look("skin shop, the level a skin needs");
  prefs().write(VariableNames::m_higestcoins, 5000);
  press("Skin1");
  waitFor(0.6);
  look("a new skin's card");
  press("SkinOkButton");
  waitFor(0.5);
  press("SkinsBackButton");

  for (const std::string* status : {&VariableNames::m_boostpowerupstatus, &VariableNames::m_coinmagnetpowerupstatus,
                                    &VariableNames::m_shieldpowerupstatus})
    prefs().write(*status, 5);
  press("StoreButton");
  waitFor(0.5);
  look("store page, every power-up full");
}

TEST_P(LayoutTest, FirstRunTutorial) {
  prefs().write(VariableNames::m_gamemode, 1);
  loadScene("Main");
  waitFor(0.5);
  press("PlayButton");
  waitFor(0.2);
  look("tutorial, first tap");
  press("TapRightButton");
  waitFor(1.1);
  look("tutorial, second tap");
  for (const char* next : {"TapLeftButton", "TapRightButton", "TapLeftButton"}) {
    press(next);
    waitFor(1.1);
  }
  look("tutorial, ready");
  waitFor(0.5);
  look("tutorial, 3");
  waitFor(1);
  look("tutorial, 2");
}

TEST_P(LayoutTest, EndlessRunToGameOver) {
  prefs().write(VariableNames::m_instructiondone, 1);
  startEndlessRun();
  waitFor(1);
  look("in play");
  press("PauseButton");
  look("paused");
  press("ResumeButton");
  look("resume countdown");
  waitFor(3);
  look("resume countdown, GO");
  waitFor(1);
  die();
  waitFor(4.2);
  look("continue offer");
  press("SkipButton");
  waitFor(2.3);
  look("game over");
}

// After a continue the tap hints wait for the first tap. A pause with no touch (a key, a lost
// focus, a hidden page) and its resume bring the countdown on screen while they still wait.
TEST_P(LayoutTest, AContinuedRunPausedAndResumed) {
  prefs().write(VariableNames::m_instructiondone, 1);
  startEndlessRun();
  die();
  ASSERT_GE(secondsUntil([this] { return pressable("WatchVideoButton"); }), 0);
  press("WatchVideoButton");
  playRewarded(true);
  ASSERT_GE(secondsUntil([this] { return player()->object().isActiveInTree(); }), 0);
  waitFor(0.5);
  look("after a continue");
  for (int i = 0; i < 2; ++i) {  // pause, resume
    tw.engine().injectKey("Escape");
    tw.step(2);
  }
  waitFor(0.2);
  look("resume countdown after a continue");
  waitFor(2.9);
  ASSERT_TRUE(shown("Canvas/InGame/TapHints/TapLeftHint")) << "the hints wait with \"GO\" on screen";
  look("resume countdown after a continue, GO");
}

// The game over panel of a run that beat no best: no badge, the same rows.
TEST_P(LayoutTest, GameOverWithoutANewBest) {
  prefs().write(VariableNames::m_instructiondone, 1);
  prefs().write(VariableNames::m_bestrundistance, 500);
  startEndlessRun(false);
  die();
  ASSERT_GE(secondsUntil([this] { return shown("Canvas/GameOverPanel"); }), 0);
  waitFor(2.3);
  ASSERT_FALSE(shown("Canvas/GameOverPanel/NewBest"));
  look("game over, no new best");
}

TEST_P(LayoutTest, LevelRunEnds) {
  prefs().write(VariableNames::m_instructiondone, 1);  // the first-run tutorial has its own test
  loadScene("Levels");
  tw.step(3);
  look("level intro");
  loadAdverts();
  ASSERT_GE(secondsUntil([this] { return player() && player()->m_inputenable; }), 0);
  waitFor(1.2);
  look("in play, level");
  press("PauseButton");
  look("paused, level");
  press("ResumeButton");
  waitFor(3.7);  // the countdown, and "GO" gone
  die();
  waitFor(4.2);
  look("continue offer, level");
  press("SkipButton");
  waitFor(0.5);
  look("level failed after the offer");

  loadScene("Levels");
  ASSERT_GE(secondsUntil([this] { return player() && player()->m_inputenable; }), 0);
  die();  // no advert ready: no offer
  waitFor(2.5);
  look("level failed");

  loadScene("Levels");
  ASSERT_GE(secondsUntil([this] { return player() && player()->m_inputenable; }), 0);
  crossFinishLine();
  waitFor(2.5);
  look("level won");
}

// In play the distance, the coins and the pause button sit in a band above the play field: the
// camera draws the field below the band, across the screen and down to its bottom, at the
// course's width; the band hides what the camera sees beyond the field; and nothing drawn
// covers the top 15 % of the field, where new obstacles come into view.
TEST_P(LayoutTest, InPlayTheTopOfTheFieldWhereObstaclesAppearIsClear) {
  const engine::Vec2 screen = GetParam().size;
  for (const char* scene : {"Main", "Levels"}) {
    SCOPED_TRACE(scene);
    prefs().write(VariableNames::m_instructiondone, 1);
    if (std::string(scene) == "Main") startEndlessRun(false);
    else startLevelRun(false);
    tw.stepSeconds(1.2);  // the overlay faded in, the first obstacles placed
    const engine::Camera* camera = engine::Camera::findPrimary(world());
    ASSERT_NE(camera, nullptr);
    const engine::Rect field = camera->view().viewport;
    EXPECT_NEAR(field.x, 0, 0.5f);
    EXPECT_NEAR(field.w, screen.x, 0.5f);
    EXPECT_NEAR(field.y + field.h, screen.y, 0.5f) << "the field reaches the screen's bottom";
    EXPECT_GT(field.y, 0) << "a band above it";
    const game::CameraController* controller = game::CameraController::Instance.get();
    ASSERT_NE(controller, nullptr);
    EXPECT_NEAR(controller->m_screenEdgePoint, controller->DefaultWidth, 1e-4f) << "the course's width";

    const engine::Rect top{field.x, field.y, field.w, field.h * 0.15f};
    const engine::Rect band{0, 0, screen.x, field.y};
    bool banded = false;
    const layout_check::SourceFiles files(scene);
    const float px = 0.5f;  // of rounding
    for (const layout_check::Drawn& d : layout_check::drawnElements(world(), screen, files)) {
      const engine::Rect& r = d.rect;
      const bool overTop = r.x < top.x + top.w - px && top.x < r.x + r.w - px && r.y < top.y + top.h - px &&
                           top.y < r.y + r.h - px;
      EXPECT_FALSE(overTop) << d.who << " (" << r.y << " to " << r.y + r.h << " down) covers the top 15 % of the field ("
                            << top.y << " to " << top.y + top.h << ")";
      banded = banded || (d.solid && r.x <= band.x + px && r.y <= band.y + px && r.x + r.w >= band.w - px &&
                          r.y + r.h >= band.h - px);
    }
    EXPECT_TRUE(banded) << "a solid band hides what the camera sees above the field";
  }
}

// The house adverts, drawn by the advert overlay over a frame of the game.
TEST_P(LayoutTest, AdvertCards) {
  const adnet::AdConfigResult config = adnet::loadAdConfig();
  ASSERT_TRUE(config.ok()) << config.error;
  const engine::Vec2 screen = GetParam().size;
  const float scale = std::min(screen.x / 1080, screen.y / 1920);
  struct Card {
    const char* kind;
    const std::vector<adnet::HouseAdCard>* cards;
    double shownFor;  // seconds of real time since it went up
  };
  const double countdown = config.config.rewardedCountdown;
  for (const Card& kind : {Card{"interstitial", &config.config.interstitialCards, 1},
                           Card{"rewarded", &config.config.rewardedCards, 1},
                           Card{"rewarded", &config.config.rewardedCards, countdown + 0.5}}) {
    for (size_t i = 0; i < kind.cards->size(); ++i) {
      const adnet::HouseAdCard& look = (*kind.cards)[i];
      adnet::AdOverlay overlay;
      const bool rewarded = std::string(kind.kind) == "rewarded";
      if (rewarded) overlay.showRewarded(look, countdown, {});
      else overlay.showInterstitial(look, {});
      overlay.update(kind.shownFor);
      layout_check::DrawnBy picture;
      picture.list.clearColor = {0.5f, 0.75f, 0.95f, 1};  // the sky behind it
      overlay.draw(picture.list, screen);
      const std::string card = "assets/ads.json: houseAds." + std::string(kind.kind) + "[" + std::to_string(i) + "]";
      for (const engine::DrawCommand& c : picture.list.commands) {
        const auto* t = std::get_if<engine::TextDraw>(&c);
        std::string who;
        if (t) {
          for (const auto& [field, value] : {std::pair{"title", &look.title}, std::pair{"body", &look.body},
                                             std::pair{"button", &look.button}, std::pair{"icon", &look.icon}})
            if (t->text == *value) who = card + "." + field;
          if (who.empty()) who = "adnet/ad_overlay.cpp: on " + card;
        } else {
          who = "adnet/ad_overlay.cpp: a shape of " + card;
        }
        picture.who.push_back(who);
      }
      const std::string name = std::string(kind.kind) + " advert " + std::to_string(i) +
                               (rewarded && overlay.rewardEarned() ? ", reward earned" : "") + ", " + GetParam().name;
      const std::vector<std::pair<std::string, engine::Rect>> targets = {
          {"adnet/ad_overlay.cpp: the close control of " + card, overlay.closeButtonRect(screen)},
          {"adnet/ad_overlay.cpp: the big button of " + card, overlay.bigButtonRect(screen)}};
      for (const std::string& finding : checker_->checkPicture(picture, targets, scale, name)) ADD_FAILURE() << finding;
      if (const std::string dir = layout_check::shotsFolder(); !dir.empty()) {
        std::filesystem::create_directories(dir);
        checker_->savePicture(picture.list, dir + "/" + fileSafe(name) + ".png");
      }
    }
  }
}

std::vector<Shape> shapesToCheck() {
  std::vector<Shape> shapes = layout_check::referenceShapes();
  for (const Shape& s : layout_check::shotShapes()) shapes.push_back(s);
  return shapes;
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutTest, ::testing::ValuesIn(shapesToCheck()), [](const auto& info) {
  return std::to_string(static_cast<int>(info.param.size.x)) + "x" + std::to_string(static_cast<int>(info.param.size.y));
});

}  // namespace
}  // namespace screens_test
