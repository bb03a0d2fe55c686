// What the --autoplay bot costs of a headless frame: the bot plays endless runs of the real
// scene Main (adverts on the game's clock, the tutorial already done) for 20,000 frames, and
// its own time (its play and its presses on the screens, app::botSeconds) is set against the
// whole frames'.
//
// BM_BotShareOfFrame: `bot_share` is the bot's time over the frames' (the budget is 0.1);
// `frame_ms` the mean frame, `bot_ms` the bot's part of it. Frames during which the system gave
// the processor to another process (bench/frame_timer.h) are left out of both.

#include <benchmark/benchmark.h>

#include "app/app_hooks.h"
#include "app/auto_player.h"
#include "bench/frame_timer.h"
#include "game/core/RunStats.h"
#include "tests/support/test_world.h"

namespace {

void BM_BotShareOfFrame(benchmark::State& state) {
  constexpr int kFrames = 20000;
  double frameSeconds = 0, botTime = 0;
  int runs = 0, counted = 0;
  for (auto _ : state) {
    testing_support::TestWorld tw;
    tw.prefs().write("m_instructiondone", 1);
    tw.prefs().write("m_gamemode", 1);
    app::AppHooks hooks;
    hooks.autoplay = true;
    hooks.advertsOnGameClock = true;
    app::installAppHooks(tw.engine(), hooks);
    if (!tw.world().loadSceneNow("Main")) {
      state.SkipWithError("scene Main did not load");
      return;
    }
    bench::FrameTimer timer;
    for (int f = 0; f < kFrames; ++f) {
      const double botBefore = app::botSeconds();
      timer.start();
      tw.step();
      const double ms = timer.stop();
      if (timer.preempted()) continue;
      frameSeconds += ms / 1e3;
      botTime += app::botSeconds() - botBefore;
      ++counted;
    }
    runs = game::RunStats::runs;
  }
  if (runs < 5) state.SkipWithError("the bot did not keep runs going");
  state.counters["bot_share"] = frameSeconds > 0 ? botTime / frameSeconds : 0;
  state.counters["frame_ms"] = counted ? frameSeconds / counted * 1e3 : 0;
  state.counters["bot_ms"] = counted ? botTime / counted * 1e3 : 0;
  state.counters["frames_counted"] = counted;
  state.counters["runs"] = runs;
}
BENCHMARK(BM_BotShareOfFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
