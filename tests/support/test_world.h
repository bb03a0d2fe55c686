#pragma once
// Runs the real engine headless for a test: fixed frame time, injected input, in-memory
// saved progress, seeded random draws, quiet log, the game's component types registered.
// Every TestWorld is a fresh engine: nothing carries over from another test. What the game
// keeps for the whole process (its counters, Instances, static events, --no-ads, the advert
// network: game/process_state.h) starts afresh with the first world alive and is put back
// when the last one goes, so a fixture sets only what its test needs and undoes nothing. A
// world made while another lives shares that state with it, as two scenes of one game would.

#include <memory>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/backends/headless/headless_platform.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "game/process_state.h"
#include "game/register_game.h"

namespace testing_support {

class TestWorld {
 public:
  explicit TestWorld(engine::Vec2 screen = {540, 960}) {
    if (alive_++ == 0) game::resetProcessState();
    engine::log::setQuiet(true);
    auto p = std::make_unique<engine::HeadlessPlatform>(screen);
    platform_ = p.get();
    engine_ = std::make_unique<engine::Engine>(std::move(p), engine::EngineOptions{true, false});
    game::registerGameComponents(world().registry());
    world().random().seed(1);
  }
  ~TestWorld() {
    engine_.reset();
    if (--alive_ == 0) game::resetProcessState();
  }
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  engine::Engine& engine() { return *engine_; }
  engine::World& world() { return engine_->world(); }
  engine::HeadlessPlatform& platform() { return *platform_; }
  engine::Input& input() { return world().input(); }
  engine::Clock& clock() { return world().clock(); }
  engine::Prefs& prefs() { return world().prefs(); }
  engine::TweenManager& tweens() { return world().tweens(); }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->runFrame();
  }
  // Steps until `seconds` of real time have passed (at the fixed frame time).
  void stepSeconds(double seconds) {
    const double until = clock().realTime() + seconds - 1e-9;
    while (clock().realTime() < until) step();
  }
  void tap(engine::Vec2 pixel) { input().injectTap(pixel); }

 private:
  static inline int alive_ = 0;  // worlds alive in this process
  engine::HeadlessPlatform* platform_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
