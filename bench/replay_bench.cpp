// The frames a player meets at the end of a run, headless, logic only: the bot plays endless
// runs of scene Main (the house adverts on the game's clock: continues, interstitials before
// replays), every run's end saving the progress to a real file through the game's background
// writer, every replay reloading the scene, until 50 replays have happened.
//
// BM_ReplaysWithSaves: `worst_frame_ms` is the worst frame of the whole stretch (every save and
// every replay in it), `worst_replay_frame_ms` the worst of the frames that reloaded the scene;
// `worst_over_budget` is the worst frame against the 4 ms budget (1 or less meets it). Frames
// during which the system gave the processor to another process (bench/frame_timer.h) are left
// out of these and counted in `preempted_frames`; `worst_frame_ms_any` is the worst of all.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/frame_timer.h"
#include "app/app_hooks.h"
#include "engine/core/ref.h"
#include "engine/save/prefs.h"
#include "tests/support/test_world.h"

namespace {

constexpr int kReplays = 50;
constexpr double kBudgetMs = 4;

void BM_ReplaysWithSaves(benchmark::State& state) {
  const std::string dir = "/tmp/updraft_replay_bench_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  double worst = 0, worstReplay = 0, worstAny = 0;
  int replays = 0, preempted = 0;
  uint64_t frames = 0;
  bench::FrameTimer timer;
  for (auto _ : state) {
    testing_support::TestWorld tw;
    auto prefs = std::make_unique<engine::FilePrefs>(dir + "/prefs.json");
    prefs->saveInBackground();
    prefs->eraseAll();
    prefs->write("m_instructiondone", 1);  // past the tutorial, in endless mode
    prefs->write("m_gamemode", 1);
    tw.engine().setPrefs(std::move(prefs));
    app::AppHooks hooks;
    hooks.autoplay = true;
    hooks.advertsOnGameClock = true;
    app::installAppHooks(tw.engine(), hooks);
    if (!tw.world().loadSceneNow("Main")) {
      state.SkipWithError("scene Main did not load");
      break;
    }
    tw.step(30);  // the scene's first frames: its start-up is the load's, not a replay's
    replays = 0;
    while (replays < kReplays && frames < 2'000'000) {
      // An object of this scene: empty after the frame that reloaded it.
      engine::Ref<engine::SceneObject> sceneObject(tw.world().findObject("GameManager"));
      timer.start();
      tw.step();
      const double ms = timer.stop();
      ++frames;
      if (!sceneObject) ++replays;
      worstAny = std::max(worstAny, ms);
      if (timer.preempted()) {
        ++preempted;
        continue;
      }
      worst = std::max(worst, ms);
      if (!sceneObject) worstReplay = std::max(worstReplay, ms);
    }
    tw.engine().shutdown();
  }
  std::filesystem::remove_all(dir);
  if (replays < kReplays) state.SkipWithError("fewer replays than asked for: the bot stopped replaying");
  state.counters["replays"] = replays;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["worst_frame_ms"] = worst;
  state.counters["worst_replay_frame_ms"] = worstReplay;
  state.counters["worst_over_budget"] = worst / kBudgetMs;
  state.counters["worst_frame_ms_any"] = worstAny;
  state.counters["preempted_frames"] = preempted;
}
BENCHMARK(BM_ReplaysWithSaves)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
