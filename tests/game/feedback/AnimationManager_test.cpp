// The coin burst and the death effect (the game's own effect templates), the message label,
// and the reset of the menu-skipping key when the game quits.

#include "game/feedback/AnimationManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "adnet/scripted_network.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "game/ads/AdsScript.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerController.h"
#include "game/core/VariableNames.h"
#include "game/feedback/BurstEffect.h"
#include "tests/support/test_world.h"

namespace game {
namespace {

// Connects a manager to one burst and one death effect, both spawned from the real templates and
// inactive at first. The tests never show the effects themselves: they raise the game's
// notifications and watch the manager switch the effects on and the effects switch themselves off.
class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = tw.world().createObject("AnimationManager")->add<AnimationManager>();
    coinBurst = spawnEffect("effect_coin_burst");
    deathPuff = spawnEffect("effect_death");
    manager->m_collectedstar = coinBurst;
    manager->m_dieeffect = deathPuff;
  }

  engine::SceneObject* spawnEffect(const std::string& name) {
    std::string error;
    auto tmpl = tw.world().templates().load(name, &error);
    EXPECT_TRUE(tmpl) << error;
    engine::SceneObject* o = tw.world().spawn(*tmpl);
    EXPECT_FALSE(o->isActive()) << name << " waits hidden in the scene";
    return o;
  }
  // Seconds the effect's own burst lasts (its root's setting).
  static float lengthOf(engine::SceneObject* effect) { return effect->find<BurstEffect>()->m_duration; }
  // The position is relative to the effect's root, so moving the whole effect to another coin does
  // not change it.
  static engine::Vec3 pieceAt(engine::SceneObject* effect, const std::string& name) {
    return effect->findChild(name)->localPosition();
  }

  testing_support::TestWorld tw;
  AnimationManager* manager = nullptr;
  engine::SceneObject* coinBurst = nullptr;
  engine::SceneObject* deathPuff = nullptr;
};

TEST_F(EffectsTest, ACollectedCoinShowsTheBurstThereAndItHidesItselfWhenDone) {
  EXPECT_EQ(AnimationManager::Instance.get(), manager);
  GameManager::_NotyfyCoinCollected({1.5f, 7.25f});
  EXPECT_TRUE(coinBurst->isActive());
  EXPECT_EQ(coinBurst->position(), engine::Vec3(1.5f, 7.25f, 0));
  // Checked without a step, so the sparkles are already at the centre when the burst is shown, not
  // one frame later.
  EXPECT_LT(pieceAt(coinBurst, "Sparkle0").xy().length(), 0.01f) << "the sparkles start at the coin";
  tw.stepSeconds(lengthOf(coinBurst) / 2);
  EXPECT_GT(pieceAt(coinBurst, "Sparkle0").xy().length(), 0.3f) << "and fly out";
  tw.stepSeconds(lengthOf(coinBurst) / 2 + 0.05);
  EXPECT_FALSE(coinBurst->isActive());
  EXPECT_FALSE(deathPuff->isActive());
}

TEST_F(EffectsTest, BurstsLastTheirScaledTimeAndAPauseHoldsThem) {
  struct Case {
    float duration;
    float timeScale;
    double realSeconds;
    bool stillShowing;
  };
  // An effect ends when real seconds times time scale reach its duration. For 0.4 s at half speed
  // that is 0.8 real seconds: still showing after 0.75, hidden after 0.85. At scale 0 no game time
  // passes, so 5 s change nothing.
  const Case cases[] = {{0.4f, 1, 0.35, true},  {0.4f, 1, 0.45, false}, {0.8f, 1, 0.75, true},
                        {0.8f, 1, 0.85, false}, {0.4f, 0.5f, 0.75, true}, {0.4f, 0.5f, 0.85, false},
                        {0.4f, 0, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.duration) + " s at time scale " + std::to_string(c.timeScale) + ", after " +
                 std::to_string(c.realSeconds) + " s");
    // A world of its own for each row, so neither the time scale nor the clock carries over.
    testing_support::TestWorld w;
    engine::SceneObject* effect = w.world().createObject("Effect");
    // Hidden before the component is added, so that the burst begins at the later setActive(true),
    // once duration and time scale are in place.
    effect->setActive(false);
    effect->add<BurstEffect>()->m_duration = c.duration;
    w.world().createObject("Piece", effect)->add<engine::Sprite>();
    w.clock().setTimeScale(c.timeScale);
    w.step();
    effect->setActive(true);
    w.stepSeconds(c.realSeconds);
    EXPECT_EQ(effect->isActive(), c.stillShowing);
  }
}

