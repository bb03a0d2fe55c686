// One frame of the desktop backend on the off-screen software renderer (the slowest renderer
// the game may get): a busy world of sprites plus a full-screen UI's worth of commands.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/offscreen.h"

namespace {

using namespace engine;

DrawList busyFrame() {
  DrawList list;
  list.clearColor = {0.55f, 0.78f, 0.95f, 1};
  const char* sprites[] = {"character", "coin", "cloud", "probe"};
  // 200 world sprites: sizes 24..88 px, a third of them turning.
  for (int i = 0; i < 200; ++i) {
    ImageDraw d;
    d.sprite = sprites[i % 4];
    float size = 24 + static_cast<float>((i * 37) % 64);
    d.dest = {static_cast<float>((i * 53) % 500), static_cast<float>((i * 97) % 920), size, size};
    d.angleDegrees = i % 3 == 0 ? static_cast<float>((i * 29) % 360) : 0;
    d.flipX = i % 5 == 0;
    list.commands.push_back(d);
  }
  // The UI: panels and icons, labels, a couple of shapes.
  for (int i = 0; i < 40; ++i) {
    ImageDraw d;
    d.sprite = i % 2 ? "" : sprites[i % 3];
    d.dest = {static_cast<float>(20 + (i % 5) * 100), static_cast<float>(40 + (i / 5) * 110), 90, 60};
    d.color = {1, 1, 1, i % 2 ? 0.6f : 1};
    if (i == 7) {
      d.fill = FillMode::Radial;
      d.fillAmount = 0.6f;
    }
    list.commands.push_back(d);
  }
  for (int i = 0; i < 15; ++i) {
    TextDraw t;
    t.text = i % 3 ? "Best <b>" + std::to_string(100 + i) + "</b> m" : "<color=#ffcc00>Tap to fly</color>";
    t.box = {20, static_cast<float>(30 + i * 60), 500, 50};
    t.fontSize = 28;
    list.commands.push_back(t);
  }
  ShapeDraw circle;
  circle.kind = ShapeKind::Circle;
  circle.dest = {220, 400, 100, 100};
  circle.color = {1, 1, 1, 0.4f};
  ShapeDraw panel;
  panel.kind = ShapeKind::RoundedRect;
  panel.dest = {40, 700, 460, 180};
  panel.radius = 30;
  panel.color = {0.1f, 0.15f, 0.3f, 0.85f};
  ShapeDraw line;
  line.kind = ShapeKind::Line;
  line.dest = {40, 690, 460, 0};
  line.thickness = 4;
  list.commands.push_back(circle);
  list.commands.push_back(panel);
  list.commands.push_back(line);
  return list;
}

const std::string kTestAssets = std::string(UPDRAFT_SOURCE_ASSETS) + "/../tests/assets";

void BM_OffscreenFrame540x960(benchmark::State& state) {
  bench::QuietScope scope(kTestAssets);
  auto platform = bench::offscreenPlatform();
  if (!platform) {
    state.SkipWithError("no SDL platform");
    return;
  }
  DrawList frame = busyFrame();
  platform->render(frame);  // the first frame rasterises sprites and labels; measure the rest
  for (auto _ : state) platform->render(frame);
  state.counters["commands"] = static_cast<double>(frame.commands.size());
  platform.reset();
}
BENCHMARK(BM_OffscreenFrame540x960)->Unit(benchmark::kMillisecond);

// The worst case for the software renderer's turned-sprite cache: 30 sprites of different
// sizes that never stop spinning, so most frames need new rasterisations.
void BM_OffscreenFrameSpinningSprites(benchmark::State& state) {
  bench::QuietScope scope(kTestAssets);
  auto platform = bench::offscreenPlatform();
  if (!platform) {
    state.SkipWithError("no SDL platform");
    return;
  }
  DrawList frame;
  const char* sprites[] = {"character", "coin", "cloud"};
  for (int i = 0; i < 30; ++i) {
    ImageDraw d;
    d.sprite = sprites[i % 3];
    float size = 40 + static_cast<float>(i);
    d.dest = {static_cast<float>((i * 53) % 480), static_cast<float>((i * 97) % 900), size, size};
    frame.commands.push_back(d);
  }
  int tick = 0;
  for (auto _ : state) {
    ++tick;
    for (size_t i = 0; i < frame.commands.size(); ++i)
      std::get<ImageDraw>(frame.commands[i]).angleDegrees = static_cast<float>((tick * 7 + static_cast<int>(i) * 13) % 360);
    platform->render(frame);
  }
  platform.reset();
}
BENCHMARK(BM_OffscreenFrameSpinningSprites)->Unit(benchmark::kMillisecond);

}  // namespace
