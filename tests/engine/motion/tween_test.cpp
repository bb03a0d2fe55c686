#include "engine/motion/tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/motion/easing.h"

namespace engine {
namespace {

// ---- Easing ---------------------------------------------------------------------------------

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndParsesByName) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease ease = static_cast<Ease>(i);
    const std::string name = easeName(ease);
    SCOPED_TRACE(name);
    EXPECT_EQ(evaluate(ease, 0.0f), 0.0f);
    EXPECT_EQ(evaluate(ease, 1.0f), 1.0f);
    EXPECT_EQ(evaluate(ease, -0.5f), 0.0f);
    EXPECT_EQ(evaluate(ease, 1.5f), 1.0f);
    // Every in-out curve is point-symmetric about the middle.
    if (name.rfind("InOut", 0) == 0) {
      EXPECT_NEAR(evaluate(ease, 0.5f), 0.5f, 1e-4f);
    }
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(parseEase(name, parsed));
    EXPECT_EQ(parsed, ease);
  }
}

TEST(Easing, CurvesHaveTheirShape) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},     {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutSine, 0.5f, 0.70711f},  {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutCirc, 0.5f, 0.86603f},  {Ease::OutBounce, 1 / 2.75f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(easeName(c.ease));
    EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-4f);
  }
  EXPECT_LT(evaluate(Ease::InBack, 0.2f), 0.0f);     // pulls back before leaving
  EXPECT_GT(evaluate(Ease::OutBack, 0.7f), 1.0f);    // overshoots before settling
  EXPECT_GT(evaluate(Ease::OutElastic, 0.1f), 1.0f);
}

TEST(Easing, UnknownNamesAreRejectedAndLeaveTheValue) {
  for (const char* bad : {"", "outback", "OutBack ", "Quad", "InOutBounces"}) {
    Ease e = Ease::InSine;
    EXPECT_FALSE(parseEase(bad, e)) << bad;
    EXPECT_EQ(e, Ease::InSine);
  }
}

// ---- Tweens ---------------------------------------------------------------------------------

// A value animated through getter and setter, counting the sets so a test can tell whether
// the target was touched at all.
struct Probe {
  float value = 0;
  int sets = 0;
  Tween::FloatGetter get() {
    return [this] { return value; };
  }
  Tween::FloatSetter set() {
    return [this](float v) {
      value = v;
      ++sets;
    };
  }
  Tween to(float target, float duration) { return Tween::floatTo(get(), set(), target, duration).ease(Ease::Linear); }
};

class TweenTest : public ::testing::Test {
 protected:
  TweenManager manager;
  Probe x, y;
  int completions = 0;
  std::function<void()> countCompletion() {
    return [this] { ++completions; };
  }
};

