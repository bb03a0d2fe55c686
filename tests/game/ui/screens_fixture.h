#pragma once
// The real scenes "Main" and "Levels" run headless with the real screen manager, the real
// advert service on a scripted network, and presses and taps made as a player makes them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "adnet/scripted_network.h"
#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_system.h"
#include "game/ads/AdsScript.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerController.h"
#include "game/core/RunStats.h"
#include "game/core/VariableNames.h"
#include "game/ui/UiManager.h"
#include "tests/support/test_world.h"

namespace screens_test {

using game::VariableNames;

// Waits on real time resume at the first frame at or after their time: at 30 frames a second
// a moment is seen up to this much late (two frames: the wait's own and the frame that shows).
constexpr double kFrameSlack = 2.0 / 30 + 1e-6;

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    adnet::setNetwork(net);
    engine::log::startCapture();
  }
  void TearDown() override { engine::log::stopCapture(); }

  engine::World& world() { return tw.world(); }
  engine::Prefs& prefs() { return tw.prefs(); }
  game::UiManager& ui() {
    game::UiManager* u = game::UiManager::Instance.get();
    EXPECT_NE(u, nullptr);
    return *u;
  }
  game::PlayerController* player() { return game::PlayerController::Instance.get(); }

  void load(const std::string& scene) { ASSERT_TRUE(world().loadSceneNow(scene)) << scene; }

  engine::SceneObject& object(const std::string& path) {
    engine::SceneObject* o = world().findObject(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  bool shown(const std::string& path) { return object(path).isActiveInTree(); }
  engine::ui::Panel& panel(const std::string& path) { return *object(path).find<engine::ui::Panel>(); }
  std::string text(const std::string& path) { return object(path).find<engine::ui::Label>()->text; }

  // Presses a button as a finger would: down on its centre, up the next frame (the click).
  void press(const std::string& name) {
    const std::optional<engine::Vec2> at = engine::ui::buttonTapPoint(world(), name);
    ASSERT_TRUE(at) << "no active button " << name;
    tw.tap(*at);
    tw.step(2);
  }
  bool pressable(const std::string& name) {
    engine::ui::Button* b = engine::ui::findButton(world(), name);
    return b && b->isInteractable();
  }

  // Steps frames until `done` holds; the real seconds that took (or -1 after `limit`).
  double secondsUntil(const std::function<bool()>& done, double limit = 10) {
    const double start = tw.clock().realTime();
    while (!done()) {
      if (tw.clock().realTime() - start > limit) return -1;
      tw.step();
    }
    return tw.clock().realTime() - start;
  }

  // The service has started and both adverts are loaded.
  void loadAdverts() {
    ASSERT_TRUE(game::AdsScript::Instance);
    net->completeLoad(net->latest(adnet::AdFormat::Rewarded));
    net->completeLoad(net->latest(adnet::AdFormat::Interstitial));
  }

  // Endless mode, the menu's play button, the run under way; with both adverts loaded when
  // `adverts` is set.
  void startEndlessRun(bool adverts = true) {
    prefs().write(VariableNames::m_gamemode, 1);
    load("Main");
    tw.step(3);
    if (adverts) loadAdverts();
    press("PlayButton");
    ASSERT_NE(player(), nullptr);
  }
  // Scene "Levels" through its intro, the character under control.
  void startLevelRun(bool adverts = true) {
    load("Levels");
    tw.step(2);
    if (adverts) loadAdverts();
    ASSERT_GE(secondsUntil([this] { return player() && player()->m_inputenable; }), 0);
  }

  // A death on the bottom edge: the character is put onto it and the contact kills it.
  void die() {
    game::PlayerController* p = player();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->object().isActiveInTree()) << "already dead";
    const engine::Vec3 bottom = object("CameraController/BottomEdge").position();
    p->object().setPosition({0, bottom.y, 0});
    ASSERT_GE(secondsUntil([p] { return !p->object().isActiveInTree(); }, 1), 0) << "no death on the bottom edge";
  }
  // The finish line the level builder placed, crossed by the character.
  void crossFinishLine() {
    engine::SceneObject* line = nullptr;
    for (engine::SceneObject* root : world().roots())
      if (root->name() == "FinishLine") line = root;
    ASSERT_NE(line, nullptr) << "no finish line placed";
    game::PlayerController* p = player();
    p->object().setPosition(line->position());
    ASSERT_GE(secondsUntil([p] { return !p->object().isActiveInTree(); }, 1), 0) << "the line was not crossed";
  }
  // Coins taken one after another, each a real coin put where the character is.
  void takeCoins(int n) {
    auto coin = world().templates().load("coin");
    ASSERT_TRUE(coin);
    for (int i = 0; i < n; ++i) {
      const int before = game::RunStats::coinsTaken;
      world().spawn(*coin, player()->object().position());
      ASSERT_GE(secondsUntil([before] { return game::RunStats::coinsTaken > before; }, 1), 0) << "coin " << i;
    }
  }
  // The rewarded video on show, watched to its end (or closed early) and closed.
  void playRewarded(bool toTheEnd) {
    const adnet::AdId ad = net->latest(adnet::AdFormat::Rewarded);
    ASSERT_TRUE(net->isShowing(ad));
    ASSERT_TRUE(net->open(ad, adnet::ScriptedNetwork::Delivery::OnOtherThread));
    if (toTheEnd) {
      ASSERT_TRUE(net->earnReward(ad, {"coins", 1}, adnet::ScriptedNetwork::Delivery::OnOtherThread));
    }
    ASSERT_TRUE(net->close(ad, adnet::ScriptedNetwork::Delivery::OnOtherThread));
  }

  std::shared_ptr<adnet::ScriptedNetwork> net = std::make_shared<adnet::ScriptedNetwork>();
  testing_support::TestWorld tw;
};

}  // namespace screens_test
