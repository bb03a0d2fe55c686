#include "app/app_hooks.h"

#include <memory>

#include "adnet/ad_config.h"
#include "adnet/ad_network.h"
#include "adnet/engine_bridge.h"
#include "adnet/simulated_network.h"
#include "engine/core/log.h"
#include "game/ads/AdsScript.h"
#include "app/auto_menus.h"
#include "app/auto_player.h"

namespace app {
namespace {

// The process's advertising network: our house-advert network configured by assets/ads.json.
// With --no-ads, or when that file is bad (logged, naming the field), the game runs without
// adverts: no network, and every AdsScript has m_disableads on.
void installAdverts(engine::Engine& engine, bool noAds) {
  bool off = noAds;
  if (!off) {
    adnet::AdConfigResult loaded = adnet::loadAdConfig();
    if (loaded.ok()) {
      adnet::setNetwork(std::make_shared<adnet::SimulatedNetwork>(std::move(loaded.config)));
    } else {
      engine::log::warn(loaded.error);
      off = true;
    }
  }
  game::AdsScript::_ForceNoAds(off);
  if (!off) adnet::installOverlay(engine);
}

}  // namespace

void installAppHooks(engine::Engine& engine, const AppHooks& hooks) {
  installAdverts(engine, hooks.noAds);
  if (hooks.autoplay) {
    AutoPlayer::install(engine);
    AutoMenus::install(engine);
  }
}

}  // namespace app