TEST_F(TweenTest, DurationZeroSetsTheValueAtOnceAndCompletes) {
  auto seq = manager.to({}, x.get(), x.set(), 7.0f, 0.0f).onComplete(countCompletion());
  manager.update(0.0f);
  EXPECT_EQ(x.value, 7.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(seq.isActive());
  EXPECT_EQ(manager.activeCount(), 0u);
}

TEST_F(TweenTest, LinearTweenIsHalfwayAtHalfTimeAndLandsExactly) {
  x.value = 2.0f;
  manager.to({}, x.get(), x.set(), 12.0f, 1.0f).ease(Ease::Linear);
  manager.update(0.5f);
  EXPECT_FLOAT_EQ(x.value, 7.0f);
  manager.update(0.7f);
  EXPECT_EQ(x.value, 12.0f);
  EXPECT_EQ(manager.activeCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  manager.to({}, x.get(), x.set(), 10.0f, 1.0f);
  manager.update(0.5f);
  EXPECT_FLOAT_EQ(x.value, 7.5f);
}

TEST_F(TweenTest, Vec3TweenMovesEveryComponent) {
  Vec3 pos{1, 2, 3};
  manager.to({}, [&] { return pos; }, [&](Vec3 v) { pos = v; }, Vec3{3, -2, 3}, 2.0f).ease(Ease::Linear);
  manager.update(1.0f);
  EXPECT_EQ(pos, (Vec3{2, 0, 3}));
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenPlayingBegins) {
  manager.to({}, x.get(), x.set(), 10.0f, 1.0f).ease(Ease::Linear).delay(0.5f);
  manager.update(0.25f);
  EXPECT_EQ(x.sets, 0);
  x.value = 4.0f;  // moved by someone else during the delay
  manager.update(0.25f);
  manager.update(0.5f);
  EXPECT_FLOAT_EQ(x.value, 7.0f);  // from 4, not from 0
}

TEST_F(TweenTest, SequencePlaysItemsOneAfterAnotherCarryingLeftoverTime) {
  std::vector<std::string> order;
  manager.sequence()
      .append(x.to(10.0f, 1.0f))
      .appendCallback([&] { order.push_back("between"); })
      .appendWait(0.5f)
      .append(y.to(10.0f, 1.0f))
      .onComplete([&] { order.push_back("done"); });
  manager.update(0.5f);
  EXPECT_FLOAT_EQ(x.value, 5.0f);
  EXPECT_EQ(y.sets, 0);
  EXPECT_TRUE(order.empty());
  manager.update(1.0f);  // x ends, the callback runs, the wait ends: y has not moved yet
  EXPECT_EQ(x.value, 10.0f);
  EXPECT_EQ(order, std::vector<std::string>{"between"});
  EXPECT_FLOAT_EQ(y.value, 0.0f);
  manager.update(0.75f);
  EXPECT_FLOAT_EQ(y.value, 7.5f);
  manager.update(0.25f);
  EXPECT_EQ(y.value, 10.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"between", "done"}));
}

