// The character's deaths, continues, charges and the three power-ups with their endings.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core_fixture.h"
#include "game/level/EndlessManager.h"
#include "engine/save/prefs.h"
#include "game/core/Shield.h"
#include "game/core/VariableNames.h"

using core_test::kFrame;
using engine::Vec3;
using game::VariableNames;

namespace {

class PlayerPowerupsTest : public core_test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    for (const std::string* key : {&VariableNames::m_boostpoweruptime, &VariableNames::m_shieldpoweruptime,
                                   &VariableNames::m_coinpoweruptime})
      tw.prefs().write(*key, 4);
  }
  bool alive(game::PlayerController& p) { return p.object().isActive(); }
};

TEST_F(PlayerPowerupsTest, ContinueResumesAtTheCentreBelowTheDeathHeight) {
  struct Case {
    const char* tag;
    Vec3 deathAt;       // the character's position at the contact
    float obstacleY;    // the touched object's height
    float resumeY;
  };
  const Case cases[] = {
      {"enemy", {1.4f, 7.3f, 0}, 8, 7.3f - 0.7f},  // 0.7 below the obstacle death
      {"bottom", {-2, -2.5f, 0}, -3, -3 + 1.3f},   // 1.3 above the bottom edge
  };
  for (const Case& c : cases) {
    auto& p = spawnPlayer(c.deathAt);
    engine::SceneObject* obstacle = tw.world().createObject("Obstacle");
    obstacle->setPosition({0, c.obstacleY, 0});
    auto& part = makeCollider("Part", c.tag, false, {0, c.obstacleY, 0}, obstacle);
    tapAndStep(rightHalf());
    p.object().setPosition(c.deathAt);
    collide(p, part);
    EXPECT_FALSE(alive(p)) << c.tag;
    EXPECT_FALSE(p.m_inputenable);
    EXPECT_FALSE(p.m_taped);
    EXPECT_EQ(obstacle->isActive(), std::string(c.tag) == "bottom") << "an obstacle death removes the obstacle";

    hub->_OnContinueGame();
    EXPECT_TRUE(alive(p));
    EXPECT_TRUE(p.m_inputenable);
    EXPECT_FALSE(p.m_startfaling);
    const Vec3 at = p.object().position();
    EXPECT_FLOAT_EQ(at.x, 0) << c.tag;
    EXPECT_NEAR(at.y, c.resumeY, 1e-5f) << c.tag;
    tw.step(5);
    EXPECT_NEAR(p.object().position().y, c.resumeY, 1e-4f) << "hovers until the next tap";

    tw.world().destroy(&p.object());
    tw.world().destroy(obstacle);
    tw.step();
  }
}

TEST_F(PlayerPowerupsTest, EachPickupTakesOneChargeWithNoStopAtMinusOne) {
  auto& p = spawnPlayer();
  struct Case {
    const char* tag;
    const std::string& key;
  };
  const Case cases[] = {{"magnet", VariableNames::m_coinmagnetpowerupstatus},
                        {"boost", VariableNames::m_boostpowerupstatus},
                        {"shield", VariableNames::m_shieldpowerupstatus}};
  for (const Case& c : cases) {
    tw.prefs().write(c.key, 0);
    auto& first = makeCollider("Pickup", c.tag, true);
    touchTrigger(p, first);
    EXPECT_EQ(tw.prefs().read(c.key), -1) << c.tag;
    EXPECT_FALSE(first.object().isActive()) << c.tag;
    touchTrigger(p, makeCollider("Pickup", c.tag, true));
    EXPECT_EQ(tw.prefs().read(c.key), -2) << c.tag;
  }
  EXPECT_EQ(tw.prefs().read("m_coinmagnetstatus"), -2);  // the magnet's stored key text
}

