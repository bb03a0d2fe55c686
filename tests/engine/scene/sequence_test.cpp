// Timed sequences against frames, the time scale and their owner's lifecycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/clock.h"
#include "tests/support/test_world.h"

using engine::Sequence;
using testing_support::TestWorld;

namespace {

struct Runner : engine::Script {
  int steps = 0;
  uint64_t resumedAtFrame = 0;
  Sequence waitFrames() {
    ++steps;
    co_await engine::nextFrame();
    ++steps;
    resumedAtFrame = world().clock().frameCount();
    co_await engine::nextFrame();
    ++steps;
  }
  Sequence waitScaled(float s) {
    co_await engine::seconds(s);
    ++steps;
  }
  Sequence waitReal(float s) {
    co_await engine::realtime(s);
    ++steps;
  }
  Sequence waitEndOfFrame() {
    co_await engine::endOfFrame();
    ++steps;
  }
};

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.clock().setTargetFrameRate(10);  // 0.1 s frames keep the arithmetic readable
    runner = tw.world().createObject("r")->add<Runner>();
  }
  TestWorld tw;
  Runner* runner = nullptr;
};

TEST_F(SequenceTest, FirstStepRunsAtOnceThenOneStepPerFrame) {
  tw.step();
  runner->startSequence(runner->waitFrames());
  EXPECT_EQ(runner->steps, 1);
  tw.step();
  EXPECT_EQ(runner->steps, 2);
  tw.step();
  EXPECT_EQ(runner->steps, 3);
}

TEST_F(SequenceTest, ZeroSecondWaitStillWaitsForTheNextFrame) {
  runner->startSequence(runner->waitScaled(0));
  EXPECT_EQ(runner->steps, 0);
  tw.step();
  EXPECT_EQ(runner->steps, 1);
}

TEST_F(SequenceTest, ScaledWaitsStopAtTimeScaleZeroRealWaitsGoOn) {
  Runner* other = tw.world().createObject("o")->add<Runner>();
  runner->startSequence(runner->waitScaled(0.5f));
  other->startSequence(other->waitReal(0.5f));
  tw.clock().setTimeScale(0);
  tw.step(10);
  EXPECT_EQ(runner->steps, 0);
  EXPECT_EQ(other->steps, 1);
  tw.clock().setTimeScale(1);
  tw.step(6);
  EXPECT_EQ(runner->steps, 1);
}

TEST_F(SequenceTest, EndOfFrameResumesInTheSameFrame) {
  runner->startSequence(runner->waitEndOfFrame());
  tw.step();
  EXPECT_EQ(runner->steps, 1);
}

TEST_F(SequenceTest, DeactivationEndsSequencesButDisablingAComponentDoesNot) {
  auto handle = runner->startSequence(runner->waitFrames());
  runner->setEnabled(false);
  tw.step();
  EXPECT_EQ(runner->steps, 2);
  runner->object().setActive(false);
  EXPECT_FALSE(handle.running());
  runner->object().setActive(true);
  tw.step(3);
  EXPECT_EQ(runner->steps, 2);  // reactivation does not bring it back
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectDoesNothing) {
  runner->object().setActive(false);
  auto handle = runner->startSequence(runner->waitFrames());
  EXPECT_FALSE(handle.running());
  EXPECT_EQ(runner->steps, 0);
}

TEST_F(SequenceTest, HandleStopsOneSequenceAndOutlivesIt) {
  auto a = runner->startSequence(runner->waitFrames());
  auto b = runner->startSequence(runner->waitScaled(0.05f));
  a.stop();
  tw.step(3);
  EXPECT_EQ(runner->steps, 2);  // a's first step and b's only step
  EXPECT_FALSE(b.running());
  b.stop();  // harmless after the end
}

TEST_F(SequenceTest, OwnerCanBeAnotherObject) {
  engine::SceneObject* bubble = tw.world().createObject("bubble");
  auto h = engine::Script::startSequenceOn(*bubble, runner->waitFrames());
  bubble->setActive(false);
  EXPECT_FALSE(h.running());
  tw.step(2);
  EXPECT_EQ(runner->steps, 1);
}

TEST_F(SequenceTest, DestroyedOwnerEndsItsSequences) {
  auto h = runner->startSequence(runner->waitReal(1));
  tw.world().destroy(&runner->object());
  tw.step();
  EXPECT_FALSE(h.running());
}

}  // namespace

namespace {

TEST(SequenceTimingTest, AWaitOfWholeFramesResumesOnTheFrameItEnds) {
  TestWorld tw;
  tw.clock().setTargetFrameRate(30);
  auto* r = tw.world().createObject("r")->add<Runner>();
  tw.step();
  const uint64_t startFrame = tw.clock().frameCount();
  r->startSequence(r->waitReal(0.2f));
  while (r->steps == 0) tw.step();
  EXPECT_EQ(tw.clock().frameCount() - startFrame, 6u);  // 0.2 s at 30 frames per second
}

}  // namespace

namespace {

// Writes down, frame by frame, its frame calls and the waits it started as they resume.
struct FrameOrder : engine::Script {
  std::vector<std::string>* log = nullptr;
  uint64_t first = 0;  // the frame the first waits start in
  std::string at(const char* what) const {
    return std::string(what) + "@" + std::to_string(world().clock().frameCount() - first + 1);
  }
  Sequence timed() {
    co_await engine::realtime(0.2f);
    log->push_back(at("timed"));
  }
  Sequence next() {
    co_await engine::nextFrame();
    log->push_back(at("next"));
  }
  Sequence endOfFrame() {
    co_await engine::endOfFrame();
    log->push_back(at("endOfFrame"));
  }
  void onFrame() override {
    if (first == 0) first = world().clock().frameCount();
    log->push_back(at("frame"));
    const uint64_t n = world().clock().frameCount() - first + 1;
    if (n == 1) {
      startSequence(timed());  // 0.2 s at 10 frames per second: resumes in frame 3
      startSequence(endOfFrame());
      startSequence(next());
    } else if (n == 3) {
      startSequence(endOfFrame());
      world().loadScene("Empty");  // replaces this object's scene once the frame is over
    }
  }
  void onLateFrame() override { log->push_back(at("late")); }
  void onDestroy() override { log->push_back(at("destroyed")); }
};

// Within a frame: the scripts' frame calls, then the waits for time or a frame, then the late
// frame calls, then the end-of-frame waits (of this very frame), and only then a scene load
// asked for during the frame.
TEST(SequenceOrderTest, ScriptsThenTimedWaitsThenLateThenEndOfFrameThenTheSceneLoad) {
  TestWorld tw;
  tw.clock().setTargetFrameRate(10);
  std::vector<std::string> log;
  tw.world().createObject("order")->add<FrameOrder>()->log = &log;
  engine::assets::setRoot(std::string(UPDRAFT_SOURCE_ASSETS) + "/../tests/assets");
  tw.step(4);
  engine::assets::setRoot(UPDRAFT_SOURCE_ASSETS);
  EXPECT_EQ(tw.world().activeSceneName(), "Empty");
  EXPECT_EQ(log, (std::vector<std::string>{"frame@1", "late@1", "endOfFrame@1",           //
                                           "frame@2", "next@2", "late@2",                 //
                                           "frame@3", "timed@3", "late@3", "endOfFrame@3",  //
                                           "destroyed@3"}));
}

}  // namespace