TEST_F(TweenTest, CompletionRunsOnceAfterTheLastLoopAndNeverWhenKilled) {
  manager.play(x.to(1.0f, 0.5f)).loops(3).onComplete(countCompletion());
  auto killed = manager.play(y.to(1.0f, 0.5f)).onComplete(countCompletion());
  manager.update(0.25f);
  killed.kill();
  const int ySets = y.sets;
  for (int i = 0; i < 20; ++i) manager.update(0.1f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(y.sets, ySets);
  EXPECT_FALSE(killed.isActive());
  killed.kill();  // a handle to an ended sequence is harmless
  EXPECT_EQ(manager.activeCount(), 0u);
}

TEST_F(TweenTest, EveryLoopRestartsFromTheValuesCapturedInTheFirstLoop) {
  auto seq = manager.sequence().append(x.to(10.0f, 1.0f)).append(x.to(20.0f, 1.0f)).loops(-1);
  seq.onComplete(countCompletion());
  manager.update(1.0f);  // first item done; the second captures 10
  x.value = 100.0f;
  manager.update(0.5f);
  EXPECT_FLOAT_EQ(x.value, 15.0f);
  manager.update(0.5f);
  EXPECT_EQ(x.value, 20.0f);
  for (int loop = 0; loop < 3; ++loop) {
    x.value = -50.0f;  // wherever the value is now, the loop starts again from 0
    manager.update(0.25f);
    EXPECT_FLOAT_EQ(x.value, 2.5f);
    manager.update(1.25f);
    EXPECT_FLOAT_EQ(x.value, 15.0f);
    manager.update(0.5f);
  }
  EXPECT_TRUE(seq.isActive());
  EXPECT_EQ(completions, 0);
}

// An ease set on a sequence shapes the sequence's own time, end to end (per loop): the items
// play at the shaped time, each by its own curve if it has one. Out there and back over 1 s
// each, eased in and out as a whole: slow away from the start, fastest at the turn.
TEST_F(TweenTest, AnEaseOnASequenceShapesTheSequencesOwnTimeEndToEnd) {
  struct Case {
    const char* name;
    bool ownCurveOnTheFirst;  // the first tween eases OutQuad itself
    float at[4];              // x at 0.5, 1, 1.5 and 2 s
  };
  // InOutSine of 1/4 and 3/4 of the sequence: 0.29289 and 1.70711 s of its 2 s.
  const Case cases[] = {
      {"linear items", false, {2.9289f, 10, 2.9289f, 0}},
      {"the first with a curve of its own", true, {5.0f, 10, 2.9289f, 0}},  // OutQuad(0.29289) = 0.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x.value = 0;
    Tween out = Tween::floatTo(x.get(), x.set(), 10.0f, 1.0f);
    if (c.ownCurveOnTheFirst) out.ease(Ease::OutQuad);
    auto seq = manager.sequence().append(out).append(Tween::floatTo(x.get(), x.set(), 0.0f, 1.0f));
    seq.ease(Ease::InOutSine).loops(2);
    for (int loop = 0; loop < 2; ++loop)
      for (float expected : c.at) {
        manager.update(0.5f);
        EXPECT_NEAR(x.value, expected, 1e-3f) << "loop " << loop;
      }
    EXPECT_FALSE(seq.isActive());
  }

  // One item: the sequence's curve is that item's, overshoot included.
  manager.sequence().append(Tween::floatTo(x.get(), x.set(), 10.0f, 1.0f)).ease(Ease::OutBack);
  manager.update(0.7f);
  EXPECT_NEAR(x.value, 10 * evaluate(Ease::OutBack, 0.7f), 1e-4f);
  EXPECT_GT(x.value, 10);
}

// A curve that swings back (the elastic one dips to 0.875 of the way at 0.3 of the time) takes
// the shaped time back over an item already passed: the later item's target is put back where
// that item found it, and moves again when the time comes forward.
TEST_F(TweenTest, ASequenceCurveThatSwingsBackReplaysTheItemsItCrossesBackOver) {
  manager.sequence()
      .append(x.to(9.0f, 0.9f))
      .append(y.to(10.0f, 0.1f))
      .ease(Ease::OutElastic);
  manager.update(0.15f);  // shaped time past the end: x done, y over its end
  EXPECT_EQ(x.value, 9.0f);
  EXPECT_GT(y.value, 10.0f);
  manager.update(0.15f);  // 0.3 s: shaped time 0.875 s, inside x's tween again
  EXPECT_NEAR(x.value, 8.75f, 1e-3f);
  EXPECT_EQ(y.value, 0.0f) << "y is back where its tween found it";
  manager.update(0.7f);
  EXPECT_EQ(x.value, 9.0f);
  EXPECT_EQ(y.value, 10.0f);
  EXPECT_EQ(manager.activeCount(), 0u);
}

TEST_F(TweenTest, ZeroLengthEndlessLoopRunsOncePerUpdateInsteadOfSpinning) {
  int calls = 0;
  manager.sequence().appendCallback([&] { ++calls; }).append(x.to(1.0f, 0.0f)).loops(-1);
  manager.update(0.1f);
  manager.update(0.1f);
  EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, AngleTweenTakesTheShortestWayRound) {
  struct Case {
    float from, target, travel;
  };
  const Case cases[] = {
      {0, 360, 0}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180}, {90, -630, 0}, {-170, 170, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.target));
    TweenManager m;
    Probe angle;
    angle.value = c.from;
    m.angleTo({}, angle.get(), angle.set(), c.target, 1.0f).ease(Ease::Linear);
    m.update(0.5f);
    EXPECT_NEAR(angle.value, c.from + c.travel / 2, 1e-4f);
    m.update(0.5f);
    EXPECT_NEAR(angle.value, c.from + c.travel, 1e-4f);
  }
}

