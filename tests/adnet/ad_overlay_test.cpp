/*
 * Drives an AdOverlay by hand and checks what it reports, draws and does with touches. Time passes
 * only through update(seconds), touches are points written out or taken from the overlay's own
 * rectangles, and results are read from a Recorder's event list and the texts in a DrawList. A
 * card goes from a show call through update to a close, reported as opened, then reward if a
 * rewarded countdown ended, then closed.
 */
#include "adnet/ad_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace adnet {
namespace {

using engine::Vec2;

// The touch points written out in the tests, such as {270, 480} for the middle and {539, 959} for
// a corner, are worked out for this size and must change with it.
const Vec2 kScreen{540, 960};

Vec2 centreOf(engine::Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

std::vector<std::string> texts(const engine::DrawList& list) {
  std::vector<std::string> out;
  for (const auto& command : list.commands) {
    if (const auto* text = std::get_if<engine::TextDraw>(&command)) out.push_back(text->text);
  }
  return out;
}

// Compares whole strings: "Reward in 3" is not found in "Reward in 3 s".
bool drawsText(const AdOverlay& overlay, const std::string& wanted) {
  engine::DrawList list;
  overlay.draw(list, kScreen);
  for (const std::string& t : texts(list)) {
    if (t == wanted) return true;
  }
  return false;
}

// Records what a card reports, in order.
struct Recorder {
  std::vector<std::string> events;
  // The handlers hold this Recorder's address, so it must outlive the card they are given to and
  // must not be moved.
  CardHandlers handlers() {
    return {[this] { events.push_back("opened"); }, [this] { events.push_back("reward"); },
            [this] { events.push_back("closed"); }};
  }
};

HouseAdCard card() { return {"Try the new skins!", "Twelve characters", "See them", "*"}; }

class AdOverlayTest : public ::testing::Test {
 protected:
  // Needs a card up, as the overlay must take the touch. The rectangle and the touch use the same
  // screen size, or the point could miss the control.
  void pressClose() {
    EXPECT_TRUE(overlay.handleTouch(centreOf(overlay.closeButtonRect(kScreen)), kScreen));
  }

  AdOverlay overlay;
  Recorder recorder;
};

TEST_F(AdOverlayTest, RewardIsEarnedOnlyWhenTheCountdownEnds) {
  ASSERT_TRUE(overlay.showRewarded(card(), 5, recorder.handlers()));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"opened"}));
  EXPECT_TRUE(drawsText(overlay, "Reward in 5"));
  // 299 frames leave 5 - 4.983 = 0.017 s, which the label rounds up to 1.
  for (int frame = 0; frame < 299; ++frame) overlay.update(1.0 / 60);  // 4.98 s
  EXPECT_FALSE(overlay.rewardEarned());
  EXPECT_TRUE(drawsText(overlay, "Reward in 1"));
  EXPECT_EQ(recorder.events.size(), 1u);
  // 300 steps of 1/60 may add up to a hair under 5 because of rounding, so a second frame makes
  // sure the end is passed.
  overlay.update(1.0 / 60);
  overlay.update(1.0 / 60);
  EXPECT_TRUE(overlay.rewardEarned());
  EXPECT_TRUE(drawsText(overlay, "Safe to close"));
  overlay.update(10);  // reported once only
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"opened", "reward"}));
  pressClose();
  EXPECT_FALSE(overlay.isShowing());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"opened", "reward", "closed"}));
}

TEST_F(AdOverlayTest, ClosingBeforeTheEndEarnsNothing) {
  ASSERT_TRUE(overlay.showRewarded(card(), 5, recorder.handlers()));
  overlay.update(4.9);
  EXPECT_NEAR(overlay.rewardSecondsLeft(), 0.1, 1e-9);
  pressClose();
  overlay.update(10);  // the card is gone: no late reward
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"opened", "closed"}));
}

