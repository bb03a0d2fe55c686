// Cost of one whole frame (Engine::runFrame, headless, fixed frame time) of a busy course:
// 500 obstacles swinging on looping tweens, each a kinematic trigger collider, and one dynamic
// character flying through them. A second case builds the course the way obstacle templates
// do: static roots whose tweened parts are child colliders (their fixtures follow the parts).

#include <benchmark/benchmark.h>

#include "engine/physics/physics.h"
#include "engine/motion/tween_targets.h"
#include "tests/support/test_world.h"

namespace {

constexpr int kColumns = 20;
constexpr float kSpacing = 2.0f;

// Flies the character across the course and back in at the left, row by row.
struct Flyer : engine::Script {
  int triggers = 0;
  void onFrame() override {
    auto* rb = find<engine::Body>();
    rb->setVelocity({12, 1.5f});
    const engine::Vec3 p = object().position();
    if (p.x > kColumns * kSpacing) object().setPosition({-1, p.y > 50 ? 0 : p.y, 0});
  }
  void onTrigger(engine::Collider&) override { ++triggers; }
};

void swing(engine::SceneObject& o, float x) {
  o.world().tweens()
      .sequence(o.lifetime())
      .append(engine::tween::moveX(o, x + 0.5f, 0.6f))
      .append(engine::tween::rotateZ(o, o.localRotation() + 90, 0.4f))
      .append(engine::tween::moveX(o, x, 0.6f))
      .delay(0.002f * x)
      .loops(-1);
}

engine::SceneObject* obstacle(engine::World& w, const char* name, engine::Vec2 at, engine::SceneObject* parent,
                             engine::BodyType type) {
  engine::SceneObject* o = w.createObject(name, parent);
  o->setLocalPosition({at.x, at.y, 0});
  if (!parent) o->add<engine::Body>()->setBodyType(type);
  auto* box = o->add<engine::BoxCollider>();
  box->size = {0.8f, 0.8f};
  box->setTrigger(true);
  return o;
}

void BM_FrameOfBusyCourse(benchmark::State& state) {
  const bool partsUnderStaticRoots = state.range(0) != 0;
  testing_support::TestWorld tw;
  engine::World& w = tw.world();
  constexpr int kObstacles = 500;
  constexpr int kPartsPerRoot = 5;
  engine::SceneObject* root = nullptr;
  for (int i = 0; i < kObstacles; ++i) {
    const engine::Vec2 at{static_cast<float>(i % kColumns) * kSpacing, static_cast<float>(i / kColumns) * kSpacing};
    engine::SceneObject* o = nullptr;
    if (partsUnderStaticRoots) {
      if (i % kPartsPerRoot == 0) {
        root = w.createObject("obstacle");
        root->setLocalPosition({at.x, at.y, 0});
        root->add<engine::Body>()->setBodyType(engine::BodyType::Static);
      }
      o = obstacle(w, "part", {static_cast<float>(i % kPartsPerRoot) * 0.3f, 0}, root, engine::BodyType::Static);
    } else {
      o = obstacle(w, "obstacle", at, nullptr, engine::BodyType::Kinematic);
    }
    swing(*o, o->localPosition().x);
  }
  engine::SceneObject* character = w.createObject("character");
  character->setPosition({-1, 0.9f, 0});
  auto* rb = character->add<engine::Body>();
  rb->setGravityScale(0);
  character->add<engine::CircleCollider>()->radius = 0.4f;
  auto* flyer = character->add<Flyer>();

  tw.step(120);  // tweens running, every body built
  const int before = flyer->triggers;
  for (auto _ : state) tw.step();
  state.counters["triggers_per_frame"] =
      benchmark::Counter(static_cast<double>(flyer->triggers - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameOfBusyCourse)->ArgName("parts_under_static_roots")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
