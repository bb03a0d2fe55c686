// Body, Collider and PhysicsWorld: the components' side. The Box2D work lives in
// physics_world.cpp (bodies, sync, steps, contacts) and physics_shapes.cpp (fixtures).
#include "engine/physics/physics.h"

#include <cmath>
#include <cstdio>

#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

namespace engine {

using physics_detail::BodyRecord;

void readField(const nlohmann::json& j, BodyType& v, LoadContext&, const std::string& where) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s == "dynamic") return void(v = BodyType::Dynamic);
    if (s == "kinematic") return void(v = BodyType::Kinematic);
    if (s == "static") return void(v = BodyType::Static);
  }
  throw LoadError(where + ": expected \"dynamic\", \"kinematic\" or \"static\", got " + describeJson(j));
}

namespace {
std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}
bool usableLength(float v) { return v > 0 && v <= kLongestSide; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

void readField(const nlohmann::json& j, LengthField& v, LoadContext& ctx, const std::string& where) {
  float value = 0;
  readField(j, value, ctx, where);
  if (!usableLength(value))
    throw LoadError(where + ": expected a length above 0 and at most " + number(kLongestSide) + ", got " + number(value));
  *v.value = value;
}

void readField(const nlohmann::json& j, SidesField& v, LoadContext& ctx, const std::string& where) {
  Vec2 value;
  readField(j, value, ctx, where);
  if (!usableLength(value.x) || !usableLength(value.y))
    throw LoadError(where + ": expected both sides above 0 and at most " + number(kLongestSide) + ", got [" +
                    number(value.x) + ", " + number(value.y) + "]");
  *v.value = value;
}

void readField(const nlohmann::json& j, PolygonPointsField& v, LoadContext& ctx, const std::string& where) {
  std::vector<Vec2> points;
  readField(j, points, ctx, where);
  const size_t n = points.size();
  if (n < 3 || n > static_cast<size_t>(b2_maxPolygonVertices))
    throw LoadError(where + ": a polygon needs 3 to " + std::to_string(b2_maxPolygonVertices) + " points, got " +
                    std::to_string(n));
  auto shown = [&](size_t i) { return "point " + std::to_string(i) + " [" + number(points[i].x) + ", " + number(points[i].y) + "]"; };
  for (size_t i = 0; i < n; ++i)
    if (points[i].length() > kLongestSide)
      throw LoadError(where + ": " + shown(i) + " lies further than " + number(kLongestSide) + " from the origin");
  // Every point must lie clearly on the inner side of every edge it is not on: that refuses
  // doubled points, three in a line, dents (a concave outline) and outlines that cross
  // themselves, all of which Box2D would quietly turn into another shape.
  float turn = 0;  // the outline's way round, from its largest turn
  for (size_t i = 0; i < n; ++i) {
    const float c = cross(points[(i + 1) % n] - points[i], points[(i + 2) % n] - points[(i + 1) % n]);
    if (std::fabs(c) > std::fabs(turn)) turn = c;
  }
  const float side = turn >= 0 ? 1.0f : -1.0f;
  for (size_t i = 0; i < n; ++i)
    if ((points[(i + 1) % n] - points[i]).length() < b2_linearSlop)
      throw LoadError(where + ": " + shown(i) + " and the next are the same point");
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % n];
    const Vec2 edge = b - a;
    const float length = edge.length();
    for (size_t k = 0; k < n; ++k) {
      if (k == i || k == (i + 1) % n) continue;
      const float inside = side * cross(edge, points[k] - a) / length;  // distance from the edge's line
      if (inside < b2_linearSlop)
        throw LoadError(where + ": " + shown(k) + " is not inside the outline's edge from " + shown(i) +
                        " (the points must go round a convex outline, none in a line)");
    }
  }
  *v.points = std::move(points);
}

// Lets the physics module reach the components' private records.
struct PhysicsAccess {
  static void release(Body& rb) {
    if (!rb.impl_) return;
    physics_detail::destroyBody(*rb.impl_);
    rb.object().removeMoveHearer(rb.impl_.get());
    rb.impl_.reset();
  }
  static void release(Collider& c) {
    if (!c.impl_) return;
    physics_detail::detachCollider(*c.impl_);
    physics_detail::unqueueCollider(*c.impl_);
    c.object().removeMoveHearer(c.impl_.get());
    c.impl_.reset();
  }
  static Collider::Impl& record(Collider& c) {
    if (!c.impl_) {
      c.impl_ = std::make_unique<Collider::Impl>();
      c.impl_->collider = &c;
      c.impl_->object = &c.object();
      c.impl_->physics = &c.world().physics().state();
      c.object().addMoveHearer(c.impl_.get());
    }
    return *c.impl_;
  }
};

namespace {
// The body is in the simulation while its component is live and simulated.
void updateEnabled(Body& rb) {
  auto* r = rb.impl();
  if (!r || !r->body) return;
  const bool on = r->live && rb.simulated();
  if (r->body->IsEnabled() == on) return;
  r->body->SetEnabled(on);
  // It may have been moved, or its settings changed, while out of the simulation.
  if (on) {
    physics_detail::syncBodyPose(*r);
    physics_detail::queueBody(*r);
  }
}
}  // namespace

// ---- Body ----

Body::Body() = default;

void Body::Impl::onMoved() {
  if (!body) return;
  // Worked out now, while the objects above are at hand: nothing moves between the move
  // notices and the step's sync (see runOneStep).
  told = {object->worldPose(), object->world().movesTold()};
  physics_detail::bodyTold(*this);
}
Body::~Body() { PhysicsAccess::release(*this); }

