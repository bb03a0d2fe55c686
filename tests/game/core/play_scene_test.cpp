// The real templates and a hand-laid test course (scene "Play"), with real physics contacts:
// the data loads, a character dies on obstacles and the bottom edge, collects coins, passes
// through a finish line, and the bot climbs the course.
#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "engine/core/assets.h"
#include "engine/render/camera.h"
#include "engine/save/prefs.h"
#include "app/auto_player.h"
#include "game/core/CameraController.h"
#include "game/core/RunStats.h"
#include "game/core/Shield.h"
#include "game/core/VariableNames.h"
#include "game/level/EndlessManager.h"

namespace {

class PlaySceneTest : public core_test::CoreTest {
 protected:
  // The Play scene is a fixed course laid out by hand, its items inactive in the file: once
  // the camera has measured the play field (so side-pinned parts find the edges), the course
  // is enabled and a run starts as the menu would start one.
  game::PlayerController& loadPlay() {
    EXPECT_TRUE(tw.world().loadSceneNow("Play"));
    tw.step();  // the camera fits
    writePowerupStartingSet();
    for (engine::SceneObject* root : tw.world().roots())
      if (!root->isActive()) root->setActive(true);
    game::GameManager::Instance->_GenratePlayer({0, 0, 0});
    game::PlayerController* p = game::PlayerController::Instance.get();
    EXPECT_NE(p, nullptr);
    if (p) p->m_inputenable = true;
    tw.step(2);  // the character starts
    return *p;
  }
  // What the power-up store writes at its first creation: without it pickups last 0 seconds.
  void writePowerupStartingSet() {
    using game::VariableNames;
    for (const std::string* key : {&VariableNames::m_coinmagnetpowerupstatus, &VariableNames::m_shieldpowerupstatus,
                                   &VariableNames::m_boostpowerupstatus})
      tw.prefs().write(*key, -1);
    for (const std::string* key : {&VariableNames::m_boostpowerupunlockpoints, &VariableNames::m_coinspowerupunlockpoints,
                                   &VariableNames::m_shieldpowerupunlockpoints})
      tw.prefs().write(*key, 50);
    for (const std::string* key : {&VariableNames::m_boostpoweruptime, &VariableNames::m_shieldpoweruptime,
                                   &VariableNames::m_coinpoweruptime})
      tw.prefs().write(*key, 4);
  }
};

TEST_F(PlaySceneTest, EveryPlayerTemplateIsACodeMovedBodyWithOneSwitchableCollider) {
  for (int i = 0; i < 6; ++i) {
    const std::string name = "player_" + std::to_string(i);
    std::string err;
    auto t = tw.world().templates().load(name, &err);
    ASSERT_TRUE(t) << err;
    engine::SceneObject* o = tw.world().spawn(*t, {0, 0, 0});
    EXPECT_EQ(o->tag(), "Player") << name;
    auto* rb = o->find<engine::Body>();
    ASSERT_NE(rb, nullptr) << name;
    EXPECT_EQ(rb->bodyType(), engine::BodyType::Dynamic);
    EXPECT_EQ(rb->gravityScale(), 0) << name << ": only the code moves the character";
    auto* p = o->find<game::PlayerController>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->m_touchcontrol);
    EXPECT_TRUE(p->m_outline) << name;
    ASSERT_TRUE(p->m_powerup_3) << name;
    EXPECT_NE(p->m_powerup_3->find<game::Shield>(), nullptr);
    EXPECT_FALSE(p->m_powerup_3->isActive());
    EXPECT_TRUE(p->m_fireeffect && p->m_trail && p->m_playersprite);
    EXPECT_NE(o->find<engine::SoundSource>(), nullptr);
    tw.world().destroy(o);
    tw.step();
  }
  for (const char* name : {"coin", "powerup_boost", "powerup_magnet", "powerup_shield", "left_edge", "right_edge",
                           "bottom_edge", "outline_ring", "obstacle_gate", "obstacle_zigzag", "obstacle_saws",
                           "obstacle_blocks", "finish_line"}) {
    std::string err;
    EXPECT_TRUE(tw.world().templates().load(name, &err)) << err;
  }
}

