// The course's own obstacles in the simulation: every shape of every shipped obstacle sits
// where its object is when the physics has stepped, frame after frame, while the obstacle's
// motions move its parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

std::vector<std::string> shippedObstacles() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(std::string(UPDRAFT_SOURCE_ASSETS) + "/templates")) {
    const std::string stem = e.path().stem().string();
    if (stem.rfind("obstacle_", 0) == 0) names.push_back(stem);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Each collider's shape in the world as the simulation has it, and how far that lies from
// where its object puts it: a circle's centre; a box's four corners (so a turn shows too).
// Polygons are left out.
struct Placed {
  const engine::Collider* collider;
  Vec2 mark;    // the circle's centre, or the corner the object's first corner should be
  float error;  // the farthest any of these points lies from the object's
};

float distance(b2Vec2 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::vector<Placed> placed(engine::World& w) {
  std::vector<Placed> out;
  b2World& b2 = engine::physics_detail::box2dWorld(w.physics().state());
  for (b2Body* b = b2.GetBodyList(); b; b = b->GetNext()) {
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      const auto* c = reinterpret_cast<const engine::Collider*>(f->GetUserData().pointer);
      const engine::SceneObject& o = c->object();
      if (f->GetType() == b2Shape::e_circle) {
        const b2Vec2 at = b->GetWorldPoint(static_cast<const b2CircleShape*>(f->GetShape())->m_p);
        out.push_back({c, {at.x, at.y}, distance(at, o.localToWorld({c->offset.x, c->offset.y, 0}))});
      } else if (const auto* box = dynamic_cast<const engine::BoxCollider*>(c)) {
        const auto* shape = static_cast<const b2PolygonShape*>(f->GetShape());
        Placed p{c, {}, 0};
        for (int k = 0; k < 4; ++k) {
          const Vec2 corner{c->offset.x + (k == 1 || k == 2 ? 0.5f : -0.5f) * box->size.x,
                            c->offset.y + (k >= 2 ? 0.5f : -0.5f) * box->size.y};
          const engine::Vec3 want = o.localToWorld({corner.x, corner.y, 0});
          float nearest = 1e9f;
          b2Vec2 at(0, 0);
          for (int v = 0; v < shape->m_count; ++v) {
            const b2Vec2 sim = b->GetWorldPoint(shape->m_vertices[v]);
            if (distance(sim, want) < nearest) nearest = distance(sim, want), at = sim;
          }
          if (k == 0) p.mark = {at.x, at.y};
          p.error = std::max(p.error, nearest);
        }
        out.push_back(p);
      }
    }
  }
  return out;
}

// Looks at the shapes at the start of the frame's scripts, right after the physics steps and
// before any script or motion moves anything again (made before the obstacle, it runs first).
struct Probe : engine::Script {
  std::vector<Placed> seen;
  void onFrame() override { seen = placed(world()); }
};

TEST(ShippedObstacles, EveryShapeFollowsItsObjectAsTheObstacleMoves) {
  const std::vector<std::string> names = shippedObstacles();
  ASSERT_GE(names.size(), 34u);
  int moving = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    testing_support::TestWorld tw;
    engine::World& w = tw.world();
    Probe* probe = w.createObject("probe")->add<Probe>();
    std::string err;
    auto t = w.templates().load(name, &err);
    ASSERT_TRUE(t) << err;
    ASSERT_NE(w.spawn(*t, {0.5f, 4, 0}, 0), nullptr);
    tw.step();
    const std::vector<Placed> first = probe->seen;
    ASSERT_FALSE(first.empty()) << "an obstacle has shapes";
    float travelled = 0;
    for (int frame = 0; frame < 90; ++frame) {
      tw.step();
      const std::vector<Placed>& now = probe->seen;
      ASSERT_EQ(now.size(), first.size()) << "frame " << frame;
      for (size_t i = 0; i < now.size(); ++i) {
        const Placed& c = now[i];
        ASSERT_LT(c.error, 1e-3) << c.collider->object().name() << " at frame " << frame;
        if (c.collider == first[i].collider)
          travelled = std::max(travelled, std::hypot(c.mark.x - first[i].mark.x, c.mark.y - first[i].mark.y));
      }
    }
    if (travelled > 0.05f) ++moving;
  }
  // Nearly the whole set moves: the comparison above ran on shapes in motion.
  EXPECT_GE(moving, static_cast<int>(names.size()) * 3 / 4);
}

}  // namespace
