#include "app/auto_menus.h"

#include <memory>

#include "adnet/ad_network.h"
#include "adnet/ad_overlay.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"

namespace app {
namespace {

constexpr double kPressGap = 0.6;          // real seconds between two presses
constexpr double kInterstitialLook = 1.0;  // real seconds an interstitial stays before its close
constexpr double kVideoPatience = 3.0;     // after a watch press with no card, skip instead

const char* kWatch = "WatchVideoButton";
const char* kSkip = "SkipButton";

struct State {
  double lastPress = -1e9;
  double cardSince = -1;  // when the advert card now up was first seen
  double watchedAt = -1;  // the last watch press, while its offer is up
};

bool pressable(engine::World& world, const std::string& name, engine::Vec2& at) {
  engine::ui::Button* button = engine::ui::findButton(world, name);
  if (!button || !button->isReadyForPress()) return false;
  at = engine::ui::screenCenter(*button);
  return true;
}

// Closes a shown card once it has paid its reward (rewarded) or been looked at (interstitial).
bool handleCard(engine::Engine& engine, State& s, double now) {
  const std::shared_ptr<adnet::AdNetwork> network = adnet::network();
  adnet::AdOverlay* overlay = network ? network->overlay() : nullptr;
  if (!overlay || !overlay->isShowing()) {
    s.cardSince = -1;
    return false;
  }
  if (s.cardSince < 0) s.cardSince = now;
  const bool done = overlay->isRewardedShowing() ? overlay->rewardEarned() : now - s.cardSince >= kInterstitialLook;
  if (done && now - s.lastPress >= kPressGap) {
    const engine::Rect close = overlay->closeButtonRect(engine.world().screenSize());
    engine.injectTap({close.x + close.w / 2, close.y + close.h / 2});
    s.lastPress = now;
  }
  return true;
}

void step(engine::Engine& engine, State& s) {
  engine::World& world = engine.world();
  const double now = world.clock().realTime();
  if (handleCard(engine, s, now)) return;
  if (now - s.lastPress < kPressGap) return;
  engine::Vec2 at;
  // The continue offer: a video once per offer; skip when it brought no card.
  if (pressable(world, kWatch, at)) {
    const bool waited = s.watchedAt >= 0 && now - s.watchedAt >= kVideoPatience;
    engine::Vec2 skipAt;
    if (s.watchedAt < 0) {
      engine.injectTap(at);
      s.watchedAt = now;
      s.lastPress = now;
      return;
    }
    if (waited && pressable(world, kSkip, skipAt)) {
      engine.injectTap(skipAt);
      s.lastPress = now;
    }
    return;
  }
  s.watchedAt = -1;
  for (const std::string& name : AutoMenus::buttonNames()) {
    if (name == kWatch || name == kSkip) continue;
    if (pressable(world, name, at)) {
      engine.injectTap(at);
      s.lastPress = now;
      return;
    }
  }
}

}  // namespace

const std::vector<std::string>& AutoMenus::buttonNames() {
  static const std::vector<std::string> names = {kWatch, kSkip, "ReplayButton", "NextLevelButton", "RetryButton",
                                                 "ResumeButton", "TapToStartOnReplay", "PlayButton",
                                                 "TapRightButton", "TapLeftButton"};
  return names;
}

void AutoMenus::install(engine::Engine& engine) {
  auto state = std::make_shared<State>();
  engine.addHook(engine::FrameStage::FrameStart, [state](engine::Engine& e) { step(e, *state); });
}

}  // namespace app
