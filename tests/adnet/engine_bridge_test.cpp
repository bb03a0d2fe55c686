/*
 * Checks that an overlay installed into the engine takes input ahead of the game and draws on top
 * of it. Each test puts a card or banner up by hand, queues raw events on the test platform and
 * steps the world, then reads the game's input, the handler counters or the last draw list. The
 * network given to setNetwork decides whose overlay the installed hooks use, which is why clearing
 * it in the last test gives the game its touches back.
 */
#include "adnet/engine_bridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "adnet/ad_network.h"
#include "adnet/ad_overlay.h"
#include "engine/input/input.h"
#include "engine/core/clock.h"
#include "tests/support/test_world.h"

namespace adnet {
namespace {

using engine::InputEvent;
using engine::Vec2;

// A network that only has an overlay: the tests put cards up on it by hand.
class OverlayOnlyNetwork final : public AdNetwork {
 public:
  // Drops the callback without running it, and the factories below return null, so a test must
  // neither wait for startup nor ask this network for an advert.
  void initialize(const std::string&, StartupCallback) override {}
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string&) override { return nullptr; }
  std::unique_ptr<RewardedAd> createRewarded(const std::string&) override { return nullptr; }
  std::unique_ptr<BannerView> createBanner(const std::string&, AdSize, AdPosition) override {
    return nullptr;
  }
  AdOverlay* overlay() override { return &m_overlay; }

 private:
  AdOverlay m_overlay;
};

const HouseAdCard kCard{"Try the new skins!", "Find them in the skin shop.", "See the skins", "*"};

class EngineBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setNetwork(net);
    installOverlay(world.engine());
  }

  AdOverlay& overlay() { return *net->overlay(); }
  Vec2 screen() { return world.platform().screenSize(); }
  // Centre of the close button for the current screen: a rect at x 500 with width 40 gives 520.
  Vec2 closeControl() {
    const engine::Rect r = overlay().closeButtonRect(screen());
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  Vec2 middle() { return {screen().x / 2, screen().y / 2}; }

  // Raw events from the backend, as a real mouse or finger makes them: they pass the filters.
  void push(InputEvent::Kind kind, Vec2 at = {}, int touchId = 0, std::string key = {}) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.touchId = touchId;
    e.key = std::move(key);
    world.platform().pushEvent(e);
  }
  // Both halves carry the same touchId, so the release belongs to its press. They are only queued
  // here; gameSawATouch() steps the frames that consume them.
  void tap(Vec2 at, int touchId = 0) {
    push(InputEvent::Kind::TouchDown, at, touchId);
    push(InputEvent::Kind::TouchUp, at, touchId);
  }
  // Steps two frames (a tap's press, then its release) and says whether the game saw a touch.
  bool gameSawATouch() {
    // Checked after each frame and kept, since a touch seen in the first frame may be gone by the
    // second.
    bool seen = false;
    for (int i = 0; i < 2; ++i) {
      world.step();
      seen = seen || world.input().touchCount() > 0;
    }
    return seen;
  }

  CardHandlers countingHandlers() {
    CardHandlers h;
    h.opened = [this] { ++opened; };
    h.rewardEarned = [this] { ++earned; };
    h.closed = [this] { ++closed; };
    return h;
  }

  testing_support::TestWorld world;
  std::shared_ptr<OverlayOnlyNetwork> net = std::make_shared<OverlayOnlyNetwork>();
  int opened = 0, earned = 0, closed = 0;
};

TEST_F(EngineBridgeTest, ShownCardTakesEveryTouchAndKeyAndClosesOnlyByItsCloseControl) {
  ASSERT_TRUE(overlay().showInterstitial(kCard, countingHandlers()));
  world.step();

  tap(middle());
  EXPECT_FALSE(gameSawATouch()) << "a press under the card never reaches the game or its UI";
  // Press and release are checked in separate frames, so neither edge may leak. A key held before
  // the card appears differs: the next test expects its release to get through.
  push(InputEvent::Kind::KeyDown, {}, 0, "Space");
  world.step();
  EXPECT_FALSE(world.input().keyPressed("Space"));
  push(InputEvent::Kind::KeyUp, {}, 0, "Space");
  world.step();
  EXPECT_FALSE(world.input().keyReleased("Space"));
  EXPECT_TRUE(overlay().isShowing());

  tap(closeControl());
  EXPECT_FALSE(gameSawATouch()) << "the close press is the card's too";
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(overlay().isShowing());

  tap(middle());
  EXPECT_TRUE(gameSawATouch()) << "with the card gone the game has its input back";
}