TEST_F(TweenTest, ExpiredTokenKillsTheSequenceAndTheTargetIsNeverTouchedAgain) {
  auto life = std::make_shared<int>(0);
  auto objectLife = std::make_shared<int>(0);
  auto watched = manager.to(life, x.get(), x.set(), 10.0f, 1.0f).onComplete(countCompletion());
  auto itemWatched = manager.sequence().append(y.to(10.0f, 1.0f).watch(objectLife)).onComplete(countCompletion());
  manager.update(0.5f);
  ASSERT_GT(x.sets, 0);
  ASSERT_GT(y.sets, 0);
  const int xSets = x.sets, ySets = y.sets;
  life.reset();
  objectLife.reset();
  manager.update(0.5f);
  manager.update(0.5f);
  EXPECT_EQ(x.sets, xSets);
  EXPECT_EQ(y.sets, ySets);
  EXPECT_FALSE(watched.isActive());
  EXPECT_FALSE(itemWatched.isActive());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(manager.activeCount(), 0u);
}

TEST_F(TweenTest, TokenAlreadyExpiredAtCreationNeverTouchesTheTarget) {
  std::weak_ptr<const void> gone = std::make_shared<int>(0);
  manager.to(gone, x.get(), x.set(), 10.0f, 0.0f).onComplete(countCompletion());
  manager.update(0.1f);
  EXPECT_EQ(x.sets, 0);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillingAndCreatingFromInsideCallbacksAndSettersIsSafe) {
  TweenSequence self, other, created;
  self = manager.sequence()
             .append(x.to(1.0f, 0.5f))
             .appendCallback([&] {
               self.kill();
               other.kill();
               created = manager.to({}, y.get(), y.set(), 5.0f, 0.0f);
             })
             .append(x.to(9.0f, 0.5f));
  other = manager.to({}, y.get(), y.set(), 3.0f, 5.0f);
  manager.update(0.6f);
  EXPECT_EQ(x.value, 1.0f);  // the item after the killing callback never ran
  EXPECT_FALSE(self.isActive());
  EXPECT_TRUE(created.isActive());
  EXPECT_EQ(y.sets, 0);  // created during the pass: starts at the next update
  manager.update(0.0f);
  EXPECT_EQ(y.value, 5.0f);
  EXPECT_EQ(manager.activeCount(), 0u);
}

TEST_F(TweenTest, KillAllFromASetterStopsEverySequence) {
  manager.play(Tween::floatTo(x.get(), [&](float) { manager.killAll(); }, 3.0f, 1.0f));
  manager.to({}, y.get(), y.set(), 3.0f, 1.0f);
  manager.update(0.1f);
  manager.update(0.1f);
  EXPECT_EQ(y.sets, 0);  // killed before its turn in the same pass
  EXPECT_EQ(manager.activeCount(), 0u);
}

TEST_F(TweenTest, ZeroTimeStepMovesNothing) {
  manager.to({}, x.get(), x.set(), 10.0f, 1.0f).delay(0.2f);
  manager.to({}, y.get(), y.set(), 10.0f, 1.0f);
  manager.update(0.0f);
  const int ySets = y.sets;
  y.value = 3.0f;  // a paused tween does not pull its target back either
  for (int i = 0; i < 10; ++i) manager.update(0.0f);
  EXPECT_EQ(x.sets, 0);
  EXPECT_EQ(y.sets, ySets);
  EXPECT_EQ(y.value, 3.0f);
  EXPECT_EQ(manager.activeCount(), 2u);
}

TEST_F(TweenTest, KillTweensOfStopsOnlyTheSequencesWatchingThatToken) {
  auto a = std::make_shared<int>(0), b = std::make_shared<int>(0);
  auto onA = manager.to(a, x.get(), x.set(), 1.0f, 1.0f);
  auto itemOnA = manager.sequence(b).append(y.to(1.0f, 1.0f).watch(a));
  auto onB = manager.to(b, y.get(), y.set(), 1.0f, 1.0f);
  EXPECT_EQ(manager.killFor(a), 2u);
  EXPECT_FALSE(onA.isActive());
  EXPECT_FALSE(itemOnA.isActive());
  EXPECT_TRUE(onB.isActive());
}

TEST_F(TweenTest, EmptyHandleIsHarmless) {
  TweenSequence none;
  none.append(x.to(1.0f, 1.0f)).delay(1.0f).loops(-1).onComplete(countCompletion()).kill();
  EXPECT_FALSE(none.isActive());
}

}  // namespace
}  // namespace engine
