// Cost of the endless course's frames (logic and physics, headless) with 300 live obstacles of
// the real set, against a bare Box2D world stepping the same bodies: the same fixtures, the same
// bodies moved by hand every frame where the course's motion moves them, two steps of 1/60 s a
// frame. The ratio says what the engine's objects, scripts, tweens and body syncing cost on top
// of the simulation itself. A third case builds the course up to a height of 1,000 units, as
// a long climb does, and reports the objects left alive (the builders remove nothing; only spent
// markers go).
//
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
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerController.h"
#include "game/level/EndlessManager.h"
#include "tests/support/test_world.h"

namespace {

using nlohmann::json;

// The play field of scene "Main" and its endless builder with the whole obstacle set.
json courseScene() {
  std::string text;
  engine::assets::readFile(engine::assets::path("scenes/Main.json"), text);
  const json main = json::parse(text);
  json builder;
  for (const auto& o : main["objects"])
    if (o.value("name", "") == "EndlessManager") builder = o;
  json objects = json::parse(R"([
    {"name": "Camera", "position": [0, 0, -10],
     "components": [
       {"type": "Camera", "orthographicSize": 3, "primary": true},
       {"type": "CameraController", "smoothing": 6, "m_offset": [0, 1, 0], "m_yoffset": 1},
       {"type": "Borderdetecor", "m_leftcolider": "Camera/LeftEdge", "m_rightcolider": "Camera/RightEdge",
        "m_bottomcolider": "Camera/BottomEdge"}],
     "children": [{"template": "left_edge", "name": "LeftEdge"}, {"template": "right_edge", "name": "RightEdge"},
                  {"template": "bottom_edge", "name": "BottomEdge"}]},
    {"name": "GameManager", "components": [{"type": "GameManager", "m_players": ["player_0"]}]}
  ])");
  objects.push_back(builder);
  return json{{"objects", objects}};
}

// A course of `obstacles` placed by the endless builder (drawn from the whole set, as above a
// climb of 90), the character hovering in the middle of it.
struct Course {
  explicit Course(int obstacles) {
    engine::SceneLoader loader(tw.world());
    auto staged = loader.loadSceneJson(courseScene(), "bench course");
    tw.world().adopt(std::move(*staged));
    tw.stepSeconds(0.6);  // the builder's start-up: four obstacles
    game::EndlessManager& b = *game::EndlessManager::Instance;
    float wait = 0;  // in the open air below the middle obstacle, where the character waits
    for (int i = 4; i < obstacles; ++i) {
      b._GenrateObstacle(500);
      if (i == obstacles / 2 && b.m_tempgo && b.m_obstacle)
        wait = b.m_tempgo->position().y - b.m_obstacle->m_mysafedistance + 1.2f;
    }
    game::GameManager::Instance->_GenratePlayer({0, wait, 0});
    tw.step(60);  // every body built, every motion running
  }
  testing_support::TestWorld tw;
};

void BM_EndlessFrameWith300Obstacles(benchmark::State& state) {
  Course course(300);
  for (auto _ : state) course.tw.step();
  state.counters["live_objects"] = static_cast<double>(course.tw.world().objectCount());
  game::PlayerController* p = game::PlayerController::Instance.get();
  if (!p || !p->object().isActiveInTree()) state.SkipWithError("the character died: the course was not all there");
}
BENCHMARK(BM_EndlessFrameWith300Obstacles)->Unit(benchmark::kMillisecond);