TEST_F(PlayerPowerupsTest, BoostClimbsAtSixPullsToTheCentreAndSuspendsTaps) {
  auto& p = spawnPlayer({2, 0, 0});
  tapAndStep(rightHalf());
  p.find<engine::Body>()->setVelocity({0, 0});
  touchTrigger(p, makeCollider("Boost", "boost", true));
  EXPECT_TRUE(p.m_boostpowerup);
  EXPECT_TRUE(playerIsTrigger(p));
  EXPECT_TRUE(p.m_fireeffect->isActive());
  EXPECT_FALSE(p.m_trail->isActive());

  tw.step();
  float x = 2 * (1 - kFrame);  // x + (0 - x) * m_t
  EXPECT_NEAR(p.object().position().x, x, 1e-4f);
  EXPECT_NEAR(velocity(p).y, 6, 1e-5f);  // 300 x frame time, limited to 6
  tw.step();
  x *= 1 - 2 * kFrame;
  EXPECT_NEAR(p.object().position().x, x, 1e-4f);

  p.find<engine::Body>()->setVelocity({5, 0});
  const float distanceBefore = p.m_distance;
  tapAndStep(leftHalf());  // no taps during a boost
  EXPECT_NEAR(velocity(p).x, 2, 1e-5f);  // sideways speed kept, limited to 2
  EXPECT_EQ(p.m_distance, distanceBefore);  // nor distance updates
}

// The pull's clock runs over the character's whole life: a second boost in the run finds it
// past a second and pulls to the centre line at once. Sideways speed is limited both ways.
TEST_F(PlayerPowerupsTest, ASecondBoostPullsToTheCentreAtOnceAndLimitsSidewaysSpeedBothWays) {
  tw.prefs().write(VariableNames::m_boostpoweruptime, 2);
  auto& p = spawnPlayer({2, 0, 0});
  tapAndStep(rightHalf());
  touchTrigger(p, makeCollider("Boost", "boost", true));
  p.find<engine::Body>()->setVelocity({-5, 0});
  tw.step();
  EXPECT_NEAR(velocity(p).x, -2, 1e-5f) << "limited to -2";
  EXPECT_GT(p.object().position().x, 1) << "the first boost pulls gradually";
  tw.stepSeconds(2 + 2.2 + core_test::kEndingSlack);
  ASSERT_FALSE(p.m_boostpowerup);

  p.object().setPosition({2.5f, p.object().position().y, 0});
  touchTrigger(p, makeCollider("Boost", "boost", true));
  tw.step();
  EXPECT_NEAR(p.object().position().x, 0, 1e-4f) << "the second one at once";
}

TEST_F(PlayerPowerupsTest, BoostEndsAfterItsTimeAndStaysUntouchableWhileFading) {
  auto& p = spawnPlayer();
  tapAndStep(rightHalf());
  touchTrigger(p, makeCollider("Boost", "boost", true));
  tw.stepSeconds(4 + 3 * kFrame);
  EXPECT_FALSE(p.m_boostpowerup);
  EXPECT_FALSE(p.m_fireeffect->isActive());
  EXPECT_FALSE(p.m_trail->isActive()) << "the trail comes back after the blinking";
  tw.stepSeconds(2.1);  // 2.2 s of blinking and fading back follow
  EXPECT_TRUE(p.m_deactivatecolider);
  EXPECT_TRUE(playerIsTrigger(p));
  auto& enemy = makeCollider("Bar", "enemy", false);
  collide(p, enemy);
  EXPECT_TRUE(alive(p)) << "untouchable while the boost fades";
  EXPECT_TRUE(enemy.object().isActive());

  tw.stepSeconds(0.1 + core_test::kEndingSlack);
  EXPECT_FALSE(p.m_deactivatecolider);
  EXPECT_FALSE(playerIsTrigger(p));
  EXPECT_TRUE(p.m_trail->isActive());
  EXPECT_NEAR(p.m_playersprite->color.a, 1, 1e-4f);
  collide(p, enemy);
  EXPECT_FALSE(alive(p));
}

TEST_F(PlayerPowerupsTest, ADeathDuringABoostEndsTheBoostSoTheContinueClimbsByTaps) {
  // A shield taken 3 s before a boost ends first and makes the boosting character solid; an
  // obstacle then kills it mid-boost. Its boost ending went with it, so unless the death ends
  // the boost, the continued character boosts for ever: it clears every obstacle at its marker,
  // no tap moves it, no distance counts and the run never ends.
  auto& p = spawnPlayer();
  tapAndStep(rightHalf());
  touchTrigger(p, makeCollider("Shield", "shield", true));
  tw.stepSeconds(3);
  touchTrigger(p, makeCollider("Boost", "boost", true));
  tw.stepSeconds(3.2 + 2 * kFrame + core_test::kEndingSlack);  // the shield's 6.2 s are over
  ASSERT_TRUE(p.m_boostpowerup);
  ASSERT_FALSE(playerIsTrigger(p));
  collide(p, makeCollider("Bar", "enemy", false));
  ASSERT_FALSE(alive(p));
  EXPECT_FALSE(p.m_boostpowerup);
  EXPECT_FALSE(p.m_fireeffect->isActive());
  EXPECT_TRUE(p.m_trail->isActive());

  hub->_OnContinueGame();
  tw.step(3);
  const float hoverY = p.object().position().y;
  EXPECT_NEAR(velocity(p).y, 0, 1e-5f) << "hovers as after any continue";
  tapAndStep(rightHalf());
  tw.step(2);
  EXPECT_GT(p.object().position().y, hoverY) << "a tap throws it again";
  EXPECT_GT(velocity(p).x, 0);
}

