// What a long run costs as the course grows: the play scene with its character, plus N live
// obstacles (each a real obstacle template with two coins, as the course builders place them;
// endless runs keep every passed obstacle alive), headless, logic and physics only.
//
// BM_CourseFrame/N: one whole frame of the engine (Engine::runFrame at 30 frames per second:
//   two physics steps), timed beside a raw Box2D world holding the same bodies and fixtures,
//   stepped the same two steps in the same run. `ratio` is engine frame / raw steps: the
//   engine's own overhead on top of the simulation it runs.
// BM_SpawnObstacle/N: spawning one more obstacle with its coins when N are alive.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "game/core/PlayerController.h"
#include "tests/support/test_world.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kObstacles[] = {"obstacle_gate", "obstacle_zigzag", "obstacle_saws", "obstacle_blocks"};

// One obstacle and two coins, below the start where the hovering character never meets them.
void placeObstacle(engine::World& w, int i) {
  const float y = -20.0f - 6.0f * static_cast<float>(i);
  w.spawn(*w.templates().load(kObstacles[i % 4]), {0, y, 0});
  const auto coin = w.templates().load("coin");
  w.spawn(*coin, {-0.8f, y + 1.5f, 0});
  w.spawn(*coin, {0.8f, y + 2.0f, 0});
}

// The play scene, running, with `obstacles` more placed.
std::unique_ptr<testing_support::TestWorld> course(int obstacles) {
  auto tw = std::make_unique<testing_support::TestWorld>();
  tw->world().loadSceneNow("Play");
  tw->step(3);  // the camera fits, the character spawns and starts (30 frames per second)
  for (int i = 0; i < obstacles; ++i) placeObstacle(tw->world(), i);
  tw->step(10);  // every body built
  return tw;
}

// A Box2D world with the same bodies and fixtures as the engine's, as they stand now.
class RawWorld : public b2ContactListener {
 public:
  explicit RawWorld(b2World& from) : world_(from.GetGravity()) {
    world_.SetContactListener(this);
    for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
      b2BodyDef def;
      def.type = b->GetType();
      def.position = b->GetPosition();
      def.angle = b->GetAngle();
      def.linearVelocity = b->GetLinearVelocity();
      def.angularVelocity = b->GetAngularVelocity();
      def.gravityScale = b->GetGravityScale();
      def.fixedRotation = b->IsFixedRotation();
      def.allowSleep = b->IsSleepingAllowed();
      def.enabled = b->IsEnabled();
      def.bullet = b->IsBullet();
      b2Body* copy = world_.CreateBody(&def);
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.density = f->GetDensity();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        copy->CreateFixture(&fd);
      }
      b2MassData md;
      b->GetMassData(&md);
      copy->SetMassData(&md);
    }
  }
  // The two steps of a frame at 30 frames per second, with contact begins recorded as the
  // engine records them.
  void frame() {
    for (int i = 0; i < 2; ++i) world_.Step(engine::PhysicsWorld::kFixedStep, 8, 3);
    begins_.clear();
  }
  void BeginContact(b2Contact* c) override { begins_.push_back(c); }
  int bodyCount() const { return world_.GetBodyCount(); }

 private:
  b2World world_;
  std::vector<b2Contact*> begins_;
};

void BM_CourseFrame(benchmark::State& state) {
  auto tw = course(static_cast<int>(state.range(0)));
  engine::World& w = tw->world();
  RawWorld raw(engine::physics_detail::box2dWorld(w.physics().state()));
  double engineSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    tw->step();
    const auto t1 = Clock::now();
    raw.frame();
    const auto t2 = Clock::now();
    const double frame = std::chrono::duration<double>(t1 - t0).count();
    engineSeconds += frame;
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(frame);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engineSeconds / n * 1e3;
  state.counters["raw_ms"] = rawSeconds / n * 1e3;
  state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
  state.counters["bodies"] = raw.bodyCount();
  state.counters["objects"] = static_cast<double>(w.objectCount());
  if (!game::PlayerController::Instance || !game::PlayerController::Instance->object().isActiveInTree())
    state.SkipWithError("the character is gone: the course is not what it should be");
}
BENCHMARK(BM_CourseFrame)->ArgName("obstacles")->Arg(0)->Arg(100)->Arg(300)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SpawnObstacle(benchmark::State& state) {
  const int alive = static_cast<int>(state.range(0));
  auto tw = course(alive);
  engine::World& w = tw->world();
  int next = alive;
  for (auto _ : state) placeObstacle(w, next++);  // one obstacle and its two coins: the time is per obstacle
}
BENCHMARK(BM_SpawnObstacle)->ArgName("obstacles")->Arg(0)->Arg(100)->Arg(300)->Arg(1000)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