// The same bodies and fixtures in a bare Box2D world, the moving ones set where the course's
// motion puts them each frame (recorded from the course itself over two seconds).
void BM_BareBox2DWithTheSameBodies(benchmark::State& state) {
  Course course(300);
  engine::World& w = course.tw.world();
  b2World world(b2Vec2(0, -9.81f));
  std::map<engine::SceneObject*, b2Body*> bodies;  // one per object that carries a body
  std::vector<std::pair<engine::SceneObject*, b2Body*>> moving;
  std::vector<engine::SceneObject*> stack(w.roots().begin(), w.roots().end());
  size_t fixtures = 0;
  while (!stack.empty()) {
    engine::SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->isActiveInTree()) continue;
    for (auto* c : o->children()) stack.push_back(c);
    for (auto& comp : o->components()) {
      auto* col = dynamic_cast<engine::Collider*>(comp.get());
      if (!col || !col->isRunning()) continue;
      engine::Body* rb = col->body();
      engine::SceneObject* owner = rb ? &rb->object() : o;
      b2Body*& body = bodies[owner];
      if (!body) {
        b2BodyDef def;
        def.type = !rb ? b2_staticBody : rb->bodyType() == engine::BodyType::Dynamic ? b2_dynamicBody
                   : rb->bodyType() == engine::BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
        const engine::Vec3 p = owner->position();
        def.position.Set(p.x, p.y);
        def.angle = owner->rotation() * engine::kPi / 180;
        def.fixedRotation = true;
        def.gravityScale = 0;
        body = world.CreateBody(&def);
        if (def.type == b2_kinematicBody) moving.push_back({owner, body});
      }
      b2FixtureDef fd;
      fd.isSensor = col->isTrigger();
      fd.density = 1;
      b2CircleShape circle;
      b2PolygonShape box;
      const engine::Vec3 at = owner->worldToLocal(o->localToWorld({col->offset.x, col->offset.y, 0}));
      if (auto* c = dynamic_cast<engine::CircleCollider*>(col)) {
        circle.m_radius = c->radius * std::fabs(o->worldScale().x);
        circle.m_p.Set(at.x, at.y);
        fd.shape = &circle;
      } else if (auto* bx = dynamic_cast<engine::BoxCollider*>(col)) {
        const engine::Vec2 s = o->worldScale();
        box.SetAsBox(std::max(0.01f, bx->size.x * std::fabs(s.x) / 2), std::max(0.01f, bx->size.y * std::fabs(s.y) / 2),
                     b2Vec2(at.x, at.y), (o->rotation() - owner->rotation()) * engine::kPi / 180);
        fd.shape = &box;
      } else {
        continue;
      }
      body->CreateFixture(&fd);
      ++fixtures;
    }
  }
  // Two seconds of the course's own motion, replayed in a loop.
  constexpr int kFrames = 60;
  std::vector<std::vector<b2Transform>> poses(kFrames);
  for (int f = 0; f < kFrames; ++f) {
    course.tw.step();
    for (auto& [o, b] : moving) {
      const engine::Vec3 p = o->position();
      poses[static_cast<size_t>(f)].push_back(b2Transform(b2Vec2(p.x, p.y), b2Rot(o->rotation() * engine::kPi / 180)));
    }
  }
  int frame = 0;
  for (auto _ : state) {
    const auto& now = poses[static_cast<size_t>(frame++ % kFrames)];
    for (size_t i = 0; i < moving.size(); ++i) moving[i].second->SetTransform(now[i].p, now[i].q.GetAngle());
    world.Step(1.0f / 60, 8, 3);
    world.Step(1.0f / 60, 8, 3);
  }
  state.counters["bodies"] = static_cast<double>(world.GetBodyCount());
  state.counters["fixtures"] = static_cast<double>(fixtures);
  state.counters["moving_bodies"] = static_cast<double>(moving.size());
}
BENCHMARK(BM_BareBox2DWithTheSameBodies)->Unit(benchmark::kMillisecond);

// The course of a 1,000-unit climb: how many objects it leaves alive (markers removed as the
// view's marker remover would, everything else kept).
void BM_LiveObjectsAfter1000Units(benchmark::State& state) {
  for (auto _ : state) {
    Course course(4);
    game::EndlessManager& b = *game::EndlessManager::Instance;
    int obstacles = 4;
    while (b.m_safedistance < 1000) {
      b._GenrateObstacle(b.m_safedistance);
      ++obstacles;
    }
    // The spent markers are gone by then (the remover below the view takes each one).
    for (engine::SceneObject* r : course.tw.world().roots())
      if (auto* m = r->findChild("Marker")) course.tw.world().destroy(m);
    course.tw.step();
    state.counters["obstacles"] = obstacles;
    state.counters["live_objects"] = static_cast<double>(course.tw.world().objectCount());
  }
}
BENCHMARK(BM_LiveObjectsAfter1000Units)->Iterations(1)->Unit(benchmark::kMillisecond);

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
