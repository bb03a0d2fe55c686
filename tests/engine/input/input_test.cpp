/*
 * Queues touch and key events into an Input, steps it frame by frame and checks what a game would
 * read in each frame. Queued events show only after beginFrame, which holds back a release or a
 * new press of the same finger or key when taking it at once would hide a phase. Ended and
 * cancelled touches stay listed for one frame and then drop out. A quit request is the exception:
 * it shows as soon as it is queued.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace {

using engine::InputEvent;
using engine::TouchPhase;
using engine::Vec2;

// GoogleTest builds a new fixture for each test, so no touch, held key or waiting event carries
// over from one test to the next.
class InputTest : public ::testing::Test {
 protected:
  engine::Input in;
  double now = 0;  // the real time each frame is given

  // The clock moves before the call, so the first frame is given 1/30 and not 0.
  void frame() { in.beginFrame(now += 1.0 / 30); }
  // The touch with this finger id this frame, or null.
  const engine::Touch* touch(int id) const {
    // Searches by id, because a touch's index shifts when an older touch leaves the list.
    for (const auto& t : in.touches())
      if (t.id == id) return &t;
    return nullptr;
  }
  // Queues a single press or release, where injectKey queues both; a test needs this to keep a key
  // held.
  void key(InputEvent::Kind kind, const std::string& name) {
    InputEvent e;
    e.kind = kind;
    e.key = name;
    in.queue(e);
  }
};

TEST_F(InputTest, QuickTapIsDownInOneFrameAndUpInTheNext) {
  // The tap queues its down and its up together. The up has to wait a frame, or a game that reads
  // input once a frame would never see the tap.
  in.injectTap({30, 40}, 3);
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Down);
  EXPECT_EQ(in.touch(0).id, 3);
  EXPECT_EQ(in.touch(0).position, Vec2(30, 40));
  EXPECT_TRUE(in.anyTouchDown());
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Up);
  EXPECT_FALSE(in.anyTouchDown());
  frame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, HeldTouchGoesThroughEveryPhase) {
  in.injectTouchDown(0, {1, 1});
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Down);
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Held);
  // Moves that arrive for the same frame merge into one Moved touch, and the last position, (7,
  // 8), wins.
  in.injectTouchMove(0, {5, 6});
  in.injectTouchMove(0, {7, 8});
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.touch(0).position, Vec2(7, 8));
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Held);
  in.injectTouchUp(0, {9, 9});
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Up);
  EXPECT_EQ(in.touch(0).position, Vec2(9, 9));
  frame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, TouchThatMovesBeforeItsFirstFrameBeginsWhereItWentDown) {
  // The moves wait behind the down, so the Down frame still reports (10, 10), where the finger
  // landed. They then merge, and the next frame jumps straight to (30, 30).
  in.injectTouchDown(0, {10, 10});
  in.injectTouchMove(0, {20, 20});
  in.injectTouchMove(0, {30, 30});
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Down);
  EXPECT_EQ(in.touch(0).position, Vec2(10, 10));
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.touch(0).position, Vec2(30, 30));
}

TEST_F(InputTest, TwoQuickTapsOfOneFingerBetweenTwoFramesAreBothSeen) {
  in.injectTap({1, 1});
  in.injectTap({2, 2});
  // Both taps use the same finger, so the second down must wait until the first up has had its
  // frame: four events take four frames.
  const TouchPhase expected[] = {TouchPhase::Down, TouchPhase::Up, TouchPhase::Down,
                                 TouchPhase::Up};
  const Vec2 where[] = {{1, 1}, {1, 1}, {2, 2}, {2, 2}};
  for (int f = 0; f < 4; ++f) {
    frame();
    ASSERT_EQ(in.touchCount(), 1) << "frame " << f;
    EXPECT_EQ(in.touch(0).phase, expected[f]) << "frame " << f;
    EXPECT_EQ(in.touch(0).position, where[f]) << "frame " << f;
  }
  frame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, FirstTouchStaysTheOldestFinger) {
  in.injectTouchDown(5, {1, 1});
  frame();
  in.injectTouchDown(2, {2, 2});
  frame();
  ASSERT_EQ(in.touchCount(), 2);
  // The order is by when a finger went down, not by id, so finger 5 stays ahead of finger 2.
  EXPECT_EQ(in.touch(0).id, 5);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Held);
  EXPECT_EQ(in.touch(1).id, 2);
  EXPECT_EQ(in.touch(1).phase, TouchPhase::Down);

  in.injectTouchUp(5, {1, 1});
  frame();
  // A lifted finger keeps its index during its Up frame; finger 2 moves to index 0 only in the
  // frame after.
  EXPECT_EQ(in.touch(0).id, 5);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Up);
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0).id, 2);

  in.injectTouchDown(5, {3, 3});  // the same finger again is now the newest touch
  frame();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.touch(0).id, 2);
  EXPECT_EQ(in.touch(1).id, 5);
  EXPECT_EQ(in.touch(1).phase, TouchPhase::Down);
}

TEST_F(InputTest, EventsQueuedDuringAFrameWaitForTheNextFrame) {
  frame();
  in.injectTap({4, 4});
  in.injectKey("A");
  // The queue leaves the current state alone, so every read within one frame gives the same
  // answer.
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_FALSE(in.keyPressed("A"));
  frame();
  EXPECT_EQ(in.touchCount(), 1);
  EXPECT_TRUE(in.keyPressed("A"));
}

TEST_F(InputTest, FromKeyIsCarriedThroughEveryPhase) {
  in.injectTouchDown(1, {0, 0}, /*fromKey=*/true);
  in.injectTouchDown(2, {0, 0});
  for (int f = 0; f < 3; ++f) {
    // Neither the move nor the up passes fromKey, so the flag has to be remembered from the down.
    // Finger 2 stays down without it, to show that the flag belongs to one touch.
    if (f == 1) in.injectTouchMove(1, {3, 3});
    if (f == 2) in.injectTouchUp(1, {3, 3});
    frame();
    ASSERT_NE(touch(1), nullptr);
    EXPECT_TRUE(touch(1)->fromKey) << "frame " << f;
    EXPECT_FALSE(touch(2)->fromKey) << "frame " << f;
  }
  EXPECT_EQ(touch(1)->phase, TouchPhase::Up);
}