TEST_F(EngineBridgeTest, TouchHeldWhenACardAppearsIsCancelledAndAHeldKeyIsReleased) {
  push(InputEvent::Kind::TouchDown, middle(), 3);
  push(InputEvent::Kind::KeyDown, {}, 0, "A");
  world.step();
  // The game must really hold both before the card goes up, or the cancel and release below would
  // prove nothing.
  ASSERT_EQ(world.input().touchCount(), 1);
  ASSERT_TRUE(world.input().keyHeld("A"));

  ASSERT_TRUE(overlay().showInterstitial(kCard, countingHandlers()));
  world.step();
  // The cancelled touch stays listed for this frame so that the game can see it end; one frame
  // later the count is 0.
  ASSERT_EQ(world.input().touchCount(), 1);
  EXPECT_EQ(world.input().touch(0).phase, engine::TouchPhase::Cancelled);

  push(InputEvent::Kind::TouchUp, middle(), 3);
  push(InputEvent::Kind::KeyUp, {}, 0, "A");
  world.step();
  EXPECT_EQ(world.input().touchCount(), 0);
  EXPECT_TRUE(world.input().keyReleased("A")) << "a key pressed before the card must not stay held";
}

TEST_F(EngineBridgeTest, RewardedCardCountsDownOnRealTimeWhileTheGameIsPaused) {
  ASSERT_TRUE(overlay().showRewarded(kCard, 5, countingHandlers()));
  // Stops scaled time only. The countdown of 5 has not run out after 4.9 seconds, and the further
  // 0.2 makes 5.1, which earns the reward exactly once.
  world.clock().setTimeScale(0);
  world.stepSeconds(4.9);
  EXPECT_EQ(earned, 0);
  EXPECT_GT(overlay().rewardSecondsLeft(), 0);
  world.stepSeconds(0.2);
  EXPECT_EQ(earned, 1);
  EXPECT_TRUE(overlay().rewardEarned());
}

TEST_F(EngineBridgeTest, BannerTakesOnlyThePressesOnItself) {
  overlay().showBanner(BannerSpec{});
  const engine::Rect r = overlay().bannerRect(screen());
  tap({r.x + r.w / 2, r.y + r.h / 2});
  EXPECT_FALSE(gameSawATouch());
  // Unlike a card, a banner leaves the rest of the screen to the game; this relies on the middle
  // lying outside bannerRect.
  tap(middle());
  EXPECT_TRUE(gameSawATouch());
}

TEST_F(EngineBridgeTest, CardIsDrawnLastOverEverythingElse) {
  world.platform().setDrawsFrames(true);
  ASSERT_TRUE(overlay().showRewarded(kCard, 5, countingHandlers()));
  world.step(3);
  engine::DrawList own;
  // Draws the card again into a separate list, to learn which commands the frame's list must end
  // with.
  overlay().draw(own, screen());
  const auto& drawn = world.platform().lastDrawList().commands;
  ASSERT_FALSE(own.commands.empty());
  ASSERT_GE(drawn.size(), own.commands.size());
  // With 40 commands in the frame and 6 of the card's own, the card starts at 34. The size check
  // above keeps this unsigned subtraction from wrapping.
  const size_t first = drawn.size() - own.commands.size();
  for (size_t i = 0; i < own.commands.size(); ++i)
    EXPECT_EQ(drawn[first + i].index(), own.commands[i].index()) << "command " << i;
  // The loop compares only the kinds of command; this checks that the card's first one is an image
  // as large as the screen.
  const auto* backdrop = std::get_if<engine::ImageDraw>(&drawn[first]);
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->dest.w, screen().x);
  EXPECT_EQ(backdrop->dest.h, screen().y);
}

TEST_F(EngineBridgeTest, WithoutANetworkTheHooksLetEverythingThrough) {
  ASSERT_TRUE(overlay().showInterstitial(kCard, countingHandlers()));
  // The card is still up, as the fixture's own pointer keeps the network alive; only the hooks'
  // way to it is gone.
  setNetwork(nullptr);
  tap(middle());
  EXPECT_TRUE(gameSawATouch());
}

}  // namespace
}  // namespace adnet