TEST_F(AdOverlayTest, ACardTakesEveryTouchAndOnlyTheCloseControlClosesIt) {
  EXPECT_FALSE(overlay.handleTouch({270, 480}, kScreen));  // nothing up: the game's touch
  ASSERT_TRUE(overlay.showInterstitial(card(), recorder.handlers()));
  // These points must miss both the close control and the big button, since either would close the
  // card.
  for (Vec2 p : {Vec2{270, 480}, Vec2{1, 1}, Vec2{539, 959}, Vec2{270, 900}}) {
    EXPECT_TRUE(overlay.handleTouch(p, kScreen));
    EXPECT_TRUE(overlay.isShowing());
  }
  pressClose();
  EXPECT_FALSE(overlay.isShowing());
  EXPECT_FALSE(overlay.handleTouch({270, 480}, kScreen));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"opened", "closed"}));
}

// The big button says what it does and does it: on an interstitial it closes the card, as the
// cross does; on a rewarded card it counts down taking no press, then collects the reward.
TEST_F(AdOverlayTest, TheBigButtonClosesTheCardAsItsWordsSay) {
  ASSERT_TRUE(overlay.showInterstitial(card(), recorder.handlers()));
  EXPECT_TRUE(drawsText(overlay, "Continue"));
  EXPECT_FALSE(drawsText(overlay, card().button)) << "no promise it does not keep";
  EXPECT_TRUE(overlay.handleTouch(centreOf(overlay.bigButtonRect(kScreen)), kScreen));
  EXPECT_FALSE(overlay.isShowing());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"opened", "closed"}));

  Recorder rewarded;
  ASSERT_TRUE(overlay.showRewarded(card(), 3, rewarded.handlers()));
  EXPECT_TRUE(drawsText(overlay, "Reward in 3 s"));
  // Taken, so that the press does not fall through to the game, yet the card stays.
  EXPECT_TRUE(overlay.handleTouch(centreOf(overlay.bigButtonRect(kScreen)), kScreen));
  EXPECT_TRUE(overlay.isShowing()) << "no press before the reward";
  overlay.update(3.1);
  EXPECT_TRUE(drawsText(overlay, "Collect reward"));
  EXPECT_TRUE(overlay.handleTouch(centreOf(overlay.bigButtonRect(kScreen)), kScreen));
  EXPECT_FALSE(overlay.isShowing());
  EXPECT_EQ(rewarded.events, (std::vector<std::string>{"opened", "reward", "closed"}));
}

TEST_F(AdOverlayTest, CloseControlSitsInsideTheCardCornerOnAnyScreen) {
  ASSERT_TRUE(overlay.showInterstitial(card(), recorder.handlers()));
  // One card is measured on portrait and landscape sizes. At 1280 x 720 the control's centre must
  // lie right of 640 and above 360.
  for (Vec2 screen : {Vec2{540, 960}, Vec2{1080, 1920}, Vec2{1280, 720}}) {
    const engine::Rect close = overlay.closeButtonRect(screen);
    EXPECT_GE(close.x, 0);
    EXPECT_GE(close.y, 0);
    EXPECT_LE(close.x + close.w, screen.x);
    EXPECT_GT(close.x + close.w / 2, screen.x / 2) << "right half";
    EXPECT_LT(close.y + close.h / 2, screen.y / 2) << "upper half";
  }
}

// A card's closed handler may put the next card up at once (a video closed, then an
// interstitial): the closed card is taken down first, so the next one stays up.
TEST_F(AdOverlayTest, AClosedHandlerMayPutUpTheNextCard) {
  Recorder next;
  bool nextShown = false;
  CardHandlers handlers = recorder.handlers();
  // Runs inside pressClose. Were the old card still up at that moment, showInterstitial would be
  // refused, as only one card may show; were it taken down afterwards, the new card would go with
  // it.
  handlers.closed = [&] {
    recorder.events.push_back("closed");
    nextShown = overlay.showInterstitial(card(), next.handlers());
  };
  ASSERT_TRUE(overlay.showRewarded(card(), 1, handlers));
  pressClose();
  EXPECT_TRUE(nextShown);
  EXPECT_TRUE(overlay.isShowing());
  EXPECT_FALSE(overlay.isRewardedShowing()) << "the next card, not the closed one";
  EXPECT_EQ(next.events, (std::vector<std::string>{"opened"}));
  pressClose();
  EXPECT_FALSE(overlay.isShowing());
  EXPECT_EQ(next.events, (std::vector<std::string>{"opened", "closed"}));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"opened", "closed"}));
}

