// Cost of one frame of tweens: 500 looping three-step sequences, as a busy screen would have
// (coins bobbing, obstacles swinging, UI pulsing).

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/motion/tween.h"

namespace {

void BM_TweenUpdate500LoopingSequences(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::TweenManager manager;
  std::vector<float> values(static_cast<size_t>(count), 0.0f);
  for (int i = 0; i < count; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    auto get = [v] { return *v; };
    auto set = [v](float x) { *v = x; };
    manager.sequence()
        .append(engine::Tween::floatTo(get, set, 1.0f, 0.4f).ease(engine::Ease::OutBack))
        .append(engine::Tween::floatTo(get, set, -1.0f, 0.8f).ease(engine::Ease::InOutSine))
        .append(engine::Tween::floatTo(get, set, 0.0f, 0.4f))
        .delay(0.001f * static_cast<float>(i))  // spread the phases
        .loops(-1);
  }
  manager.update(0.0f);
  for (auto _ : state) {
    manager.update(1.0f / 60.0f);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenUpdate500LoopingSequences)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
