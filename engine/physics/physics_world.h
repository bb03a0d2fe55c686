#pragma once
// Box2D side of engine/physics/physics.h, private to the physics module: a PhysicsWorld's
// b2World, the body records behind Body (and behind colliders with no Body above them), the
// fixture records behind Collider, and the fixed-step loop with its contact dispatch.
//
// Ownership: each component owns its record (Body::Impl, Collider::Impl, by unique_ptr); the
// state lists the records (not owning them) that a step has work for: colliders to build or
// to check, bodies to bring up to date, bodies a step can move. Each record knows its state
// and its places in those lists, and leaves them when it goes. The PhysicsWorld outlives
// every component of its world (the Engine destroys the world's objects first).

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/physics.h"

namespace engine {

namespace physics_detail {

constexpr size_t kNotListed = static_cast<size_t>(-1);

// A b2Body and the object it follows. For a Body, `bodyComponent` is set; the implicit
// static body of a collider with no Body above it has none.
struct PhysicsState;

// An object's pose as a move notice found it, and that notice (World::movesTold). Nothing
// moves between a step's notices and its sync, so within the same notice it is the pose now.
struct ToldPose {
  SceneObject::WorldPose pose;
  uint64_t at = 0;
  SceneObject::WorldPose current(const SceneObject& o, uint64_t told) const { return at == told ? pose : o.worldPose(); }
};

struct BodyRecord {
  // First what a move notice reads and writes (Body::Impl::onMoved, bodyTold), together.
  PhysicsState* physics = nullptr;  // set with the record
  SceneObject* object = nullptr;
  b2Body* body = nullptr;
  size_t pendingSlot = kNotListed;  // index in the state's bodies to bring up to date
  // transformVersion() of `object` when its pose last reached the body (or was written back
  // from it): a different value means someone else moved the object.
  uint64_t syncedVersion = 0;
  ToldPose told;  // the object's
  Body* bodyComponent = nullptr;
  std::vector<Collider::Impl*> colliders;  // every collider with a fixture on `body`
  b2Transform poseBeforeStep;  // the body's pose as the current step began
  b2Vec2 requestedVelocity{0, 0};  // the last velocity asked for (a static body drops it)
  bool live = false;  // component enabled in an active hierarchy (colliders may join it)
  bool massDirty = false;
  bool settingsDirty = false;  // the Body's settings were changed since they were applied
  bool shapesMoved = false;  // a fixture was reshaped in place: proxies need a sync
  // Settings as applied to the body, to notice changes made at run time.
  BodyType type = BodyType::Static;
  float gravityScale = 1, linearDamping = 0, mass = 1;
  bool fixedRotation = true;
  size_t moverSlot = kNotListed;    // index in the state's bodies a step can move
};

}  // namespace physics_detail

// A Body's record hears its object's moves itself (registered while the record lives), so a
// move notice reaches it without a detour through the component. Final: it is deleted as
// itself (its owner's unique_ptr), never through a base.
struct Body::Impl final : MoveHearer, physics_detail::BodyRecord {
  void onMoved() override;
};

// A Collider's record hears its object's moves, as Body::Impl does (and is final as it is).
struct Collider::Impl final : MoveHearer {
  void onMoved() override;
  physics_detail::PhysicsState* physics = nullptr;
  Collider* collider = nullptr;
  SceneObject* object = nullptr;  // the collider's (here, so a move notice need not reach the component)
  physics_detail::BodyRecord* body = nullptr;  // the body carrying `fixture`
  std::unique_ptr<physics_detail::BodyRecord> ownBody;  // implicit static body, when needed
  b2Fixture* fixture = nullptr;  // null while detached or while the shape is degenerate
  bool wanted = false;  // enabled in an active hierarchy
  bool dirty = true;    // shape, sensor flag or body to be (re)built before the next step
  size_t pendingSlot = physics_detail::kNotListed;  // index in the state's colliders to look at
  // What the built shape was baked from: for a collider on its body's own object, that
  // object's transformVersion and scale; for a child collider, its transformStampBelow(body
  // object), which changes exactly when a transform between them does.
  uint64_t bakedVersion = 0;
  Vec2 bakedScale{1, 1};
  physics_detail::ToldPose told;  // its object's
};

namespace physics_detail {

// Shape building (physics_shapes.cpp).
// Creates the collider's fixture on `rec.body`, in the body's frame, with the transforms between
// the collider's object and the body's object baked in. Returns null for a degenerate shape
// (zero scale, too few points), logging data errors.
b2Fixture* createFixture(Collider& collider, BodyRecord& rec);
// Rewrites the shape of an existing fixture in place (same shape kind and vertex count), which
// keeps its broad-phase proxy and contacts: the cheap path for a part moved under its body.
// The body's proxies must be synchronised afterwards. False when a new fixture is needed.
bool reshapeFixture(Collider& collider, BodyRecord& rec, b2Fixture& fixture);
// Pose of an object as a Box2D transform (world position, world z rotation).
b2Vec2 worldPosition(const SceneObject& o);
float worldAngle(const SceneObject& o);
constexpr float kDegToRad = kPi / 180.0f;

// The world (physics_world.cpp).
b2World& box2dWorld(PhysicsState& state);
// Work for the next step: a collider to build or check (rec.physics set), a body whose
// settings, mass, shapes or pose may be out of date (rec.physics set once created).
void queueCollider(Collider::Impl& rec);
void unqueueCollider(Collider::Impl& rec);
void queueBody(BodyRecord& rec);
// A body was told its object moved (`told` set): it takes the pose right after the notices
// when nothing else is due for it, else it is queued for the step's sync.
void bodyTold(BodyRecord& rec);
// A body's velocity or type changed: a step may now move it, or no longer.
void updateMover(BodyRecord& rec);

// Body records.
void createBody(PhysicsState& state, BodyRecord& rec, BodyType type, bool enabled);
void destroyBody(BodyRecord& rec);
// An object's world pose as a body takes it (the values of worldPosition and worldAngle).
struct BodyPose {
  b2Vec2 position;
  float angle;
  static BodyPose of(const SceneObject::WorldPose& pose) {
    return {{pose.position.x, pose.position.y}, pose.rotation * kDegToRad};
  }
};
// Puts a body at a pose; false when it was already exactly there (told but not moved: a
// parent moved back, a tween holding its last value), which leaves Box2D's fixture boxes
// and broad phase alone.
bool placeBody(b2Body& body, BodyPose pose);
void syncBodyPose(BodyRecord& rec);  // object's pose → body now
// The same, pose in hand; the result is placeBody's.
bool syncBodyPose(BodyRecord& rec, const SceneObject::WorldPose& pose);
// Colliders.
void detachCollider(Collider::Impl& rec);
void markCollidersBelowDirty(SceneObject& root);

void stepWorld(PhysicsState& state, float scaledDt, World& world);
void buildPending(PhysicsState& state, World& world);  // see PhysicsWorld::buildPending

}  // namespace physics_detail
}  // namespace engine