TEST_F(AdOverlayTest, OnlyOneCardAtATime) {
  ASSERT_TRUE(overlay.showInterstitial(card(), recorder.handlers()));
  Recorder second;
  // A refused card returns false and calls none of its handlers, not even opened.
  EXPECT_FALSE(overlay.showRewarded(card(), 5, second.handlers()));
  EXPECT_TRUE(second.events.empty());
  EXPECT_FALSE(overlay.isRewardedShowing());
}

TEST_F(AdOverlayTest, CardOfADestroyedAdvertVanishesSilently) {
  std::atomic<bool> alive{true};
  // The last argument tells whether the advert behind the card still lives; once it says false the
  // card counts as gone, with no closed event.
  ASSERT_TRUE(overlay.showRewarded(card(), 1, recorder.handlers(), [&] { return alive.load(); }));
  alive = false;
  EXPECT_FALSE(overlay.isShowing());
  EXPECT_FALSE(overlay.handleTouch({270, 480}, kScreen));
  // Well past the 1 s countdown, so a reward would be reported here if the card still ran.
  overlay.update(5);
  engine::DrawList list;
  overlay.draw(list, kScreen);
  EXPECT_TRUE(list.commands.empty());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"opened"}));
}

TEST_F(AdOverlayTest, DrawsABackdropOverTheWholeScreenThenTheCard) {
  ASSERT_TRUE(overlay.showInterstitial(card(), recorder.handlers()));
  overlay.update(1);  // past the pop-in
  engine::DrawList list;
  overlay.draw(list, kScreen);
  ASSERT_FALSE(list.commands.empty());
  const auto* backdrop = std::get_if<engine::ImageDraw>(&list.commands.front());
  ASSERT_NE(backdrop, nullptr);
  EXPECT_TRUE(backdrop->sprite.empty());
  EXPECT_EQ(backdrop->dest, (engine::Rect{0, 0, kScreen.x, kScreen.y}));
  EXPECT_GT(backdrop->color.a, 0.5f);
  const auto shown = texts(list);
  for (const char* t : {"Try the new skins!", "Twelve characters", "Continue", "Ad"}) {  // the button says what it does
    EXPECT_NE(std::find(shown.begin(), shown.end(), t), shown.end()) << t;
  }
}

TEST_F(AdOverlayTest, BannerIsAStripAtTheBottomThatTakesOnlyItsOwnTouches) {
  std::atomic<bool> loaded{false};
  BannerSpec banner;
  banner.look.text = "Try the new skins";
  // Asked again at later queries, so the banner appears once loaded turns true, with no second
  // showBanner.
  banner.onScreen = [&] { return loaded.load(); };
  overlay.showBanner(banner);
  EXPECT_FALSE(overlay.isBannerShowing());  // not loaded yet
  loaded = true;
  ASSERT_TRUE(overlay.isBannerShowing());
  const engine::Rect strip = overlay.bannerRect(kScreen);
  // The strip ends at the bottom edge, 960, and is under 960 * 0.15 = 144 high, so it starts below
  // 816 and the touch at y 300 misses it.
  EXPECT_FLOAT_EQ(strip.y + strip.h, kScreen.y);
  EXPECT_FLOAT_EQ(strip.w, kScreen.x);
  EXPECT_LT(strip.h, kScreen.y * 0.15f);
  EXPECT_TRUE(overlay.handleTouch(centreOf(strip), kScreen));
  EXPECT_FALSE(overlay.handleTouch({270, 300}, kScreen));
  EXPECT_FALSE(overlay.isShowing());  // a banner is no full-screen card
  EXPECT_TRUE(drawsText(overlay, "Try the new skins"));
  overlay.removeBanner();
  EXPECT_FALSE(overlay.isBannerShowing());
}

}  // namespace
}  // namespace adnet
