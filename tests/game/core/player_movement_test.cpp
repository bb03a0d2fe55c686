// The character's throw, fall, taps, distance, developer keys and skin choice.
#include <gtest/gtest.h>

#include <algorithm>

#include "core_fixture.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/save/prefs.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "game/core/VariableNames.h"
#include "game/ui/UiManager.h"

using core_test::kDown;
using core_test::kFrame;
using core_test::kSide;
using core_test::kSmooth;
using core_test::kUp;
using engine::Vec2;
using game::VariableNames;

namespace {

class PlayerMovementTest : public core_test::CoreTest {};

void expectVelocity(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

int countLines(const std::string& line) {
  auto lines = engine::log::captured();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST_F(PlayerMovementTest, ThrowIsSetNotAddedAndScalesWithTheFrameTime) {
  auto& p = spawnPlayer();
  auto* rb = p.find<engine::Body>();
  rb->setVelocity({5, -20});  // earlier motion is discarded by a throw
  tapAndStep(rightHalf());
  expectVelocity(velocity(p), {kSide * kFrame, kUp * kFrame});

  rb->setVelocity({-7, 30});
  tapAndStep(leftHalf());
  expectVelocity(velocity(p), {-kSide * kFrame, kUp * kFrame});

  tw.clock().setTargetFrameRate(60);  // twice the frames: half the throw
  tapAndStep(rightHalf());
  expectVelocity(velocity(p), {kSide / 60, kUp / 60});

  tw.clock().setTimeScale(0);  // paused: a tap (on the resume button, or anywhere) throws nothing
  tapAndStep(leftHalf());
  tw.clock().setTimeScale(1);
  expectVelocity(velocity(p), {kSide / 60, kUp / 60});
}

TEST_F(PlayerMovementTest, ThrowIsLeftAloneForATenthOfASecondThenSlowsAndFalls) {
  auto& p = spawnPlayer();
  tapAndStep(rightHalf());
  const Vec2 thrown{kSide * kFrame, kUp * kFrame};
  int frames = 1;
  while (!p.m_decrese && frames < 10) {
    expectVelocity(velocity(p), thrown);
    tw.step();
    ++frames;
  }
  EXPECT_TRUE(p.m_decrese);
  EXPECT_GT(p.m_timer, 0.1f);
  EXPECT_LE(p.m_timer, 0.1f + kFrame + 1e-5f);
  expectVelocity(velocity(p), thrown);  // the frame that ends the throw still leaves it alone

  tw.step();
  expectVelocity(velocity(p), {thrown.x - kSmooth * kFrame, thrown.y - kDown * kFrame});
  tw.step();
  expectVelocity(velocity(p), {thrown.x - 2 * kSmooth * kFrame, thrown.y - 2 * kDown * kFrame});
}

TEST_F(PlayerMovementTest, SidewaysSlowingHasNoStopAtZero) {
  auto& p = spawnPlayer();
  tapAndStep(rightHalf());
  while (!p.m_decrese) tw.step();
  const float step = kSmooth * kFrame;
  p.find<engine::Body>()->setVelocity({step / 2, 0});
  tw.step();
  EXPECT_NEAR(velocity(p).x, -step / 2, 1e-4f);  // crossed zero
  tw.step();
  EXPECT_NEAR(velocity(p).x, step / 2, 1e-4f);  // and pushed back
}

TEST_F(PlayerMovementTest, OnlyTheFirstTouchCounts) {
  auto& p = spawnPlayer();
  engine::log::startCapture();
  tw.input().injectTouchDown(0, leftHalf());
  tw.step();
  EXPECT_EQ(countLines("Left"), 1);
  tw.input().injectTouchDown(1, rightHalf());  // a second finger while the first is held
  tw.step();
  tw.step();
  EXPECT_EQ(countLines("Right"), 0);
  EXPECT_LT(velocity(p).x, 0);
  engine::log::stopCapture();
}

TEST_F(PlayerMovementTest, TouchExactlyOnTheCentreLineMovesNothingButCountsAsATap) {
  auto& p = spawnPlayer();
  tapAndStep({270, 500});  // half of the 540-pixel screen
  expectVelocity(velocity(p), {0, 0});
  EXPECT_TRUE(p.m_taped);
  EXPECT_TRUE(p.m_startfaling);
}

TEST_F(PlayerMovementTest, BeforeTheFirstTapTheCharacterHovers) {
  auto& p = spawnPlayer({0, 1, 0});
  tw.step(30);
  expectVelocity(velocity(p), {0, 0});
  EXPECT_NEAR(p.object().position().y, 1, 1e-5f);
  EXPECT_FALSE(p.m_taped);
  EXPECT_GE(p.m_poweruptimer, 10);  // drawn at start: 10 to 19 whole seconds
  EXPECT_LE(p.m_poweruptimer, 19);
}

TEST_F(PlayerMovementTest, DistanceIsAStraightLineFromTheStartAndNeverFalls) {
  engine::SceneObject* ui = tw.world().createObject("Ui");
  auto* screens = ui->add<game::UiManager>();
  game::UiManager::Instance = screens;
  auto* label = ui->add<engine::ui::Label>();
  screens->m_distancetext = {label};

  auto& p = spawnPlayer({1, 1, 0});
  struct Case {
    engine::Vec3 at;
    float distance;
  };
  const Case cases[] = {
      {{4, 5.5f, 0}, 5},     // 3 sideways and 4.5 up: 5.4, whole units only
      {{1, 1, 0}, 5},        // back at the start: the score stays
      {{1, -6.2f, 0}, 7},    // falling below the start counts too
      {{-2, 2, 0}, 7},       // nearer again: no change
      {{1, 9.8f, 0}, 8},     // 8.8: cut off, not rounded
  };
  for (const Case& c : cases) {
    p.object().setPosition(c.at);
    tw.step();
    EXPECT_EQ(p.m_distance, c.distance) << "at " << c.at.x << ", " << c.at.y;
  }
  EXPECT_EQ(label->text, "8");
}

TEST_F(PlayerMovementTest, DeveloperKeysAnswerOnlyWithTheDevKeysSwitch) {
  spawnPlayer();
  tw.prefs().write(VariableNames::m_levelnumber, 4);
  tw.prefs().write(VariableNames::m_higestcoins, 10);
  for (const char* key : {"Delete", "L", "A", "T"}) {
    tw.input().injectKey(key);
    tw.step();
  }
  EXPECT_EQ(tw.prefs().read(VariableNames::m_levelnumber), 4);
  EXPECT_EQ(tw.prefs().read(VariableNames::m_higestcoins), 10);
  EXPECT_FALSE(hub->m_magnetcoinactivate);
  EXPECT_FALSE(game::PlayerController::Instance->m_boostpowerup);

  tw.input().setDevKeysEnabled(true);
  tw.input().injectKey("L");
  tw.step();
  EXPECT_EQ(tw.prefs().read(VariableNames::m_higestcoins), 60);
  tw.input().injectKey("A");
  tw.step();
  EXPECT_TRUE(hub->m_magnetcoinactivate);
  tw.input().injectKey("T");
  tw.step();
  EXPECT_TRUE(game::PlayerController::Instance->m_boostpowerup);
  EXPECT_TRUE(playerIsTrigger(*game::PlayerController::Instance));
  tw.input().injectKey("Delete");
  tw.step();
  EXPECT_FALSE(tw.prefs().has(VariableNames::m_levelnumber));
}

TEST_F(PlayerMovementTest, SavedSkinOutsideTheTemplatesSpawnsSkinZeroWithOneLogLine) {
  std::string err;
  auto second = tw.world().templates().make("test_player_1", [] {
    auto j = core_test::playerJson();
    j["name"] = "Player1";
    return j;
  }(), &err);
  ASSERT_TRUE(second) << err;
  hub->m_players.push_back(engine::TemplateRef{"test_player_1", second});

  struct Case {
    int saved;
    const char* spawned;
    int logLines;
  };
  for (const Case c : {Case{1, "Player1", 0}, Case{2, "Player", 1}, Case{-1, "Player", 1}, Case{0, "Player", 0}}) {
    tw.prefs().write(VariableNames::m_selectedskin, c.saved);
    engine::log::startCapture();
    const size_t before = tw.world().roots().size();
    hub->_GenratePlayer({0, 0, 0});
    EXPECT_EQ(engine::log::captured().size(), static_cast<size_t>(c.logLines)) << "saved " << c.saved;
    engine::log::stopCapture();
    ASSERT_EQ(tw.world().roots().size(), before + 1);
    engine::SceneObject* spawned = tw.world().roots().back();
    EXPECT_EQ(spawned->name(), c.spawned) << "saved " << c.saved;
    tw.world().destroy(spawned);
    tw.step();
  }
}

// The character's own one-frame step, run beside the real character frame by frame: a course
// check or the bot that predicts with it sees exactly what the character will do, at any frame
// rate and time scale (0 too: a paused frame moves nothing and throws nothing).
TEST_F(PlayerMovementTest, StepMotionPredictsTheCharacterFrameByFrame) {
  using Tap = game::PlayerController::Tap;
  struct Case {
    const char* taps;  // one letter a frame: R right, L left, C the centre line, . none
    int frameRate;
    float timeScale;
  };
  const Case cases[] = {
      {"R......L..........R.R.R...C.......L...............", 30, 1},
      {"L...R.........C.............R..........", 60, 1},
      {"R.......L......R...", 30, 0.5f},
      {"R...L...", 30, 0},
      {".....C.....R", 20, 1},  // the centre line before any throw: a tap that throws nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps);
    auto& p = spawnPlayer({0.5f, -1, 0});
    tw.clock().setTargetFrameRate(c.frameRate);
    tw.clock().setTimeScale(c.timeScale);
    tw.step();  // the new frame time is in force from here on
    const game::PlayerController::MotionSettings settings = p.motionSettings();
    EXPECT_EQ(settings.upwardspeed, kUp);
    EXPECT_EQ(settings.smootherspeed, kSmooth);
    game::PlayerController::Motion predicted = p.motion();
    for (const char* t = c.taps; *t; ++t) {
      const Tap tap = *t == 'R' ? Tap::Right : *t == 'L' ? Tap::Left : *t == 'C' ? Tap::Centre : Tap::None;
      if (tap != Tap::None) {
        while (tw.input().touchCount() > 0) {  // let the last finger go, as both sides see it
          tw.step();
          predicted = game::PlayerController::stepMotion(predicted, Tap::None, settings, tw.clock().frameTime());
        }
        tw.tap(tap == Tap::Right ? rightHalf() : tap == Tap::Left ? leftHalf() : Vec2{270, 500});
      }
      tw.step();
      predicted = game::PlayerController::stepMotion(predicted, tap, settings, tw.clock().frameTime());
      const game::PlayerController::Motion real = p.motion();
      const std::string at = std::string("frame ") + std::to_string(t - c.taps);
      EXPECT_NEAR(real.position.x, predicted.position.x, 1e-4f) << at;
      EXPECT_NEAR(real.position.y, predicted.position.y, 1e-4f) << at;
      EXPECT_NEAR(real.velocity.x, predicted.velocity.x, 1e-5f) << at;
      EXPECT_NEAR(real.velocity.y, predicted.velocity.y, 1e-5f) << at;
      EXPECT_EQ(real.decrese, predicted.decrese) << at;
      EXPECT_EQ(real.startfaling, predicted.startfaling) << at;
      EXPECT_EQ(real.taped, predicted.taped) << at;
      EXPECT_FLOAT_EQ(real.timer, predicted.timer) << at;
    }
    if (c.timeScale == 0) EXPECT_EQ(predicted.position, (Vec2{0.5f, -1})) << "a paused frame moves nothing";
    else EXPECT_NE(predicted.velocity, (Vec2{0, 0})) << "the case moved the character";
    tw.world().destroy(&p.object());
    tw.step();
  }
}

TEST_F(PlayerMovementTest, TutorialJumpFreezesTheCharacterHalfASecondLater) {
  auto& p = spawnPlayer();
  p.m_inputenable = false;  // the tutorial runs before the run's input is on
  p._InstaructionJump(true);
  expectVelocity(velocity(p), {-kSide * kFrame, kUp * kFrame});
  auto* rb = p.find<engine::Body>();
  tw.stepSeconds(0.45);
  EXPECT_TRUE(rb->simulated()) << "still in the air before half a second";
  EXPECT_TRUE(p.m_startfaling);
  tw.stepSeconds(0.1);
  EXPECT_FALSE(rb->simulated());
  EXPECT_FALSE(p.m_startfaling);
  EXPECT_TRUE(p.m_taped);
  p._StartGameAfterInstruction();
  EXPECT_TRUE(rb->simulated());
  EXPECT_TRUE(p.m_inputenable);
  EXPECT_FALSE(p.m_taped);
}

// The run's first tap leaves a ring where the character was: it grows to 1.2 times its size
// in a second, fades out over two and is gone at two. Later taps make no ring.
TEST_F(PlayerMovementTest, TheFirstTapLeavesARingThatGrowsFadesAndGoes) {
  std::string err;
  auto ring = tw.world().templates().make("test_ring", nlohmann::json::parse(R"({"name": "Ring",
      "components": [{"type": "Sprite"}]})"), &err);
  ASSERT_TRUE(ring) << err;
  auto& p = spawnPlayer({1.5f, 2, 0});
  p.m_outline = engine::TemplateRef{"test_ring", ring};
  tapAndStep(rightHalf());
  engine::SceneObject* made = tw.world().findObject("Ring");
  ASSERT_NE(made, nullptr);
  EXPECT_NEAR(made->position().x, 1.5f, 1e-4f);
  EXPECT_NEAR(made->position().y, 2, 1e-4f);

  tw.stepSeconds(1);
  EXPECT_NEAR(made->localScale().x, 1.2f, 0.01f);
  const float alpha = made->find<engine::Sprite>()->color.a;
  EXPECT_GT(alpha, 0.05f) << "still fading at one second of two";
  EXPECT_LT(alpha, 0.95f);
  tapAndStep(leftHalf());
  int rings = 0;
  for (engine::SceneObject* o : tw.world().roots()) rings += o->name() == "Ring";
  EXPECT_EQ(rings, 1) << "a later tap makes no ring";

  tw.stepSeconds(0.85);
  ASSERT_NE(tw.world().findObject("Ring"), nullptr);
  EXPECT_LT(made->find<engine::Sprite>()->color.a, 0.05f) << "all but transparent as it goes";
  tw.stepSeconds(0.2 + 2 * kFrame);
  EXPECT_EQ(tw.world().findObject("Ring"), nullptr) << "gone two seconds after the tap";
}

}  // namespace