TEST_F(PlayerPowerupsTest, OverlappingShieldsTheFirstEndingMakesTheCharacterSolid) {
  auto& p = spawnPlayer();
  touchTrigger(p, makeCollider("Shield", "shield", true));
  EXPECT_TRUE(p.m_powerup_3->isActive());
  tw.stepSeconds(1);
  touchTrigger(p, makeCollider("Shield", "shield", true));  // a second ending starts beside the first
  tw.stepSeconds(4 + 2 + 0.2 - 1 - 0.1);
  EXPECT_TRUE(playerIsTrigger(p));
  tw.stepSeconds(0.1 + core_test::kEndingSlack);  // the second still has a second to go
  EXPECT_FALSE(playerIsTrigger(p)) << "the first ending to finish makes the collider solid";
  EXPECT_FALSE(p.m_powerup_3->isActive());
  collide(p, makeCollider("Bar", "enemy", false));
  EXPECT_FALSE(alive(p));
}

// A shield's ending, whole or early, fades the character to half opacity, and it stays so; only
// a boost's ending brings it back to full.
TEST_F(PlayerPowerupsTest, AShieldLeavesTheCharacterHalfSeenUntilABoostEnds) {
  tw.prefs().write(VariableNames::m_shieldpoweruptime, 1);
  tw.prefs().write(VariableNames::m_boostpoweruptime, 1);
  auto& p = spawnPlayer();
  const auto opacity = [&p] { return p.m_playersprite->color.a; };
  touchTrigger(p, makeCollider("Shield", "shield", true));
  tw.stepSeconds(1 + 1);
  EXPECT_TRUE(p.m_powerup_3->isActive()) << "the bubble shows while the character blinks";
  tw.stepSeconds(1.2 + core_test::kEndingSlack);
  ASSERT_FALSE(playerIsTrigger(p)) << "the shield is over";
  EXPECT_FALSE(p.m_powerup_3->isActive());
  EXPECT_NEAR(opacity(), 0.5f, 1e-4f);
  tw.stepSeconds(2);
  EXPECT_NEAR(opacity(), 0.5f, 1e-4f) << "and stays so";

  // Ended early by a part the bubble touched, long before its own time.
  tw.prefs().write(VariableNames::m_shieldpoweruptime, 9);
  touchTrigger(p, makeCollider("Shield", "shield", true));
  auto* bubble = tw.world().createObject("LooseBubble")->add<game::Shield>();
  bubble->onTrigger(makeCollider("Part", "enemy", false, {0, 2, 0}));
  tw.stepSeconds(1.2 + core_test::kEndingSlack);
  ASSERT_FALSE(playerIsTrigger(p)) << "the early ending is over";
  EXPECT_NEAR(opacity(), 0.5f, 1e-4f);

  touchTrigger(p, makeCollider("Boost", "boost", true));
  tw.stepSeconds(1 + 2.2 + core_test::kEndingSlack);
  ASSERT_FALSE(p.m_deactivatecolider) << "the boost is over, the shield's own ending still waiting";
  EXPECT_NEAR(opacity(), 1, 1e-4f);
}

