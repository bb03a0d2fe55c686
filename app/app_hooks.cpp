#include "app/app_hooks.h"

#include <chrono>
#include <memory>

#include "adnet/ad_config.h"
#include "adnet/ad_network.h"
#include "adnet/engine_bridge.h"
#include "adnet/simulated_network.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/input/key_taps.h"
#include "engine/input/keys.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "game/ads/AdsScript.h"
#include "game/core/VariableNames.h"
#include "app/auto_menus.h"
#include "app/auto_player.h"

namespace app {
namespace {

// The pacing's count of breaks lives in the saved progress, so "a fresh install" is one: a wipe
// of progress starts it again too. Read from the world's store as it is at each call.
adnet::PacingMemory pacingMemory(engine::Engine& engine) {
  adnet::PacingMemory memory;
  memory.read = [&engine] { return engine.world().prefs().read(game::VariableNames::m_interstitialbreaks); };
  memory.write = [&engine](int breaks) {
    engine.world().prefs().write(game::VariableNames::m_interstitialbreaks, breaks);
    engine.world().prefs().save();
  };
  return memory;
}

// The process's advertising network: our house-advert network configured by assets/ads.json.
// With --no-ads, or when that file is bad (logged, naming the field), the game runs without
// adverts: no network, and every AdsScript has m_disableads on.
void installAdverts(engine::Engine& engine, const AppHooks& hooks) {
  bool off = hooks.noAds;
  if (!off) {
    adnet::AdConfigResult loaded = adnet::loadAdConfig();
    if (loaded.ok()) {
      const bool onMainLoop = hooks.advertsOnMainLoop || hooks.advertsOnGameClock;
      const auto delivery = onMainLoop ? adnet::SimulatedNetwork::Delivery::MainLoop
                                       : adnet::SimulatedNetwork::Delivery::WorkerThread;
      auto network = std::make_shared<adnet::SimulatedNetwork>(std::move(loaded.config), delivery);
      network->setSeed(hooks.seed);
      network->setPacingMemory(pacingMemory(engine));
      if (hooks.advertsOnGameClock) {
        const engine::Clock* clock = &engine.world().clock();
        network->setClock([clock] {
          using Steady = std::chrono::steady_clock;
          return Steady::time_point(
              std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(clock->realTime())));
        });
      }
      adnet::setNetwork(std::move(network));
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
  installAdverts(engine, hooks);
  if (hooks.autoplay) {
    AutoPlayer::install(engine);
    AutoMenus::install(engine);
  }
}

void bindArrowKeys(engine::Engine& eng) {
  auto taps = std::make_shared<engine::KeyTaps>();
  taps->bind(std::string(engine::keys::kLeft), 0.25f);
  taps->bind(std::string(engine::keys::kRight), 0.75f);
  eng.addInputFilter([taps](engine::Engine& e, const engine::InputEvent& event) {
    taps->apply(event, e.world().screenSize(), e.world().input());
    return false;
  });
}

}  // namespace app
