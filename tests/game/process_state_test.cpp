// What the game keeps for the whole process starts afresh with each world a test makes: a
// played world leaves its counters, Instances, event listeners, --no-ads and advert network
// behind, and the next world sees none of them.
#include <gtest/gtest.h>

#include <memory>

#include "adnet/ad_network.h"
#include "adnet/scripted_network.h"
#include "game/ads/AdsScript.h"
#include "game/core/CameraController.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerController.h"
#include "game/core/RunStats.h"
#include "game/core/VariableNames.h"
#include "game/economy/ChracterSkin.h"
#include "game/economy/PowerUpStore.h"
#include "game/economy/SpriteContainer.h"
#include "game/feedback/AnimationManager.h"
#include "game/feedback/SoundManager.h"
#include "game/level/EndlessManager.h"
#include "game/level/Levelmanager.h"
#include "game/ui/UiManager.h"
#include "tests/support/test_world.h"

namespace {

using namespace game;

// A run of endless mode in the real "Main" scene, with adverts on a scripted network and
// --no-ads asked for as the run ends, and a listener on every static event.
void playARun(testing_support::TestWorld& tw, int& heard) {
  adnet::setNetwork(std::make_shared<adnet::ScriptedNetwork>());
  tw.prefs().write(VariableNames::m_gamemode, 1);
  ASSERT_TRUE(tw.world().loadSceneNow("Main"));
  tw.step(3);
  UiManager::Instance->_StartGame();
  tw.step(3);
  ASSERT_TRUE(PlayerController::Instance);
  const auto count = [&heard] { ++heard; };
  GameManager::e_magnetcoin.subscribe(&heard, count);
  GameManager::e_updatrescore.subscribe(&heard, count);
  GameManager::e_starcollected.subscribe(&heard, [&heard](engine::Vec2) { ++heard; });
  ChracterSkin::e_OnSkinBought.subscribe(&heard, count);
  AdsScript::e_adsmeassage.subscribe(&heard, [&heard](AdsScript::m_adstype, std::string) { ++heard; });
  AdsScript::_ForceNoAds(true);
  ASSERT_GE(RunStats::runs, 1);
}

TEST(ProcessStateTest, NothingOfOneWorldReachesTheNext) {
  int heard = 0;
  {
    testing_support::TestWorld first;
    playARun(first, heard);
    ++RunStats::coinsTaken;
    ++RunStats::obstaclesPlaced;
    RunStats::distanceBest = 12;
  }
  EXPECT_EQ(adnet::network(), nullptr) << "released, with any thread of it, when the world goes";

  testing_support::TestWorld next;
  EXPECT_EQ(RunStats::runs, 0);
  EXPECT_EQ(RunStats::coinsTaken, 0);
  EXPECT_EQ(RunStats::obstaclesPlaced, 0);
  EXPECT_EQ(RunStats::distanceBest, 0);
  EXPECT_FALSE(GameManager::e_magnetcoin.hasHandlers());
  EXPECT_FALSE(GameManager::e_updatrescore.hasHandlers());
  EXPECT_FALSE(GameManager::e_starcollected.hasHandlers());
  EXPECT_FALSE(ChracterSkin::e_OnSkinBought.hasHandlers());
  EXPECT_FALSE(AdsScript::e_adsmeassage.hasHandlers());
  const bool anyInstance = GameManager::Instance || PlayerController::Instance || CameraController::Instance ||
                           UiManager::Instance || Levelmanager::Instance || EndlessManager::Instance ||
                           PowerUpStore::Instance || ChracterSkin::Instance || SpriteContainer::Instance ||
                           AnimationManager::Instance || SoundManager::Instance || AdsScript::Instance;
  EXPECT_FALSE(anyInstance);

  adnet::setNetwork(std::make_shared<adnet::ScriptedNetwork>());
  auto* ads = next.world().createObject("Ads")->add<AdsScript>();
  next.step();
  EXPECT_FALSE(ads->_CheckForNoads()) << "--no-ads of the first world is gone";

  GameManager::_NotyfyOnUpdateScore();
  EXPECT_EQ(heard, 0) << "no listener of the first world is called";
}

// A second world made while one lives is a second scene of the same game: it shares the state,
// and its end leaves the first one's alone.
TEST(ProcessStateTest, AWorldMadeWhileAnotherLivesSharesItsState) {
  int heard = 0;
  testing_support::TestWorld first;
  playARun(first, heard);
  const int runs = RunStats::runs;
  { testing_support::TestWorld second; }
  EXPECT_EQ(RunStats::runs, runs);
  EXPECT_TRUE(UiManager::Instance);
  EXPECT_TRUE(PlayerController::Instance);
  EXPECT_NE(adnet::network(), nullptr);
  EXPECT_TRUE(GameManager::e_updatrescore.hasHandlers());
}

}  // namespace
