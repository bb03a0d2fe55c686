#pragma once
// 2D physics on Box2D 2.4.
//
// Body gives its object a body: dynamic (moved by the simulation), kinematic (moved by
// its transform, e.g. tweened obstacle parts) or static. Collider shapes (circle, box,
// polygon) join the body on their object or, without one, the nearest Body above them
// in the hierarchy; a collider with no body above it gets a static body of its own that
// follows its transform.
//
// Each frame the engine runs fixed steps of 1/60 s of scaled time (none while paused). Before
// a step, bodies whose objects were moved by anyone else take the new pose (kinematic and
// static ones follow their transforms; a dynamic one is teleported); after it, the bodies the
// step moved write their pose back. The work of a step follows what moved or changed (the
// world's moved objects, switched colliders, changed settings, bodies that move), not the
// number of bodies: a course of thousands of still obstacles costs the engine little more
// than Box2D's own step. Contact-begin events are then dispatched to the scripts
// of both objects (and of the objects that carry the bodies): a contact with a sensor
// (trigger) is onTrigger, solid against solid is onCollision. A collider whose contacts must
// reach its own object's scripts alone (a shield bubble around a character) gets a Body of its
// own; with gravity scale 0 it stays where its object puts it.
// Box2D reports a contact only if one of the two bodies is dynamic.
// Contact callbacks never change the physics world directly: changes made in them (trigger
// switch, deactivation, velocity) apply before the next step. A deactivated object's bodies
// leave the simulation until it is activated again; a sleeping object's (World::setAsleep)
// leave it until it wakes, with nothing of them kept in Box2D. Box2D's dynamic bodies never
// sleep.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine {

class World;

enum class BodyType { Dynamic, Kinematic, Static };
// Data: "dynamic", "kinematic" or "static".
void readField(const nlohmann::json& j, BodyType& v, LoadContext& ctx, const std::string& where);

class Body : public Script {
 public:
  // Settings; a change takes effect before the next physics step.
  BodyType bodyType() const { return bodyType_; }
  void setBodyType(BodyType t);
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float s);
  float mass() const { return mass_; }
  void setMass(float m);
  float linearDamping() const { return linearDamping_; }
  void setLinearDamping(float d);
  bool fixedRotation() const { return fixedRotation_; }
  void setFixedRotation(bool fixed);

  // World units per second.
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  // A body that is not simulated does not move, collide or report contacts.
  bool simulated() const { return simulated_; }
  void setSimulated(bool on);

  template <class F>
  void fields(F& f) {
    f("bodyType", bodyType_);
    f("gravityScale", gravityScale_);
    f("mass", mass_);
    f("linearDamping", linearDamping_);
    f("fixedRotation", fixedRotation_);
    f("simulated", simulated_);
  }

  Body();
  ~Body() override;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  // Asleep, the body leaves the simulation altogether (nothing of it is kept, in Box2D or
  // here); woken, it comes back where its object is, with the velocity it was last given.
  void onSleep() override;
  void onWake() override;

  struct Impl;  // Box2D side, in physics_world.h
  Impl* impl() const { return impl_.get(); }

 private:
  void settingsChanged();
  BodyType bodyType_ = BodyType::Dynamic;
  float gravityScale_ = 1;
  float mass_ = 1;
  float linearDamping_ = 0;
  bool fixedRotation_ = true;
  bool simulated_ = true;
  Vec2 pendingVelocity_;  // kept until the body exists
  std::unique_ptr<Impl> impl_;
  friend struct PhysicsAccess;
};

enum class ColliderShape { Circle, Box, Polygon };

class Collider : public Script {
 public:
  bool isTrigger() const { return isTrigger_; }
  // Switchable at run time; takes effect before the next physics step.
  void setTrigger(bool trigger);
  Vec2 offset;  // local, world units
  // The body this collider belongs to (own object's or the nearest above); null if static-only.
  Body* body() const;

  Collider();
  ~Collider() override;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  // Asleep, its fixture goes; woken, it is built again on its body.
  void onSleep() override;
  void onWake() override;

  virtual ColliderShape shape() const = 0;
  struct Impl;
  Impl* impl() const { return impl_.get(); }

 protected:
  bool isTrigger_ = false;

 private:
  std::unique_ptr<Impl> impl_;
  friend struct PhysicsAccess;
};

// Shapes read from data are checked as they are read: a collider that could never take part
// in the simulation is bad data, said at load with its file, object and field.
// A radius or a box's sides: above 0 and at most kLongestSide world units.
constexpr float kLongestSide = 10000;
struct LengthField {
  float* value;
};
struct SidesField {
  Vec2* value;
};
void readField(const nlohmann::json& j, LengthField& v, LoadContext& ctx, const std::string& where);
void readField(const nlohmann::json& j, SidesField& v, LoadContext& ctx, const std::string& where);

class CircleCollider : public Collider {
 public:
  float radius = 0.5f;
  ColliderShape shape() const override { return ColliderShape::Circle; }
  template <class F>
  void fields(F& f) {
    f("isTrigger", isTrigger_);
    f("offset", offset);
    if constexpr (std::is_same_v<F, FieldReader>) {
      LengthField checked{&radius};
      f("radius", checked);
    } else {
      f("radius", radius);
    }
  }
};

class BoxCollider : public Collider {
 public:
  Vec2 size{1, 1};
  ColliderShape shape() const override { return ColliderShape::Box; }
  template <class F>
  void fields(F& f) {
    f("isTrigger", isTrigger_);
    f("offset", offset);
    if constexpr (std::is_same_v<F, FieldReader>) {
      SidesField checked{&size};
      f("size", checked);
    } else {
      f("size", size);
    }
  }
};

// A polygon's points from data: 3 to 8 of them, in order round a strictly convex outline
// (either way round), no two closer than Box2D can tell apart, none on a line through two
// others, within kLongestSide of the object's origin.
struct PolygonPointsField {
  std::vector<Vec2>* points;
};
void readField(const nlohmann::json& j, PolygonPointsField& v, LoadContext& ctx, const std::string& where);

class PolygonCollider : public Collider {
 public:
  std::vector<Vec2> points;  // local, in order round a convex outline, 3..8 points
  ColliderShape shape() const override { return ColliderShape::Polygon; }
  template <class F>
  void fields(F& f) {
    f("isTrigger", isTrigger_);
    f("offset", offset);
    if constexpr (std::is_same_v<F, FieldReader>) {
      PolygonPointsField checked{&points};
      f("points", checked);
    } else {
      f("points", points);
    }
  }
};

namespace physics_detail {
struct PhysicsState;
}

// The simulation of one running game: the Engine owns it, bodies and colliders reach it
// through their world (`world().physics()`).
class PhysicsWorld {
 public:
  static constexpr float kFixedStep = 1.0f / 60.0f;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Advances the simulation by fixed steps of scaled time, then dispatches contacts. `world`
  // is the world whose bodies these are: its moved objects are taken before each step.
  void step(float scaledDt, World& world);
  // Builds now what the next step would build before it simulates: the bodies and fixtures of
  // the objects made, moved or changed since the last step. No time passes. What making an
  // object costs, all of it, can be measured this way.
  void buildPending(World& world);
  Vec2 gravity() const;  // default (0, -9.81)
  void setGravity(Vec2 g);

  physics_detail::PhysicsState& state() { return *state_; }

 private:
  std::unique_ptr<physics_detail::PhysicsState> state_;
};

}  // namespace engine
