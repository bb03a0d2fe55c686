#include "app/auto_menus.h"

#include <map>
#include <memory>
#include <vector>

#include "adnet/ad_network.h"
#include "adnet/ad_overlay.h"
#include "app/auto_player.h"
#include "engine/core/clock.h"
#include "engine/core/ref.h"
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
constexpr size_t kWatchAt = 0, kSkipAt = 1;  // their places in buttonNames()

// The buttons of the names it presses, found once per scene: a scene holds all its screens,
// shown and hidden as play goes, so a frame only asks these whether they can be pressed (a
// search of the whole scene for every name, every frame, cost the bot more than its play).
// The choice is findButton's: of the running buttons of a name, in the scene's order, the first
// interactable one, else the first.
class SceneButtons {
 public:
  engine::ui::Button* find(engine::World& world, size_t nameIndex) {
    if (world.sceneLoads() != scene_) gather(world);
    engine::ui::Button* first = nullptr;
    for (const engine::Ref<engine::ui::Button>& ref : byName_[nameIndex]) {
      engine::ui::Button* b = ref.get();
      if (!b || !b->isRunning()) continue;
      if (b->isInteractable()) return b;
      if (!first) first = b;
    }
    return first;
  }

 private:
  void gather(engine::World& world) {
    scene_ = world.sceneLoads();
    const std::vector<std::string>& names = AutoMenus::buttonNames();
    byName_.assign(names.size(), {});
    std::vector<engine::SceneObject*> stack(world.roots().rbegin(), world.roots().rend());
    while (!stack.empty()) {  // depth first, in the scene's order
      engine::SceneObject* o = stack.back();
      stack.pop_back();
      for (size_t i = 0; i < names.size(); ++i)
        if (o->name() == names[i])
          if (auto* b = o->find<engine::ui::Button>()) byName_[i].push_back(b);
      for (auto c = o->children().rbegin(); c != o->children().rend(); ++c) stack.push_back(*c);
    }
  }
  uint64_t scene_ = ~uint64_t{0};
  std::vector<std::vector<engine::Ref<engine::ui::Button>>> byName_;  // in buttonNames()' order
};

struct State {
  double lastPress = -1e9;
  double cardSince = -1;  // when the advert card now up was first seen
  double watchedAt = -1;  // the last watch press, while its offer is up
  SceneButtons buttons;
};

bool pressable(engine::World& world, State& s, size_t nameIndex, engine::Vec2& at) {
  engine::ui::Button* button = s.buttons.find(world, nameIndex);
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
  const BotTimer timing;
  engine::World& world = engine.world();
  const double now = world.clock().realTime();
  if (handleCard(engine, s, now)) return;
  if (now - s.lastPress < kPressGap) return;
  engine::Vec2 at;
  // The continue offer: a video once per offer; skip when it brought no card.
  if (pressable(world, s, kWatchAt, at)) {
    const bool waited = s.watchedAt >= 0 && now - s.watchedAt >= kVideoPatience;
    engine::Vec2 skipAt;
    if (s.watchedAt < 0) {
      engine.injectTap(at);
      s.watchedAt = now;
      s.lastPress = now;
      return;
    }
    if (waited && pressable(world, s, kSkipAt, skipAt)) {
      engine.injectTap(skipAt);
      s.lastPress = now;
    }
    return;
  }
  s.watchedAt = -1;
  for (size_t i = 0; i < AutoMenus::buttonNames().size(); ++i) {
    if (i == kWatchAt || i == kSkipAt) continue;
    if (pressable(world, s, i, at)) {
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