TEST_F(PlaySceneTest, SceneFitsTheViewAndStartsARun) {
  auto& p = loadPlay();
  EXPECT_TRUE(p.m_inputenable);
  EXPECT_NEAR(game::CameraController::Instance->m_screenEdgePoint, 3, 1e-4f);
  engine::SceneObject* bottom = tw.world().findObject("Camera/BottomEdge");
  ASSERT_NE(bottom, nullptr);
  EXPECT_NEAR(bottom->position().y, -3, 1e-4f);
  EXPECT_EQ(tw.prefs().read(game::VariableNames::m_boostpoweruptime), 4);
  EXPECT_EQ(game::RunStats::runs, 1);
}

TEST_F(PlaySceneTest, WithoutTapsTheCharacterHoversThenTheFirstTapsLetItFallToTheBottom) {
  auto& p = loadPlay();
  tw.step(60);
  EXPECT_TRUE(p.object().isActive()) << "hovers before the first tap";
  tapAndStep(leftHalf());
  for (int i = 0; i < 200 && p.object().isActive(); ++i) tw.step();
  EXPECT_FALSE(p.object().isActive()) << "a fall ends on the bottom edge";
  // The bottom edge rides with the camera, which climbed after the first throws.
  const float bottomY = tw.world().findObject("Camera/BottomEdge")->position().y;
  EXPECT_NEAR(game::GameManager::Instance->m_continueypos, bottomY + 2, 1e-4f);
}

TEST_F(PlaySceneTest, ContactsThroughPhysicsKillCollectAndRemoveMarkers) {
  auto& p = loadPlay();
  // A coin just above and a spiky bar above that: one throw takes the coin and meets the bar.
  engine::SceneObject* coin = tw.world().spawn(*tw.world().templates().load("coin"), {0, 0.8f, 0});
  engine::SceneObject* gate = tw.world().spawn(*tw.world().templates().load("obstacle_gate"), {0, 2.2f, 0});
  engine::SceneObject* bar = gate->findChild("RightBar");
  bar->setPosition({0, 2.2f, 0});  // across the middle
  for (int i = 0; i < 40; ++i) {
    if (i % 6 == 0) tw.tap({300, 500});
    tw.step();
    if (!p.object().isActive()) break;
  }
  EXPECT_FALSE(coin->isActive()) << "collected on the way";
  EXPECT_EQ(game::RunStats::coinsTaken, 1);
  EXPECT_FALSE(p.object().isActive()) << "killed by the bar";
  EXPECT_FALSE(gate->isActive()) << "the whole obstacle goes";
  EXPECT_GT(game::GameManager::Instance->m_continueypos, 1);

  // The marker remover rides below the bottom edge and takes spent markers as the view climbs.
  engine::SceneObject* later = tw.world().spawn(*tw.world().templates().load("obstacle_saws"), {0, 30, 0});
  engine::Ref<engine::SceneObject> marker(later->findChild("Marker"));
  ASSERT_TRUE(marker);
  engine::SceneObject* cam = tw.world().findObject("Camera");
  // The remover rides 1.5 below the view's bottom (5.33 below the camera on this screen).
  cam->setPosition({0, 30 + 1.5f + 16.0f / 3, -10});
  tw.step(3);
  EXPECT_FALSE(marker) << "the spent marker is gone";
  EXPECT_TRUE(later->isActive() && later->findChild("LeftSaw")) << "its obstacle stays";
}

// The bot at the wall below three spinning blades (where a soak's run went on for ever): the
// room below them is safe for ever, so a bot that only looks for room bobs there and never
// ends the run. Impatient, as a player is, it takes a gap between the blades or dies trying.
TEST_F(PlaySceneTest, BotBelowNarrowGapsTakesOneOrDiesTrying) {
  ASSERT_TRUE(tw.world().loadSceneNow("Play"));  // its course stays inactive
  tw.step();
  writePowerupStartingSet();
  ASSERT_TRUE(tw.world().spawn(*tw.world().templates().load("obstacle_20_random_blades"), {0, 3.6f, 0}));
  game::GameManager::Instance->_GenratePlayer({2.695f, 0, 0});  // against the right wall
  game::PlayerController* p = game::PlayerController::Instance.get();
  ASSERT_NE(p, nullptr);
  p->m_inputenable = true;
  app::AutoPlayer::install(tw.engine());
  int frames = 0;
  while (p->object().isActive() && p->object().position().y < 5 && frames < 30 * 120) {
    tw.step();
    ++frames;
  }
  EXPECT_LT(frames, 30 * 120) << "still below the blades, alive, at " << p->object().position().y;
}