// A character whose template holds the power-up timer (m_powerup set) has it freed by a
// shield's ending, whole or early: the timer counts again.
TEST_F(PlayerPowerupsTest, AShieldsEndingWholeOrEarlyLetsThePowerupTimerCount) {
  struct Case {
    const char* name;
    int shieldSeconds;
    bool early;
    double over;  // when the ending is done
  };
  for (const Case& c : {Case{"whole", 1, false, 1 + 2.2}, Case{"early", 9, true, 1.2}}) {
    SCOPED_TRACE(c.name);
    tw.prefs().write(VariableNames::m_shieldpoweruptime, c.shieldSeconds);
    auto& p = spawnPlayer();
    tapAndStep(rightHalf());
    p.m_powerup = true;
    touchTrigger(p, makeCollider("Shield", "shield", true));
    if (c.early) {
      auto* bubble = tw.world().createObject("LooseBubble")->add<game::Shield>();
      bubble->onTrigger(makeCollider("Part", "enemy", false, {0, 2, 0}));
    }
    tw.stepSeconds(c.over - 0.3);
    EXPECT_TRUE(p.m_powerup) << "held until the ending is done";
    tw.stepSeconds(0.3 + core_test::kEndingSlack);
    EXPECT_FALSE(p.m_powerup);
    const float timer = p.m_poweruptimer;
    tw.stepSeconds(0.5);
    EXPECT_LT(p.m_poweruptimer, timer) << "the timer counts";
    tw.world().destroy(&p.object());
    tw.step();
  }
}

TEST_F(PlayerPowerupsTest, ObstaclesAndTheBottomPassThroughATriggerCharacter) {
  auto& p = spawnPlayer();
  touchTrigger(p, makeCollider("Shield", "shield", true));
  auto& bar = makeCollider("Bar", "enemy", false);
  touchTrigger(p, bar);
  touchTrigger(p, makeCollider("Bottom", "bottom", false));
  collide(p, bar);  // also ignored while m_deactivatecolider is set
  EXPECT_TRUE(alive(p));
  EXPECT_TRUE(bar.object().isActive());
}

TEST_F(PlayerPowerupsTest, ShieldBubbleRemovesTheTouchedPartAndEndsTheShieldEarly) {
  auto& p = spawnPlayer();
  touchTrigger(p, makeCollider("Shield", "shield", true));
  engine::SceneObject* obstacle = tw.world().createObject("Obstacle");
  auto& part = makeCollider("Part", "enemy", false, {0, 2, 0}, obstacle);
  auto& other = makeCollider("OtherPart", "enemy", false, {0, 3, 0}, obstacle);
  auto* bubble = p.m_powerup_3->find<game::Shield>();
  ASSERT_NE(bubble, nullptr);
  bubble->onTrigger(part);
  EXPECT_FALSE(part.object().isActive());
  EXPECT_TRUE(other.object().isActive());
  EXPECT_TRUE(obstacle->isActive());
  EXPECT_TRUE(p.m_shiedlstopprocess);

  tw.stepSeconds(1.5);  // ten quick blinks of 0.1 s (each may end a frame late), then it hides
  EXPECT_FALSE(p.m_powerup_3->isActive());
  // The bubble owned the early ending: hiding it ended it, so the character stays
  // untouchable until the shield's own ending.
  EXPECT_TRUE(playerIsTrigger(p));
  tw.stepSeconds(4 + 2.2 + core_test::kEndingSlack - 1.5);
  EXPECT_FALSE(playerIsTrigger(p));
}

// The early ending runs the character's code but is owned by the bubble: a bubble that is not
// under the character (here a loose one) outlives it, and the ending must then stop quietly
// instead of touching the destroyed character (a use-after-free under ASan before the fix).
TEST_F(PlayerPowerupsTest, EarlyShieldEndingOwnedByABubbleThatOutlivesTheCharacterEndsQuietly) {
  auto& p = spawnPlayer();
  touchTrigger(p, makeCollider("Shield", "shield", true));
  engine::SceneObject* looseBubble = tw.world().createObject("LooseBubble");
  auto* bubble = looseBubble->add<game::Shield>();
  bubble->onTrigger(makeCollider("Part", "enemy", false, {0, 2, 0}));
  ASSERT_TRUE(p.m_shiedlstopprocess);
  tw.world().destroy(&p.object());
  tw.stepSeconds(2);
  EXPECT_FALSE(game::PlayerController::Instance);
  EXPECT_TRUE(looseBubble->isActive());
}

TEST_F(PlayerPowerupsTest, MagnetStartsTheWindowAndItsEndingRedrawsThePowerupTimer) {
  auto& p = spawnPlayer();
  tapAndStep(rightHalf());
  p.m_powerup = true;
  touchTrigger(p, makeCollider("Magnet", "magnet", true));
  EXPECT_TRUE(hub->m_magnetcoinactivate);
  tw.stepSeconds(4 + 2 * kFrame);
  EXPECT_FALSE(p.m_powerup);
  EXPECT_FALSE(hub->m_magnetcoinactivate);  // the magnet's 4 s end the window before its 5 s
  EXPECT_GE(p.m_poweruptimer, 9.5f);
  EXPECT_LE(p.m_poweruptimer, 29);
}

