// The death watch in the real scenes: a death on an obstacle or the bottom edge is told once,
// at the frame after it; a won level, a continue and the scene loads of a replay are not deaths.
#include "app/death_watch.h"

#include "../game/ui/screens_fixture.h"

namespace screens_test {
namespace {

class DeathWatchTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    app::DeathWatch::install(tw.engine(), [this] {
      ++deaths;
      deathFrames.push_back(tw.clock().frameCount());
    });
  }
  int deaths = 0;
  std::vector<uint64_t> deathFrames;
};

TEST_F(DeathWatchTest, ADeathIsToldOnceAtTheFrameAfterIt) {
  startEndlessRun(false);
  tw.step(5);
  EXPECT_EQ(deaths, 0) << "a run under way";
  die();
  const uint64_t diedAt = tw.clock().frameCount();
  tw.step();
  EXPECT_EQ(deaths, 1);
  ASSERT_EQ(deathFrames.size(), 1u);
  EXPECT_EQ(deathFrames[0], diedAt + 1);
  tw.stepSeconds(5);  // the game over panel, the character still hidden
  EXPECT_EQ(deaths, 1);
}

TEST_F(DeathWatchTest, AnObstacleKillsToo) {
  startEndlessRun(false);
  tw.step(2);
  auto blocks = world().templates().load("obstacle_blocks");
  ASSERT_TRUE(blocks) << "an obstacle template";
  // Its first block (1.6 left of the obstacle's origin) right on the character.
  world().spawn(*blocks, player()->object().position() + engine::Vec3{1.6f, 0, 0});
  ASSERT_GE(secondsUntil([this] { return deaths > 0; }, 1), 0) << "no death told";
  EXPECT_FALSE(player()->object().isActiveInTree());
  EXPECT_EQ(deaths, 1);
}

TEST_F(DeathWatchTest, AContinueThenASecondDeathIsTwo) {
  startEndlessRun();
  die();
  ASSERT_GE(secondsUntil([this] { return shown("Canvas/ContinuePanel"); }), 0);
  press("WatchVideoButton");
  playRewarded(true);
  ASSERT_GE(secondsUntil([this] { return player() && player()->object().isActiveInTree(); }), 0) << "no continue";
  tw.step(3);
  EXPECT_EQ(deaths, 1) << "the character back in play is no death";
  die();
  tw.step();
  EXPECT_EQ(deaths, 2);
}

TEST_F(DeathWatchTest, AWonLevelAndAReplayAreNoDeaths) {
  startLevelRun(false);
  crossFinishLine();
  tw.stepSeconds(3);
  EXPECT_EQ(deaths, 0) << "crossing the finish line hides the character too";
  startEndlessRun(false);  // a scene load removes the character of the last one
  tw.step(3);
  EXPECT_EQ(deaths, 0);
}

}  // namespace
}  // namespace screens_test
