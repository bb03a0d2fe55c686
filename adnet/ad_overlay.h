#pragma once
// What a shown advert looks like: a presentation model, independent of any window.
//
// A full-screen card (interstitial or rewarded) covers the game and takes ALL input until its
// × is pressed. The rewarded card counts down on real time ("Reward in 5"); when the count
// ends it reports the reward and its close control turns green ("Safe to close"). Closing it
// earlier earns nothing. A banner is a strip at the bottom (or top) of the screen.
//
// Main thread only. The host (the app's frame loop) makes three calls each frame, in this
// order, all on the main thread:
//   1. handleTouch(pos, screen) for every touch PRESS, before the game sees it; when it
//      returns true the game must not see that touch at all (nor its moves and release).
//      While isShowing() every press returns true.
//   2. update(realDt) once, with the frame's REAL (unscaled) seconds: a paused game (time
//      scale 0) still counts the reward down.
//   3. draw(list, screen) after the game's world and UI, so the advert is on top.
// The show/remove calls come from the advertising network, also on the main thread.
//
// Handlers (CardHandlers) run synchronously inside the call that caused them: opened inside
// showInterstitial/showRewarded, rewardEarned inside update(), closed inside handleTouch().

#include <functional>
#include <optional>

#include "adnet/ad_config.h"
#include "adnet/ad_types.h"
#include "engine/core/math.h"
#include "engine/platform/draw_list.h"

namespace adnet {

struct CardHandlers {
  std::function<void()> opened;
  std::function<void()> rewardEarned;
  std::function<void()> closed;
};

struct BannerSpec {
  HouseBanner look;
  AdSize size = AdSize::banner();
  AdPosition position = AdPosition::Bottom;
  // Polled whenever the banner would be drawn or touched; empty = always on screen. Must be
  // safe to call on the main thread while another thread changes what it reads (an atomic).
  std::function<bool()> onScreen;
};

class AdOverlay {
 public:
  // Puts a card up. Returns false, showing nothing and calling nothing, when a card is already
  // up. `alive`, when given, is polled like BannerSpec::onScreen: once it answers false the
  // card vanishes silently (its advert was destroyed), with no further handler call.
  bool showInterstitial(const HouseAdCard& look, CardHandlers handlers,
                        std::function<bool()> alive = {});
  bool showRewarded(const HouseAdCard& look, double countdownSeconds, CardHandlers handlers,
                    std::function<bool()> alive = {});

  // One banner at a time: a new one replaces the old.
  void showBanner(BannerSpec banner);
  void removeBanner();

  bool isShowing() const;  // a full-screen card is up and takes all input
  bool isRewardedShowing() const;
  bool isBannerShowing() const;
  double rewardSecondsLeft() const;  // of the rewarded card up; 0 when none
  bool rewardEarned() const;         // the rewarded card up has paid its reward

  void update(double realDt);
  bool handleTouch(engine::Vec2 pixelPos, engine::Vec2 screenSize);
  void draw(engine::DrawList& list, engine::Vec2 screenSize) const;

  // Hit areas in window pixels, e.g. for a bot or a script that closes adverts by tapping.
  engine::Rect closeButtonRect(engine::Vec2 screenSize) const;
  // The card's big button: it closes the card as the cross does, and says so ("Continue"; on a
  // rewarded card "Reward in N s" while it takes no press, then "Collect reward").
  engine::Rect bigButtonRect(engine::Vec2 screenSize) const;
  engine::Rect bannerRect(engine::Vec2 screenSize) const;

 private:
  struct Card {
    HouseAdCard look;
    bool rewarded = false;
    double countdown = 0;
    double elapsed = 0;  // of the countdown, real seconds
    double age = 0;      // since the card appeared, for its pop-in
    bool earned = false;
    CardHandlers handlers;
    std::function<bool()> alive;
  };

  bool show(Card card);
  static std::string bigButtonCaption(const Card& card);
  const Card* liveCard() const;
  void drawCard(const Card& card, engine::DrawList& list, engine::Vec2 screen) const;
  void drawBanner(engine::DrawList& list, engine::Vec2 screen) const;

  std::optional<Card> card_;
  std::optional<BannerSpec> banner_;
};

}  // namespace adnet