// The magnet's ending belongs to the character: a death ends it, so the power-up timer it would
// have re-armed stays at 1000 through the continue and endless mode asks for no more power-ups.
TEST_F(PlayerPowerupsTest, DeathDuringTheMagnetEndingLeavesThePowerupTimerSpent) {
  auto& p = spawnPlayer();
  tapAndStep(rightHalf());
  p.m_poweruptimer = 1000;  // the run's one request already made
  touchTrigger(p, makeCollider("Magnet", "magnet", true));
  tw.stepSeconds(1);
  collide(p, makeCollider("Bar", "enemy", false));
  ASSERT_FALSE(alive(p));
  hub->_OnContinueGame();
  tapAndStep(rightHalf());
  tw.stepSeconds(4);
  EXPECT_GT(p.m_poweruptimer, 990);
}

TEST_F(PlayerPowerupsTest, SecondMagnetDoesNotExtendTheWindow) {
  hub->_CoinAttractor();
  tw.stepSeconds(3);
  hub->_CoinAttractor();
  tw.stepSeconds(1.9);
  EXPECT_TRUE(hub->m_magnetcoinactivate);
  tw.stepSeconds(0.2);
  EXPECT_FALSE(hub->m_magnetcoinactivate) << "closes 5 s after the first start";
}

TEST_F(PlayerPowerupsTest, PowerupTimerWaitsForTheFirstTapThenRunsOutOnce) {
  auto* builder = tw.world().createObject("Endless")->add<game::EndlessManager>();
  game::EndlessManager::Instance = builder;
  auto& p = spawnPlayer();
  const float drawn = p.m_poweruptimer;
  tw.stepSeconds(1);
  EXPECT_EQ(p.m_poweruptimer, drawn);
  EXPECT_FALSE(builder->m_poweruptime);
  tapAndStep(rightHalf());
  p.m_poweruptimer = 0.05f;
  tw.step(3);
  EXPECT_TRUE(builder->m_poweruptime) << "the builder is asked for a power-up";
  EXPECT_GT(p.m_poweruptimer, 999);  // set to 1000 once, counting down again from there
  builder->m_poweruptime = false;
  tw.step(3);
  EXPECT_FALSE(builder->m_poweruptime) << "once";

  // While a power-up is held the timer stands still.
  p.m_poweruptimer = 3;
  p.m_powerup = true;
  tw.stepSeconds(4);
  EXPECT_FLOAT_EQ(p.m_poweruptimer, 3);
  EXPECT_FALSE(builder->m_poweruptime);
  p.m_powerup = false;
  tw.stepSeconds(1);
  EXPECT_NEAR(p.m_poweruptimer, 2, 1e-3f);
}

// The power-up timer starts at a whole number of seconds from 10 to 19, and a magnet's end sets
// it to a whole number from 10 to 29: over many draws, every value lies in its range and the
// magnet's reach past 19.
TEST_F(PlayerPowerupsTest, PowerupTimerDrawsWholeSecondsFromItsTwoRanges) {
  tw.prefs().write(VariableNames::m_coinpoweruptime, 0);
  std::set<float> atStart, afterMagnet;
  for (int i = 0; i < 60; ++i) {
    auto& p = spawnPlayer();
    atStart.insert(p.m_poweruptimer);
    p.m_powerup = true;
    touchTrigger(p, makeCollider("Magnet", "magnet", true));
    tw.step(3);
    ASSERT_FALSE(p.m_powerup) << "the magnet of 0 s is over";
    afterMagnet.insert(p.m_poweruptimer);
    tw.world().destroy(&p.object());
    tw.step();
  }
  for (float t : atStart) EXPECT_TRUE(t == std::floor(t) && t >= 10 && t <= 19) << t;
  for (float t : afterMagnet) EXPECT_TRUE(t == std::floor(t) && t >= 10 && t <= 29) << t;
  EXPECT_GT(*afterMagnet.rbegin(), 19);
  EXPECT_GT(atStart.size(), 5u);
}