TEST_F(PlaySceneTest, BotClimbsTheCourseAndReachesTheFinishLine) {
  app::AutoPlayer::install(tw.engine());
  tw.prefs().write(game::VariableNames::m_levelnumber, 1);
  loadPlay();
  for (int i = 0; i < 30 * 40 && tw.prefs().read(game::VariableNames::m_levelnumber) == 1; ++i) tw.step();
  EXPECT_EQ(tw.prefs().read(game::VariableNames::m_levelnumber), 2) << "crossed the finish line";
  EXPECT_GT(game::RunStats::coinsTaken, 10);
  EXPECT_GT(game::RunStats::distanceBest, 30);
}

}  // namespace

namespace {

TEST_F(PlaySceneTest, ShieldedCharacterFallsThroughTheBottomAndDiesWhenTheShieldEnds) {
  auto& p = loadPlay();
  tapAndStep(rightHalf());
  engine::SceneObject* pickup = tw.world().spawn(*tw.world().templates().load("powerup_shield"), p.object().position());
  tw.step(2);
  ASSERT_FALSE(pickup->isActive()) << "picked up through its trigger";
  const float bottomY = tw.world().findObject("Camera/BottomEdge")->position().y;
  tw.stepSeconds(2.5);
  EXPECT_TRUE(p.object().isActive());
  EXPECT_LT(p.object().position().y, bottomY - 1) << "a trigger passes through the bottom edge";
  tw.stepSeconds(4 + 2.2 + core_test::kEndingSlack - 2.5);
  EXPECT_FALSE(p.object().isActive()) << "solid again inside the deep bottom edge: dead";
}

}  // namespace

namespace {

// The bubble's contacts reach the bubble alone: it removes the part it meets, but it takes no
// coin for the character and passes no marker for it; the character's own collider does both.
TEST_F(PlaySceneTest, ShieldBubbleContactsReachTheBubbleAlone) {
  auto& p = loadPlay();
  // A builder asked by hand only (kept inactive, it lays no start-up course), with something
  // to place far off: the count is of obstacles placed.
  engine::SceneObject* builder = tw.world().createObject("Endless");
  builder->setActive(false);
  game::EndlessManager::Instance = builder->add<game::EndlessManager>();
  game::EndlessManager::Instance->m_obstacleprefabs = {
      engine::TemplateRef{"obstacle_gate", tw.world().templates().load("obstacle_gate")}};
  game::EndlessManager::Instance->m_safedistance = 200;
  tapAndStep(rightHalf());
  tw.world().spawn(*tw.world().templates().load("powerup_shield"), p.object().position());
  tw.step(2);
  ASSERT_TRUE(p.m_powerup_3->isActive());
  const engine::Vec3 at = p.object().position();
  // A coin and a marker within the bubble's reach only (the bubble is 0.62 round, the
  // character 0.3), and a spiky block straight above.
  engine::SceneObject* coin = tw.world().spawn(*tw.world().templates().load("coin"), {at.x + 0.75f, at.y, 0});
  engine::SceneObject* markerOwner = tw.world().createObject("MarkerOwner");
  engine::SceneObject* marker = tw.world().createObject("Marker", markerOwner);
  marker->setTag("genrator");
  marker->setPosition({at.x - 0.75f, at.y + 0.2f, 0});
  marker->add<engine::BoxCollider>()->size = {0.2f, 0.2f};
  marker->find<engine::BoxCollider>()->setTrigger(true);
  engine::SceneObject* blocks = tw.world().spawn(*tw.world().templates().load("obstacle_blocks"), {0, 40, 0});
  engine::SceneObject* block = blocks->findChild("BlockA");
  block->setPosition({at.x, at.y + 1.4f, 0});
  const int asked = game::RunStats::obstaclesPlaced;
  tw.step();
  tapAndStep({400, 500});
  tw.step(10);
  EXPECT_TRUE(coin->isActive()) << "the bubble takes no coin";
  EXPECT_EQ(game::RunStats::obstaclesPlaced, asked) << "the bubble passes no marker";
  EXPECT_FALSE(block->isActive()) << "the bubble removes the part it meets";
  EXPECT_TRUE(blocks->isActive() && blocks->findChild("BlockB")->isActive()) << "and only that part";
  EXPECT_TRUE(p.object().isActive());

  // The character's own collider through the same marker: one request, not two.
  marker->setPosition(p.object().position() + engine::Vec3{0, 0.4f, 0});
  tw.step(3);
  EXPECT_EQ(game::RunStats::obstaclesPlaced, asked + 1);
}

}  // namespace
