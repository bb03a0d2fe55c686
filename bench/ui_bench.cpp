// One drawn frame of a busy screen: 200 world sprites under a full-screen UI (about 40 images,
// 15 labels and 10 buttons in nested panels). Measures the engine's draw-list collection
// alone, then collection plus the off-screen SDL renderer drawing it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/offscreen.h"
#include "engine/render/camera.h"
#include "engine/engine.h"
#include "engine/backends/headless/headless_platform.h"
#include "engine/render/draw_collect.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_components.h"

namespace {

using namespace engine;
using namespace engine::ui;

const char* const kSprites[] = {"demo_balloon", "demo_crate", "demo_cloud", "demo_button"};

SceneObject* uiObject(World& w, const std::string& name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                     Vec2 pos, Vec2 size) {
  SceneObject* o = w.createObject(name, parent);
  auto* r = o->add<UiRect>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->position = pos;
  r->size = size;
  return o;
}

// Positions come from fixed strides with a modulo instead of random numbers, so each run builds
// the same scene. x falls in -2.8 to 2.7 and y in -5 to 4.9; sprite 1, for example, lands at (0.9,
// 0.3).
void buildWorld(World& w) {
  SceneObject* cam = w.createObject("Camera");
  cam->add<Camera>()->orthographicSize = 5;
  for (int i = 0; i < 200; ++i) {
    SceneObject* o = w.createObject("Sprite" + std::to_string(i));
    o->setLocalPosition({static_cast<float>((i * 37) % 56) / 10 - 2.8f, static_cast<float>((i * 53) % 100) / 10 - 5});
    // One sprite in three gets an angle, such as 87 degrees for sprite 3; sprite 0 also takes this
    // branch but its angle works out as 0.
    o->setLocalRotation(i % 3 == 0 ? static_cast<float>((i * 29) % 360) : 0);
    auto* s = o->add<Sprite>();
    s->sprite.name = kSprites[i % 3];
    // The factor steps through 1, 4/3, 5/3 and 2, giving squares from 0.3 to 0.6 on a side.
    s->size = Vec2{0.3f, 0.3f} * (1 + static_cast<float>(i % 4) / 3);
    s->drawOrder = i % 5;
  }
}

void buildUi(World& w) {
  SceneObject* canvas = w.createObject("Canvas");
  canvas->add<Canvas>();
  SceneObject* screen = uiObject(w, "Screen", canvas, {0, 0}, {1, 1}, {}, {});
  screen->add<Panel>();
  screen->add<Image>()->color = {0, 0, 0, 0.2f};  // dimmed backdrop

  SceneObject* header = uiObject(w, "Header", screen, {0, 1}, {1, 1}, {0, -150}, {0, 300});
  header->add<Panel>()->alpha = 0.95f;
  for (int i = 0; i < 10; ++i) {
    SceneObject* icon = uiObject(w, "Icon" + std::to_string(i), header, {0, 0.5f}, {0, 0.5f},
                                {60.f + static_cast<float>(i) * 105, 0}, {90, 90});
    auto* img = icon->add<Image>();
    img->sprite.name = kSprites[i % 3];
    if (i == 3) {
      // The SDL backend draws a radial image as a triangle fan only while its amount is below 1;
      // 0.6 sweeps 216 degrees of the turn.
      img->fillMode = FillMode::Radial;
      img->fillAmount = 0.6f;
    }
  }
  for (int i = 0; i < 5; ++i) {
    SceneObject* l = uiObject(w, "Stat" + std::to_string(i), header, {0, 0}, {1, 0},
                             {0, -40.f - static_cast<float>(i) * 60}, {-80, 56});
    l->add<Label>()->setText("Best <b>" + std::to_string(100 + i) + "</b> m");
  }

  SceneObject* grid = uiObject(w, "Grid", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {1000, 800});
  grid->add<Panel>();
  for (int i = 0; i < 20; ++i) {
    // Five columns by four rows at a pitch of 200: cell 7 is column 2, row 1, so its position is
    // (500, 300). Cells of 180 leave gaps of 20, so none overlap.
    SceneObject* cell = uiObject(w, "Cell" + std::to_string(i), grid, {0, 0}, {0, 0},
                                {100.f + static_cast<float>(i % 5) * 200, 100.f + static_cast<float>(i / 5) * 200},
                                {180, 180});
    auto* img = cell->add<Image>();
    img->sprite.name = i % 2 ? "" : kSprites[i % 3];
    img->color = {1, 1, 1, i % 2 ? 0.5f : 1};
  }

  SceneObject* outer = uiObject(w, "Buttons", screen, {0, 0}, {1, 0}, {0, 350}, {0, 600});
  outer->add<Panel>()->alpha = 0.9f;
  SceneObject* inner = uiObject(w, "Row", outer, {0, 0}, {1, 1}, {}, {});
  inner->add<Panel>();
  for (int i = 0; i < 10; ++i) {
    // i / 5 is an integer division that picks the row: button 7 gets column 2, row 1 and position
    // (540, 450).
    SceneObject* b = uiObject(w, "Button" + std::to_string(i), inner, {0, 0}, {0, 0},
                             {110.f + static_cast<float>(i % 5) * 215, 150.f + static_cast<float>(i / 5) * 300},
                             {200, 120});
    b->add<Image>()->sprite.name = "demo_button";
    b->add<Button>()->addListener([] {});
    SceneObject* caption = uiObject(w, "Caption", b, {0, 0}, {1, 1}, {}, {});
    auto* l = caption->add<Label>();
    // Even captions carry a colour tag and odd ones are plain, so the frame holds both kinds of
    // text.
    l->setText(i % 2 ? "Play" : "<color=#ffcc00>Shop</color>");
    l->fontSize = 44;
  }
}

void BM_CollectDrawList(benchmark::State& state) {
  bench::QuietScope scope;
  Engine eng(std::make_unique<HeadlessPlatform>(Vec2{540, 960}), EngineOptions{true, false});
  buildWorld(eng.world());
  buildUi(eng.world());
  DrawList list;
  DrawCollector draws;
  ui::UiDrawer uiDraws;
  // World commands go in first and the UI is appended to the same list. The captures are by
  // reference, so each round reuses one list and one pair of collectors instead of building new
  // ones.
  const auto collect = [&] {
    draws.collect(eng.world(), {540, 960}, list);
    uiDraws.append(eng.world(), {540, 960}, list);
  };
  collect();  // grows the lists once
  for (auto _ : state) {
    collect();
    // Nothing in the loop reads the list, so this keeps the compiler from dropping the work as
    // unused.
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_CollectDrawList)->Unit(benchmark::kMicrosecond);

void BM_CollectAndRenderOffscreen540x960(benchmark::State& state) {
  bench::QuietScope scope;
  auto platform = bench::offscreenPlatform();
  if (!platform) {
    // SkipWithError only marks the run as failed; the return is needed to keep the null platform
    // away from the Engine below.
    state.SkipWithError("no SDL platform");
    return;
  }
  Engine eng(std::move(platform), EngineOptions{true, false});
  buildWorld(eng.world());
  buildUi(eng.world());
  DrawList list;
  DrawCollector draws;
  ui::UiDrawer uiDraws;
  const auto collect = [&] {
    draws.collect(eng.world(), {540, 960}, list);
    uiDraws.append(eng.world(), {540, 960}, list);
  };
  // Must come before the untimed render, which would otherwise get an empty list and leave the
  // first-time rasterising to the timed loop.
  collect();
  eng.platform().render(list);  // the first frame rasterises sprites and labels; measure the rest
  for (auto _ : state) {
    collect();
    eng.platform().render(list);
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_CollectAndRenderOffscreen540x960)->Unit(benchmark::kMillisecond);

}  // namespace