// The power-up timer counts during a boost too (the boost suspends only the taps, the fall and
// the distance).
TEST_F(PlayerPowerupsTest, PowerupTimerCountsDuringABoost) {
  auto& p = spawnPlayer();
  tapAndStep(rightHalf());
  p.m_poweruptimer = 3;
  touchTrigger(p, makeCollider("Boost", "boost", true));
  tw.stepSeconds(1);
  ASSERT_TRUE(p.m_boostpowerup);
  EXPECT_NEAR(p.m_poweruptimer, 2, 0.05f);
}

// Each power-up ends after its own saved duration of real time: with the time scale at 0 (a
// pause of the game's time) too, and with three different durations so each ending can only
// be reading its own key. The magnet window of the game hub lasts 5 s of real time.
TEST_F(PlayerPowerupsTest, EndingsWaitTheirOwnDurationInRealTime) {
  struct Case {
    const char* name;
    const char* tag;  // the pickup touched, or "" for the hub's magnet window alone
    int boost, magnet, shield;  // the saved durations, whole seconds
    float endsAt;  // when the power-up is over
    float slack;   // how late its last wait may resume
  };
  const Case cases[] = {
      {"boost", "boost", 2, 6, 5, 2, 2 * kFrame},
      {"magnet", "magnet", 6, 3, 5, 3, 2 * kFrame},
      {"shield", "shield", 5, 6, 1, 1 + 2.2f, core_test::kEndingSlack},  // then 2.2 s of blinking
      {"magnet window", "", 2, 3, 4, 5, 2 * kFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tw.clock().setTimeScale(1);
    tw.prefs().write(VariableNames::m_boostpoweruptime, c.boost);
    tw.prefs().write(VariableNames::m_coinpoweruptime, c.magnet);
    tw.prefs().write(VariableNames::m_shieldpoweruptime, c.shield);
    auto& p = spawnPlayer();
    tapAndStep(rightHalf());
    tw.clock().setTimeScale(0);
    const std::string tag = c.tag;
    auto on = [&] {
      if (tag == "boost") return p.m_boostpowerup;
      if (tag == "magnet") return p.m_powerup;
      if (tag == "shield") return playerIsTrigger(p);
      return hub->m_magnetcoinactivate;
    };
    if (tag.empty()) {
      hub->_CoinAttractor();
    } else {
      if (tag == "magnet") p.m_powerup = true;
      touchTrigger(p, makeCollider("Pickup", tag, true));
    }
    ASSERT_TRUE(on());
    tw.stepSeconds(c.endsAt - 0.1f);
    EXPECT_TRUE(on()) << "still on just before its time";
    tw.stepSeconds(0.1f + c.slack);
    EXPECT_FALSE(on()) << "over at its time";
    tw.world().destroy(&p.object());
    tw.step();
  }
}

// A part touched by the bubble ends the shield early: 1.2 s of quick blinks and fading, then
// the character is solid again, long before the shield's own time. A second part touched
// while that ending runs starts no second one, which would otherwise end a new shield early.
TEST_F(PlayerPowerupsTest, EarlyShieldEndingMakesTheCharacterSolidOnceWhateverTouchesTheBubble) {
  tw.prefs().write(VariableNames::m_shieldpoweruptime, 9);
  auto& p = spawnPlayer();
  touchTrigger(p, makeCollider("Shield", "shield", true));
  // A bubble that is not under the character, so hiding the character's own bubble does not
  // end the early ending it runs.
  auto* bubble = tw.world().createObject("LooseBubble")->add<game::Shield>();
  bubble->onTrigger(makeCollider("Part", "enemy", false, {0, 2, 0}));
  tw.stepSeconds(0.5);
  bubble->onTrigger(makeCollider("Part", "enemy", false, {0, 3, 0}));  // already ending: ignored
  EXPECT_TRUE(playerIsTrigger(p));
  tw.stepSeconds(1.1 - 0.5);
  EXPECT_TRUE(playerIsTrigger(p)) << "ten quick blinks and the fade take 1.2 s";
  tw.stepSeconds(0.1 + core_test::kEndingSlack);
  EXPECT_FALSE(playerIsTrigger(p)) << "solid after the early ending";
  EXPECT_FALSE(p.m_powerup_3->isActive());
  EXPECT_FALSE(p.m_shiedlstopprocess);

  touchTrigger(p, makeCollider("Shield", "shield", true));  // a new shield
  tw.stepSeconds(1.2);  // past where a second early ending would have ended
  EXPECT_TRUE(playerIsTrigger(p)) << "the new shield holds";
  EXPECT_TRUE(p.m_powerup_3->isActive());
}

}  // namespace
