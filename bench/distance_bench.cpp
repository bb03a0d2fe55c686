// What a frame costs as an endless run climbs, headless, logic and physics: the real scene Main
// in an endless run, its course built by the endless builder up to a distance (every obstacle
// from the start to there placed as the run's markers would ask for them), the character hovering
// in the open air at that distance with the camera on it, after the frames that settle the course
// below the view.
//
// BM_FrameAtDistance: the median frame at distances 100, 1,000 and 10,000 (frames the system
// gave the processor to another process left out, bench/frame_timer.h; the least median of
// five turns); `ratio_10000_over_100`
// is the frame at 10,000 against the frame at 100 (the budget is 1.3); `heap_mb_*` the heap the
// world holds at each distance, and `heap_mb_10000_over_100` the difference (the budget is 8 MB).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "bench/endless_climb.h"
#include "bench/frame_timer.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/ads/AdsScript.h"
#include "game/core/Obstacle.h"
#include "game/core/PlayerController.h"
#include "game/level/EndlessManager.h"
#include "tests/support/test_world.h"

namespace {

double heapMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

struct AtDistance {
  double frameMs = 0;  // median
  double heapMb = 0;   // held by the world
  size_t asleep = 0, awake = 0;  // roots
  bool alive = false;
};

AtDistance measureAt(float distance) {
  AtDistance out;
  const double heapBefore = heapMb();
  {
    testing_support::TestWorld tw;
    engine::World& w = tw.world();
    w.prefs().write("m_instructiondone", 1);
    w.prefs().write("m_gamemode", 1);
    w.prefs().write("m_mainmenustatus", 1);  // the scene starts an endless run at once, as a replay does
    game::AdsScript::_ForceNoAds(true);
    if (!w.loadSceneNow("Main")) return out;
    tw.stepSeconds(0.7);  // the run has started and the builder has placed its first four
    if (bench::climbEndlessCourse(w, distance, [&] { tw.step(); }) == 0) return out;
    tw.step(90);  // the camera settles on the hovering character
    std::vector<double> frames;
    bench::FrameTimer timer;
    for (int i = 0; i < 400; ++i) {
      timer.start();
      tw.step();
      const double ms = timer.stop();
      if (!timer.preempted()) frames.push_back(ms);
    }
    std::sort(frames.begin(), frames.end());
    out.frameMs = frames.empty() ? 0 : frames[frames.size() / 2];
    out.heapMb = heapMb() - heapBefore;
    out.asleep = w.sleepingRoots().size();
    out.awake = w.roots().size();
    game::PlayerController* still = game::PlayerController::Instance.get();
    out.alive = still && still->object().isActiveInTree() && still->object().position().y > distance - 10;
  }
  return out;
}

// The three distances by turns, five times: the least of each distance's medians, so that a
// busy spell of the machine lands on one turn of one distance and is passed over.
void BM_FrameAtDistance(benchmark::State& state) {
  AtDistance at100, at1000, at10000;
  bool alive = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 5; ++turn) {
      for (auto [distance, best] : {std::pair{100.0f, &at100}, {1000.0f, &at1000}, {10000.0f, &at10000}}) {
        const AtDistance now = measureAt(distance);
        alive = alive && now.alive;
        if (turn == 0 || now.frameMs < best->frameMs) *best = now;
      }
    }
  }
  if (!alive) state.SkipWithError("the character did not hover at its distance");
  state.counters["ms_100"] = at100.frameMs;
  state.counters["ms_1000"] = at1000.frameMs;
  state.counters["ms_10000"] = at10000.frameMs;
  state.counters["ratio_10000_over_100"] = at100.frameMs > 0 ? at10000.frameMs / at100.frameMs : 0;
  state.counters["heap_mb_100"] = at100.heapMb;
  state.counters["heap_mb_10000"] = at10000.heapMb;
  state.counters["heap_mb_10000_over_100"] = at10000.heapMb - at100.heapMb;
  state.counters["asleep_10000"] = static_cast<double>(at10000.asleep);
  state.counters["awake_roots_10000"] = static_cast<double>(at10000.awake);
}
BENCHMARK(BM_FrameAtDistance)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