TEST_F(EffectsTest, ASecondCoinDuringTheBurstMovesItWithoutRestartingIt) {
  GameManager::_NotyfyCoinCollected({0, 2});
  tw.stepSeconds(lengthOf(coinBurst) * 0.6);
  const float outBefore = pieceAt(coinBurst, "Sparkle0").xy().length();
  GameManager::_NotyfyCoinCollected({-1, 3});
  EXPECT_EQ(coinBurst->position(), engine::Vec3(-1, 3, 0)) << "jumps to the second coin";
  EXPECT_NEAR(pieceAt(coinBurst, "Sparkle0").xy().length(), outBefore, 1e-4) << "and goes on from where it was";
  // 0.6 and 0.4 of the length add up to the first coin's burst. Had the second coin restarted it,
  // the effect would still be showing here.
  tw.stepSeconds(lengthOf(coinBurst) * 0.4 + 0.03);
  EXPECT_FALSE(coinBurst->isActive()) << "ending when the first coin's burst ends";
}

TEST_F(EffectsTest, TheSameBurstObjectPlaysAgainFromTheStartForTheNextCoin) {
  engine::SceneObject* const before = coinBurst;
  GameManager::_NotyfyCoinCollected({0, 1});
  tw.stepSeconds(lengthOf(coinBurst) + 0.1);
  ASSERT_FALSE(coinBurst->isActive());
  // The hidden effect keeps its pieces where they ended, so the next showing has to put them back.
  // This position is also compared with the second run's, which must end in the same place.
  const engine::Vec3 rest = pieceAt(coinBurst, "Sparkle2");
  EXPECT_GT(rest.xy().length(), 0.3f);
  const size_t objects = tw.world().objectCount();

  GameManager::_NotyfyCoinCollected({2, 9});
  EXPECT_EQ(manager->m_collectedstar.get(), before);
  EXPECT_EQ(tw.world().objectCount(), objects) << "no new object";
  EXPECT_TRUE(coinBurst->isActive());
  EXPECT_LT(pieceAt(coinBurst, "Sparkle2").xy().length(), 0.01f) << "back at the centre";
  auto* sparkle = coinBurst->findChild("Sparkle2")->find<engine::Sprite>();
  // The sparkles' opacity has to be reset along with their position, or a replay could start with
  // faded pieces.
  EXPECT_FLOAT_EQ(sparkle->color.a, 1) << "opaque again";
  tw.stepSeconds(lengthOf(coinBurst) + 0.05);
  EXPECT_FALSE(coinBurst->isActive());
  EXPECT_NEAR(pieceAt(coinBurst, "Sparkle2").x, rest.x, 1e-4);
  EXPECT_NEAR(pieceAt(coinBurst, "Sparkle2").y, rest.y, 1e-4);
}