void Body::onEnable() {
  if (!impl_) {
    impl_ = std::make_unique<Impl>();
    impl_->object = &object();
    impl_->bodyComponent = this;
    impl_->physics = &world().physics().state();
    object().addMoveHearer(impl_.get());
  }
  impl_->live = true;
  if (object().isAsleep()) return;  // it takes its body when its object wakes
  if (!impl_->body) {
    physics_detail::createBody(world().physics().state(), *impl_, bodyType_, simulated_);
    impl_->requestedVelocity = {pendingVelocity_.x, pendingVelocity_.y};
    if (bodyType_ != BodyType::Static) {
      impl_->body->SetLinearVelocity(impl_->requestedVelocity);
      physics_detail::updateMover(*impl_);
    }
    // Colliders below (on this object too) that sit on a body higher up or on an implicit
    // static body move to this one before the next step.
    physics_detail::markCollidersBelowDirty(object());
  }
  updateEnabled(*this);
}

void Body::onDisable() {
  if (!impl_) return;
  impl_->live = false;
  updateEnabled(*this);
}

void Body::onDestroy() { PhysicsAccess::release(*this); }

void Body::onSleep() {
  // Its colliders have let go already (they sleep before their body). Nothing is kept: a
  // sleeping course may be thousands of bodies, and waking makes the record again.
  PhysicsAccess::release(*this);
}

void Body::onWake() { onEnable(); }

Vec2 Body::velocity() const {
  if (impl_ && impl_->body) {
    const b2Vec2 v = impl_->body->GetLinearVelocity();
    return {v.x, v.y};
  }
  return pendingVelocity_;
}

void Body::setVelocity(Vec2 v) {
  pendingVelocity_ = v;
  if (impl_ && impl_->body) {
    impl_->requestedVelocity = {v.x, v.y};
    impl_->body->SetLinearVelocity({v.x, v.y});
    physics_detail::updateMover(*impl_);  // a kinematic body with a velocity moves each step
  }
}

void Body::settingsChanged() {
  if (!impl_) return;
  impl_->settingsDirty = true;
  physics_detail::queueBody(*impl_);
}
void Body::setBodyType(BodyType t) {
  bodyType_ = t;
  settingsChanged();
}
void Body::setGravityScale(float s) {
  gravityScale_ = s;
  settingsChanged();
}
void Body::setMass(float m) {
  mass_ = m;
  settingsChanged();
}
void Body::setLinearDamping(float d) {
  linearDamping_ = d;
  settingsChanged();
}
void Body::setFixedRotation(bool fixed) {
  fixedRotation_ = fixed;
  settingsChanged();
}

void Body::setSimulated(bool on) {
  simulated_ = on;
  updateEnabled(*this);
}

// ---- Collider ----

Collider::Collider() = default;

void Collider::Impl::onMoved() {
  if (!wanted) return;
  const uint64_t notice = object->world().movesTold();
  // On its body's own object the collider has the pose the body was told (bodies hear first).
  const bool onBodyObject = body && body->object == object;
  told = {onBodyObject ? body->told.current(*object, notice) : object->worldPose(), notice};
  // A collider with no Body above has a static body of its own, which follows it.
  if (BodyRecord* own = ownBody.get(); own && own->body) {
    own->told = told;
    physics_detail::bodyTold(*own);
  }
  // A built fixture on its body's own object changes only with the object's scale: a move
  // alone leaves nothing for the step to do.
  if (onBodyObject && !dirty && fixture && pendingSlot == physics_detail::kNotListed && told.pose.scale == bakedScale) {
    bakedVersion = told.pose.version;
    return;
  }
  physics_detail::queueCollider(*this);
}
Collider::~Collider() { PhysicsAccess::release(*this); }

void Collider::setTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  // Rebuilt rather than flipped: Box2D keeps a flipped fixture's touching contacts, so nothing
  // would report the switch; a new fixture starts its contacts afresh.
  if (impl_) {
    impl_->dirty = true;
    physics_detail::queueCollider(*impl_);
  }
}

Body* Collider::body() const {
  if (impl_ && impl_->body && !impl_->dirty) return impl_->body->bodyComponent;
  for (SceneObject* o = &object(); o; o = o->parent())
    if (auto* rb = o->find<Body>())
      if (rb->isRunning()) return rb;
  return nullptr;
}

void Collider::onEnable() {
  Impl& r = PhysicsAccess::record(*this);
  if (object().isAsleep()) return;  // built when its object wakes
  r.wanted = true;
  r.dirty = true;  // the fixture is built before the next step, once every body above exists
  physics_detail::queueCollider(r);
}

void Collider::onDisable() {
  if (!impl_) return;
  impl_->wanted = false;
  physics_detail::detachCollider(*impl_);
}

void Collider::onDestroy() { PhysicsAccess::release(*this); }

void Collider::onSleep() { PhysicsAccess::release(*this); }

void Collider::onWake() { onEnable(); }

// ---- PhysicsWorld ----

void PhysicsWorld::step(float scaledDt, World& world) { physics_detail::stepWorld(*state_, scaledDt, world); }
void PhysicsWorld::buildPending(World& world) { physics_detail::buildPending(*state_, world); }

Vec2 PhysicsWorld::gravity() const {
  const b2Vec2 g = physics_detail::box2dWorld(*state_).GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::setGravity(Vec2 g) { physics_detail::box2dWorld(*state_).SetGravity({g.x, g.y}); }

}  // namespace engine
