// What a long endless run costs as the course grows, headless, logic and physics only: the
// play field of scene Main with its endless builder placing N obstacles of the real set (each
// with its coins; the builders keep every passed obstacle alive), the character hovering in the
// middle of them.
//
// BM_CourseFrame/N: one whole frame of the engine (Engine::runFrame at 30 frames per second:
//   two physics steps), timed beside a bare Box2D world holding the same bodies and fixtures,
//   its moving bodies set each frame where the course's motion puts them (recorded from the
//   course itself), stepped the same two steps, in the same run. `ratio` is engine frame / bare
//   frame: what the engine's objects, scripts, tweens and body syncing cost on top of the
//   simulation itself.
// BM_SpawnObstacle/N: the builder placing one more obstacle (with its coins) when N are alive,
//   with the bodies, fixtures and contacts the next step would make for it; each is taken away
//   again, untimed, so the course stays at N. The time is per obstacle; `vs_smallest` sets it
//   against the time at the smallest N (constant in the course size: about 1), both medians.
//   Times are the thread's processor time.
// BM_LiveObjectsAfter1000Units: the objects a 1,000-unit climb leaves alive.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <time.h>

#include <algorithm>
#include <chrono>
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
#include "game/core/Obstacle.h"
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
    if (obstacles < 4) {  // fewer than the start-up's: the first ones go
      int keep = obstacles;
      for (engine::SceneObject* r : tw.world().roots())
        if (r->find<game::Obstacle>() && keep-- <= 0) tw.world().destroy(r);
    }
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
  int obstacles() {
    int n = 0;
    for (engine::SceneObject* r : tw.world().roots()) n += r->find<game::Obstacle>() != nullptr;
    return n;
  }
  bool characterAlive() {
    game::PlayerController* p = game::PlayerController::Instance.get();
    return p && p->object().isActiveInTree();
  }
  testing_support::TestWorld tw;
};

// A bare Box2D world with the same bodies and fixtures as the engine's, as they stand, and
// the poses of its moving bodies over `frames` frames of the course's own motion, replayed in
// a loop, the shapes of the fixtures the course resizes (pulsing parts) set each frame as the
// course had them, and the contacts that begin kept as the engine keeps them: the least any
// game would do to run the same simulation.
// A circle's or polygon's geometry as it stands.
struct ShapeNow {
  b2Shape::Type type = b2Shape::e_circle;
  float radius = 0;
  b2Vec2 centre{0, 0};
  int count = 0;
  b2Vec2 points[b2_maxPolygonVertices];

  static ShapeNow of(b2Fixture& f) {
    ShapeNow s;
    s.type = f.GetType();
    if (s.type == b2Shape::e_circle) {
      const auto* c = static_cast<const b2CircleShape*>(f.GetShape());
      s.radius = c->m_radius;
      s.centre = c->m_p;
    } else if (s.type == b2Shape::e_polygon) {
      const auto* p = static_cast<const b2PolygonShape*>(f.GetShape());
      s.count = p->m_count;
      for (int i = 0; i < p->m_count; ++i) s.points[i] = p->m_vertices[i];
    }
    return s;
  }
  void applyTo(b2Fixture& f) const {
    if (type == b2Shape::e_circle) {
      auto* c = static_cast<b2CircleShape*>(f.GetShape());
      c->m_radius = radius;
      c->m_p = centre;
    } else if (type == b2Shape::e_polygon) {
      static_cast<b2PolygonShape*>(f.GetShape())->Set(points, count);
    }
  }
  bool operator==(const ShapeNow& o) const {
    if (type != o.type || radius != o.radius || centre.x != o.centre.x || centre.y != o.centre.y || count != o.count)
      return false;
    for (int i = 0; i < count; ++i)
      if (points[i].x != o.points[i].x || points[i].y != o.points[i].y) return false;
    return true;
  }
};

