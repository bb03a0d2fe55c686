// Collider shapes as Box2D fixtures. A Box2D body has a position and an angle but no scale, and
// one body carries the colliders of its object's children too, so every shape is built in its
// body's frame: the collider's local points go through the collider object's full world
// transform (parents' scale and rotation included) and then back through the body's pose.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace engine::physics_detail {
namespace {

// 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  b2Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
};

// Same composition as SceneObject::localToWorld: scale, then rotate, then translate.
Affine2 localMatrix(const SceneObject& o) {
  const float r = o.localRotation() * kDegToRad;
  const float cs = std::cos(r), sn = std::sin(r);
  const Vec2 s = o.localScale();
  const Vec3 p = o.localPosition();
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

Affine2 worldMatrix(const SceneObject& o) {
  Affine2 m = localMatrix(o);
  for (const SceneObject* p = o.parent(); p; p = p->parent()) m = localMatrix(*p) * m;
  return m;
}

// Inverse of the body frame (world position and angle of the body's object, no scale).
Affine2 inverseBodyFrame(const SceneObject& bodyObject) {
  const b2Vec2 p = worldPosition(bodyObject);
  const float r = worldAngle(bodyObject);
  const float cs = std::cos(r), sn = std::sin(r);
  // R(-r) * (x - p)
  return {cs, -sn, sn, cs, -(cs * p.x + sn * p.y), sn * p.x - cs * p.y};
}

// Box2D welds points closer than half a linear slop and needs a hull of positive area; a shape
// failing that (e.g. an object tweened to scale 0) gets no fixture until it grows again.
bool usablePolygon(const b2Vec2* pts, int n) {
  const float minDist = b2_linearSlop;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (b2DistanceSquared(pts[i], pts[j]) < minDist * minDist) return false;
  float area2 = 0;  // twice the area of the points taken in order
  for (int i = 0; i < n; ++i) area2 += b2Cross(pts[i], pts[(i + 1) % n]);
  return std::fabs(area2) > 4 * b2_linearSlop * b2_linearSlop;
}

bool buildShape(Collider& collider, const Affine2& m, b2CircleShape& circle, b2PolygonShape& poly,
                b2Shape*& out) {
  switch (collider.shape()) {
    case ColliderShape::Circle: {
      const auto& cc = static_cast<CircleCollider&>(collider);
      const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
      circle.m_radius = cc.radius * std::max(sx, sy);
      circle.m_p = m.apply(cc.offset);
      if (!(circle.m_radius > b2_linearSlop)) return false;
      out = &circle;
      return true;
    }
    case ColliderShape::Box: {
      const auto& bc = static_cast<BoxCollider&>(collider);
      const float hx = bc.size.x * 0.5f, hy = bc.size.y * 0.5f;
      const Vec2 o = bc.offset;
      const b2Vec2 pts[4] = {m.apply({o.x - hx, o.y - hy}), m.apply({o.x + hx, o.y - hy}),
                             m.apply({o.x + hx, o.y + hy}), m.apply({o.x - hx, o.y + hy})};
      if (!usablePolygon(pts, 4)) return false;
      poly.Set(pts, 4);
      out = &poly;
      return true;
    }
    case ColliderShape::Polygon: {
      const auto& pc = static_cast<PolygonCollider&>(collider);
      const int n = static_cast<int>(pc.points.size());
      if (n < 3 || n > b2_maxPolygonVertices) {
        log::warn(collider.object().path() + ": PolygonCollider needs 3 to " +
                  std::to_string(b2_maxPolygonVertices) + " points, has " + std::to_string(n) +
                  "; the collider is left out of the simulation");
        return false;
      }
      b2Vec2 pts[b2_maxPolygonVertices];
      for (int i = 0; i < n; ++i) pts[i] = m.apply(pc.points[static_cast<size_t>(i)] + pc.offset);
      if (!usablePolygon(pts, n)) return false;
      poly.Set(pts, n);
      out = &poly;
      return true;
    }
  }
  return false;
}

}  // namespace

b2Vec2 worldPosition(const SceneObject& o) {
  const Vec3 p = o.position();
  return {p.x, p.y};
}

float worldAngle(const SceneObject& o) { return o.rotation() * kDegToRad; }

namespace {
Affine2 shapeMatrix(Collider& collider, BodyRecord& rec) {
  return inverseBodyFrame(*rec.object) * worldMatrix(collider.object());
}
}  // namespace

b2Fixture* createFixture(Collider& collider, BodyRecord& rec) {
  b2CircleShape circle;
  b2PolygonShape poly;
  b2Shape* shape = nullptr;
  if (!buildShape(collider, shapeMatrix(collider, rec), circle, poly, shape)) return nullptr;
  b2FixtureDef def;
  def.shape = shape;
  // Density 1 everywhere: the body's mass is then scaled to Body::mass as a whole.
  def.density = 1;
  def.friction = 0.4f;
  def.restitution = 0;
  def.isSensor = collider.isTrigger();
  def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
  return rec.body->CreateFixture(&def);
}

bool reshapeFixture(Collider& collider, BodyRecord& rec, b2Fixture& fixture) {
  b2CircleShape circle;
  b2PolygonShape poly;
  b2Shape* shape = nullptr;
  if (!buildShape(collider, shapeMatrix(collider, rec), circle, poly, shape)) return false;
  b2Shape* current = fixture.GetShape();
  if (shape->GetType() != current->GetType()) return false;
  if (shape == &circle) {
    *static_cast<b2CircleShape*>(current) = circle;
    return true;
  }
  // Box2D allows editing a fixture's polygon in place as long as its vertex count stays.
  auto* currentPoly = static_cast<b2PolygonShape*>(current);
  if (currentPoly->m_count != poly.m_count) return false;
  *currentPoly = poly;
  return true;
}

}  // namespace engine::physics_detail
