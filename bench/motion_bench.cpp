// Smoothness in a real window (run it under a display, e.g. xvfb-run): the game from its main
// menu, the bot pressing play and tapping, paced as a player gets it (ticks at the game's 30 a second, frames at
// the display's rate). Every drawn frame's time and the character's drawn position are kept;
// the figures say how evenly the character moves from frame to frame: the spread of its steps
// against the steps real time between the frames asks for. Without a display it is skipped.
// UPDRAFT_MOTION_FRAMES=N prints the first N frames as a table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/app_hooks.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/backends/sdl/sdl_platform.h"
#include "game/register_game.h"

namespace {

// Passes everything to the real backend and notes, for each frame, when it was drawn and
// where the character was.
class WatchingPlatform : public engine::Platform {
 public:
  explicit WatchingPlatform(std::unique_ptr<engine::Platform> inner) : inner_(std::move(inner)) {}
  struct Frame {
    double at;
    bool seen;
    engine::Vec2 player;
  };
  std::vector<Frame> frames;

  engine::Vec2 screenSize() const override { return inner_->screenSize(); }
  bool pollEvent(engine::InputEvent& out) override { return inner_->pollEvent(out); }
  void render(const engine::DrawList& list) override {
    Frame f{inner_->realTime(), false, {}};
    for (const engine::DrawCommand& c : list.commands)
      if (const auto* d = std::get_if<engine::ImageDraw>(&c); d && d->sprite.rfind("player_", 0) == 0) {
        f = {f.at, true, {d->dest.x + d->dest.w / 2, d->dest.y + d->dest.h / 2}};
        break;
      }
    frames.push_back(f);
    inner_->render(list);
  }
  void prepare(const engine::DrawList& list) override { inner_->prepare(list); }
  double displayRate() const override { return inner_->displayRate(); }
  bool presentWaitsForDisplay() const override { return inner_->presentWaitsForDisplay(); }
  bool saveScreenshot(const std::string& path) override { return inner_->saveScreenshot(path); }
  engine::AudioBackend& audio() override { return inner_->audio(); }
  double realTime() const override { return inner_->realTime(); }
  void sleepFor(double seconds) override { inner_->sleepFor(seconds); }
  bool drawsFrames() const override { return true; }

 private:
  std::unique_ptr<engine::Platform> inner_;
};

void BM_WindowMotion(benchmark::State& state) {
  if (!engine::displayAvailable()) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  engine::log::setQuiet(true);
  for (auto _ : state) {
    engine::SdlOptions sdl;
    sdl.audio = false;
    sdl.width = static_cast<int>(state.range(0));
    sdl.height = static_cast<int>(state.range(1));
    auto inner = engine::createSdlPlatform(sdl);
    if (!inner) {
      state.SkipWithError("no window");
      return;
    }
    auto watching = std::make_unique<WatchingPlatform>(std::move(inner));
    WatchingPlatform* watch = watching.get();
    engine::EngineOptions options;
    options.playAreaAspect = 9.0f / 16;
    engine::Engine eng(std::move(watching), options);
    eng.world().random().seed(5);
    game::registerGameComponents(eng.world().registry());
    app::AppHooks hooks;
    hooks.noAds = true;
    hooks.autoplay = true;
    app::installAppHooks(eng, hooks);
    if (!eng.world().loadSceneNow("Main")) {
      state.SkipWithError("no Main scene");
      return;
    }
    eng.run(static_cast<uint64_t>(state.range(2)));

    // Frame to frame: drawn at 30 fps, every other frame would repeat the one before while
    // the character moves on both sides of it. Counted: frames drawn exactly where the last one
    // was (under a twentieth of a pixel) between two that moved more than a pixel.
    std::vector<double> steps;
    const auto& f = watch->frames;
    for (size_t i = 31; i + 1 < f.size(); ++i)  // after the first second
      if (f[i].seen && f[i + 1].seen)
        steps.push_back(std::hypot(f[i + 1].player.x - f[i].player.x, f[i + 1].player.y - f[i].player.y));
    int still = 0;
    for (size_t i = 1; i + 1 < steps.size(); ++i)
      if (steps[i] < 0.05 && steps[i - 1] > 1 && steps[i + 1] > 1) ++still;
    state.counters["vsync"] = watch->presentWaitsForDisplay();
    state.counters["display_hz"] = watch->displayRate();
    const double seconds = f.size() > 1 ? f.back().at - f.front().at : 0;
    state.counters["frames_per_s"] = seconds > 0 ? static_cast<double>(f.size() - 1) / seconds : 0;
    state.counters["ticks_per_s"] = seconds > 0 ? static_cast<double>(eng.stats().frames) / seconds : 0;
    state.counters["frozen_frames"] = still;
    state.counters["frames"] = static_cast<double>(f.size());
    if (const char* n = std::getenv("UPDRAFT_MOTION_FRAMES")) {
      // From half a second after the character first moves (the bot's first tap), the menu's
      // first second left out (its picture of the character is drawn too).
      size_t from = 61;
      while (from < f.size() && !(f[from].seen && f[from - 1].seen && f[from].player != f[from - 1].player)) ++from;
      from += 30;
      const size_t count = static_cast<size_t>(std::atoi(n));
      std::printf("%8s %9s %9s %8s %8s\n", "ms", "x", "y", "dx", "dy");
      for (size_t i = from; i < f.size() && i < from + count; ++i)
        std::printf("%8.2f %9.2f %9.2f %8.2f %8.2f\n", (f[i].at - f[from].at) * 1000, f[i].player.x, f[i].player.y,
                    i > from ? f[i].player.x - f[i - 1].player.x : 0.0, i > from ? f[i].player.y - f[i - 1].player.y : 0.0);
    }
  }
  engine::log::setQuiet(false);
}
// Window width, height, ticks.
BENCHMARK(BM_WindowMotion)->Args({540, 960, 240})->Args({1280, 720, 240})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