class BareWorld : public b2ContactListener {
 public:
  BareWorld(Course& course, int frames) : world_(b2Vec2(0, -9.81f)) {
    world_.SetContactListener(this);
    b2World& from = engine::physics_detail::box2dWorld(course.tw.world().physics().state());
    std::vector<std::pair<b2Body*, b2Body*>> pairs;  // the engine's, ours
    std::vector<std::pair<b2Fixture*, b2Fixture*>> fixturePairs;
    for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
      b2BodyDef def;
      def.type = b->GetType();
      def.position = b->GetPosition();
      def.angle = b->GetAngle();
      def.linearVelocity = b->GetLinearVelocity();
      def.angularVelocity = b->GetAngularVelocity();
      def.gravityScale = b->GetGravityScale();
      def.fixedRotation = b->IsFixedRotation();
      def.enabled = b->IsEnabled();
      b2Body* copy = world_.CreateBody(&def);
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.density = f->GetDensity();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        fixturePairs.push_back({f, copy->CreateFixture(&fd)});
        ++fixtures_;
      }
      b2MassData md;
      b->GetMassData(&md);
      copy->SetMassData(&md);
      pairs.push_back({b, copy});
    }
    // Which bodies the course moves, and where, frame by frame.
    std::vector<std::vector<b2Transform>> seen;
    std::vector<std::vector<ShapeNow>> shapes;  // per frame, one per fixture
    for (int f = 0; f < frames; ++f) {
      course.tw.step();
      seen.emplace_back();
      for (auto& [engineBody, ours] : pairs) seen.back().push_back(engineBody->GetTransform());
      shapes.emplace_back();
      for (auto& [engineFixture, ours] : fixturePairs) shapes.back().push_back(ShapeNow::of(*engineFixture));
    }
    for (size_t i = 0; i < fixturePairs.size(); ++i) {
      bool resized = false;
      for (const auto& frame : shapes) resized = resized || !(frame[i] == shapes.front()[i]);
      if (!resized) continue;
      resized_.push_back(fixturePairs[i].second);
      for (size_t f = 0; f < shapes.size(); ++f) {
        if (resizedShapes_.size() <= f) resizedShapes_.emplace_back();
        resizedShapes_[f].push_back(shapes[f][i]);
      }
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
      if (pairs[i].first->GetType() == b2_dynamicBody) continue;  // the simulation moves these itself
      bool moves = false;
      for (const auto& frame : seen) {
        const b2Transform& t = frame[i];
        const b2Transform& t0 = seen.front()[i];
        moves = moves || t.p.x != t0.p.x || t.p.y != t0.p.y || t.q.s != t0.q.s || t.q.c != t0.q.c;
      }
      if (!moves) continue;
      moving_.push_back(pairs[i].second);
      for (size_t f = 0; f < seen.size(); ++f) {
        if (poses_.size() <= f) poses_.emplace_back();
        poses_[f].push_back(seen[f][i]);
      }
    }
  }
  // One frame: the resized fixtures given the shapes the course had, the moving bodies put
  // where it had them (a resized fixture's body is set where it is, which brings its
  // broad-phase box up to date), then the two steps.
  void frame() {
    const size_t f = next_++;
    if (!resizedShapes_.empty()) {
      const auto& now = resizedShapes_[f % resizedShapes_.size()];
      for (size_t i = 0; i < resized_.size(); ++i) {
        now[i].applyTo(*resized_[i]);
        b2Body* b = resized_[i]->GetBody();
        b->SetTransform(b->GetPosition(), b->GetAngle());
      }
    }
    if (!poses_.empty()) {
      const auto& now = poses_[f % poses_.size()];
      for (size_t i = 0; i < moving_.size(); ++i) moving_[i]->SetTransform(now[i].p, now[i].q.GetAngle());
    }
    for (int i = 0; i < 2; ++i) {
      world_.Step(engine::PhysicsWorld::kFixedStep, 8, 3);
      begins_.clear();
    }
  }
  void BeginContact(b2Contact* c) override { begins_.push_back(c); }
  int bodies() const { return world_.GetBodyCount(); }
  size_t fixtures() const { return fixtures_; }
  size_t moving() const { return moving_.size(); }
  size_t resized() const { return resized_.size(); }

 private:
  b2World world_;
  size_t fixtures_ = 0;
  std::vector<b2Body*> moving_;
  std::vector<std::vector<b2Transform>> poses_;  // per frame, one per moving body
  std::vector<b2Fixture*> resized_;
  std::vector<std::vector<ShapeNow>> resizedShapes_;  // per frame, one per resized fixture
  size_t next_ = 0;
  std::vector<b2Contact*> begins_;
};