TEST_F(InputTest, InjectedKeyIsDownOneFrameAndUpTheNext) {
  in.injectKey("Space");
  frame();
  EXPECT_TRUE(in.keyPressed("Space"));
  EXPECT_TRUE(in.keyHeld("space"));  // names compare without regard to case
  EXPECT_FALSE(in.keyReleased("Space"));
  EXPECT_FALSE(in.keyPressed("Delete"));
  frame();
  EXPECT_FALSE(in.keyPressed("Space"));
  EXPECT_FALSE(in.keyHeld("Space"));
  EXPECT_TRUE(in.keyReleased("SPACE"));
  frame();
  EXPECT_FALSE(in.keyReleased("Space"));
}

TEST_F(InputTest, HeldKeyIsPressedOnceDespiteAutoRepeat) {
  key(InputEvent::Kind::KeyDown, "Left");
  frame();
  EXPECT_TRUE(in.keyPressed("Left"));
  key(InputEvent::Kind::KeyDown, "Left");  // auto-repeat
  // The key is already held, so a further down is no new press; only a release in between makes
  // the next down count again.
  frame();
  EXPECT_FALSE(in.keyPressed("Left"));
  EXPECT_TRUE(in.keyHeld("Left"));
  frame();
  EXPECT_TRUE(in.keyHeld("Left"));
  key(InputEvent::Kind::KeyUp, "Left");
  frame();
  EXPECT_TRUE(in.keyReleased("Left"));
  EXPECT_FALSE(in.keyHeld("Left"));
}

TEST_F(InputTest, KeyPressedTwiceBetweenFramesGivesTwoPresses) {
  in.injectKey("Y");
  in.injectKey("Y");
  int presses = 0;
  // Two presses and two releases are waiting; five frames leave room even if each takes a frame of
  // its own.
  for (int f = 0; f < 5; ++f) {
    frame();
    presses += in.keyPressed("Y") ? 1 : 0;
  }
  EXPECT_EQ(presses, 2);
  EXPECT_FALSE(in.keyHeld("Y"));
}

TEST_F(InputTest, CancelledTouchesAreReportedOnceAndTheirReleaseIsIgnored) {
  in.injectTouchDown(0, {1, 1});
  frame();
  in.injectTouchDown(1, {2, 2});
  in.injectTouchUp(1, {2, 2});  // waits: this tap is canceled before it can end
  // Finger 0 has already been seen as Down, while finger 1 is only queued. Both must report
  // Cancelled in the next frame, and finger 1 never shows a Down or an Up.
  in.cancelAllTouches();
  frame();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Cancelled);
  EXPECT_EQ(in.touch(1).phase, TouchPhase::Cancelled);
  // The finger may still be on the screen after the cancel, so its late move and release can
  // arrive. They find no touch to act on and must not start one.
  in.injectTouchMove(0, {5, 5});
  in.injectTouchUp(0, {5, 5});
  frame();
  EXPECT_EQ(in.touchCount(), 0);
  // Id 1 belonged to a cancelled tap; a new down with it must start a normal touch, with nothing
  // left over to swallow it.
  in.injectTap({7, 7}, 1);
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Down);
}

TEST_F(InputTest, MissingTouchIndexReadsAsNoTouch) {
  // An index outside the list, here on an empty one, gives a touch with id -1, so callers can read
  // touch(0) without checking the count.
  EXPECT_EQ(in.touch(0).id, -1);
  EXPECT_EQ(in.touch(-1).id, -1);
}

TEST_F(InputTest, QuitIsRequestedAtOnce) {
  InputEvent quit;
  quit.kind = InputEvent::Kind::Quit;
  in.queue(quit);
  // No frame has begun here, so the request did not wait for beginFrame.
  EXPECT_TRUE(in.quitRequested());
}

}  // namespace