// Runs the fall first, while the effect has never been shown, so its hidden state proves that the
// tag "bottom" triggers nothing. The obstacle's death then has to switch it on.
TEST_F(EffectsTest, DeathAgainstAnObstacleShowsTheEffectAtTheCharacterButNotAFallToTheBottom) {
  auto* hub = tw.world().createObject("GameManager")->add<GameManager>();
  hub->m_players = {{"player_0", tw.world().templates().load("player_0")}};
  auto kill = [&](const std::string& tag, engine::Vec3 at) {
    hub->_GenratePlayer(at);
    PlayerController* player = PlayerController::Instance.get();
    EXPECT_NE(player, nullptr);
    player->m_inputenable = true;
    tw.step(2);
    engine::SceneObject* edge = tw.world().createObject(tag);
    edge->setTag(tag);
    // Far away from the character, so that the only collision is the contact handed over below.
    edge->setPosition({30, 30, 0});
    engine::Contact contact;
    contact.object = edge;
    contact.collider = edge->add<engine::BoxCollider>();
    contact.ownCollider = player->find<engine::Collider>();
    // Read just before the collision: the two steps may have moved the character from its starting
    // point, and the effect must appear where it died.
    const engine::Vec3 where = player->object().position();
    player->onCollision(contact);
    tw.world().destroy(&player->object());
    tw.world().destroy(edge);
    tw.step();  // gone, so the next character registers
    return where;
  };
  kill("bottom", {0, -3, 0});
  EXPECT_FALSE(deathPuff->isActive()) << "a fall shows nothing";
  const engine::Vec3 where = kill("enemy", {1, 4, 0});
  EXPECT_TRUE(deathPuff->isActive());
  EXPECT_EQ(deathPuff->position(), engine::Vec3(where.x, where.y, 0));
  tw.stepSeconds(lengthOf(deathPuff) + 0.05);
  EXPECT_FALSE(deathPuff->isActive());
}

TEST_F(EffectsTest, QuittingAfterAReplayStillLeadsToTheMenuAtTheNextLaunch) {
  // The process id keeps test runs at the same time from sharing a file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("updraft_quit_test_" + std::to_string(::getpid()) + ".json")).string();
  {
    testing_support::TestWorld game;
    game.engine().setPrefs(std::make_unique<engine::FilePrefs>(path));
    game.world().createObject("AnimationManager")->add<AnimationManager>();
    // Saved as 1 first, so that the 0 found later must have been written during shutdown().
    game.prefs().write(VariableNames::m_mainmenustatus, 1);  // a replay's reload asked for a run
    game.prefs().save();
    game.step();
    game.engine().shutdown();
  }
  // A second store opened on the same file stands in for the next launch and sees only what
  // reached the disk. has() shows that the key was stored as 0 and not simply dropped.
  engine::FilePrefs next(path);
  EXPECT_TRUE(next.has(VariableNames::m_mainmenustatus));
  EXPECT_EQ(next.read(VariableNames::m_mainmenustatus), 0);
  std::filesystem::remove(path);
}

TEST_F(EffectsTest, MessageOperationsEmptyTheLabelAndOneAsksForAnInterstitial) {
  auto net = std::make_shared<adnet::ScriptedNetwork>();
  adnet::setNetwork(net);
  tw.world().createObject("Ads")->add<AdsScript>();
  tw.step();
  // With an interstitial loaded and ready, the count of 0 after the first call means that none was
  // asked for, not that none was available.
  ASSERT_TRUE(net->completeLoad(net->latest(adnet::AdFormat::Interstitial)));
  auto* label = tw.world().createObject("Message")->add<engine::ui::Label>();
  manager->m_meassagetext = label;

  label->text = "Watch a video?";
  manager->_ShowInterstial();
  EXPECT_EQ(label->text, "");
  EXPECT_EQ(net->count(adnet::ScriptedNetwork::CallKind::Show), 0);

  // Filled again, because the first call emptied it and the second check would otherwise pass by
  // itself.
  label->text = "Watch a video?";
  manager->_SHowRewared();
  EXPECT_EQ(label->text, "");
  EXPECT_EQ(net->count(adnet::ScriptedNetwork::CallKind::Show, adnet::AdFormat::Interstitial), 1);
  EXPECT_EQ(net->count(adnet::ScriptedNetwork::CallKind::Show, adnet::AdFormat::Rewarded), 0);
}

TEST_F(EffectsTest, TheFirstManagerStaysRegisteredAndAnUnloadedOneCountsAsAbsent) {
  // Has no effects assigned, so although it outlives the first manager it has nothing to show for
  // the coin below. It does not take over the empty instance either.
  tw.world().createObject("Second")->add<AnimationManager>();  // no effects of its own
  EXPECT_EQ(AnimationManager::Instance.get(), manager);
  tw.world().destroy(&manager->object());
  tw.step();
  EXPECT_FALSE(AnimationManager::Instance);
  GameManager::_NotyfyCoinCollected({0, 0});
  EXPECT_FALSE(coinBurst->isActive()) << "the destroyed manager no longer listens";
}

}  // namespace
}  // namespace game