using Clock = std::chrono::steady_clock;

void BM_CourseFrame(benchmark::State& state) {
  Course course(static_cast<int>(state.range(0)));
  BareWorld bare(course, 60);  // two seconds of the course's motion
  double engineSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    course.tw.step();
    const auto t1 = Clock::now();
    bare.frame();
    const auto t2 = Clock::now();
    const double frame = std::chrono::duration<double>(t1 - t0).count();
    engineSeconds += frame;
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(frame);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engineSeconds / n * 1e3;
  state.counters["bare_ms"] = bareSeconds / n * 1e3;
  state.counters["ratio"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
  state.counters["live_obstacles"] = course.obstacles();
  state.counters["live_objects"] = static_cast<double>(course.tw.world().objectCount());
  state.counters["bodies"] = bare.bodies();
  state.counters["fixtures"] = static_cast<double>(bare.fixtures());
  state.counters["moving_bodies"] = static_cast<double>(bare.moving());
  state.counters["resized_fixtures"] = static_cast<double>(bare.resized());
  if (!course.characterAlive()) state.SkipWithError("the character died: the course was not all there");
}
BENCHMARK(BM_CourseFrame)->ArgName("obstacles")->Arg(0)->Arg(100)->Arg(300)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The processor time of this thread, in seconds: a spawn is short, and on a busy machine the
// time the system gives another process would be most of a wall clock's reading.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The time of one spawn at each course size measured so far, to set the larger against the
// smallest (the sizes run in rising order).
std::map<int64_t, double>& spawnSeconds() {
  static std::map<int64_t, double> seconds;
  return seconds;
}

void BM_SpawnObstacle(benchmark::State& state) {
  Course course(static_cast<int>(state.range(0)));
  engine::World& w = course.tw.world();
  game::EndlessManager& b = *game::EndlessManager::Instance;
  b2World& simulation = engine::physics_detail::box2dWorld(w.physics().state());
  const size_t objectsBefore = w.objectCount();
  const int obstaclesBefore = course.obstacles();
  const float height = b.m_safedistance;
  std::vector<engine::SceneObject*> spawned;
  uint64_t mark = w.rootsAfter(0, spawned);
  double objects = 0;
  // One spawn and its undoing, the spawn timed.
  auto spawnOnce = [&] {
    const double t0 = threadSeconds();
    b._GenrateObstacle(500);  // one item: an obstacle with its coins, now and then a power-up
    // ...with the bodies and fixtures it makes, and their contacts, which the next step would
    // otherwise make before it simulates.
    w.physics().buildPending(w);
    const_cast<b2ContactManager&>(simulation.GetContactManager()).FindNewContacts();
    const double spent = threadSeconds() - t0;
    const double made = static_cast<double>(w.objectCount() - objectsBefore);
    // The item goes again, and the course stays the size it is measured at.
    mark = w.rootsAfter(mark, spawned);
    for (engine::SceneObject* r : spawned) w.destroy(r);
    w.beginFrame();
    w.endOfFrame();
    b.m_safedistance = height;
    return std::pair{spent, made};
  };
  for (int i = 0; i < 200; ++i) spawnOnce();  // the memory a spawn touches made warm, as in play
  std::vector<double> spawns;
  for (auto _ : state) {
    const auto [spent, made] = spawnOnce();
    objects += made;
    spawns.push_back(spent);
    state.SetIterationTime(spent);
  }
  // The median: on a busy machine a few spawns meet a cache another process has emptied.
  std::sort(spawns.begin(), spawns.end());
  const double perSpawn = spawns[spawns.size() / 2];
  state.counters["median_us"] = perSpawn * 1e6;
  spawnSeconds()[state.range(0)] = perSpawn;
  state.counters["objects_per_item"] = objects / static_cast<double>(state.iterations());
  state.counters["live_obstacles"] = course.obstacles();
  state.counters["vs_smallest"] = perSpawn / spawnSeconds().begin()->second;
  if (course.obstacles() != obstaclesBefore || w.objectCount() != objectsBefore)
    state.SkipWithError("the course changed size while it was measured");
}
BENCHMARK(BM_SpawnObstacle)->ArgName("obstacles")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
}  // namespace
