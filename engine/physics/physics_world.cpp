// A PhysicsWorld's b2World, its fixed steps, transform sync and contact dispatch.
//
// Before each step: the world's moved objects are taken, and the bodies and colliders in
// them looked at; colliders that were switched, moved relative to their body or newly enabled
// get their fixture rebuilt; bodies whose objects were moved by anyone but us take the new
// pose (kinematic and static bodies follow their transforms; a dynamic body is teleported),
// and bodies whose settings changed take them. After each step: the bodies a step can move
// (dynamic ones, kinematic ones with a velocity) write their pose back, then the contact-begin
// pairs recorded during the step are delivered. Nothing touches the b2World inside Box2D's
// callbacks. Each of these walks only its own list of work, never every body.
#include "engine/physics/physics_world.h"

#include <cmath>

#include "engine/core/prefetch.h"
#include "engine/core/ref.h"
#include "engine/scene/world.h"

namespace engine::physics_detail {
namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr int kMaxStepsPerFrame = 5;
const b2Vec2 kDefaultGravity{0.0f, -9.81f};

struct ContactPair {
  Ref<Collider> a, b;
  bool trigger = false;
};

void leaveBody(Collider::Impl& rec);  // drops the fixture; keeps an implicit body

Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

// Records contact begins only: user code runs after the step, when the world is unlocked.
class ContactRecorder : public b2ContactListener {
 public:
  std::vector<ContactPair> pairs;
  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider* a = colliderOf(fa);
    Collider* b = colliderOf(fb);
    if (a && b) pairs.push_back({Ref<Collider>(a), Ref<Collider>(b), fa->IsSensor() || fb->IsSensor()});
  }
};

}  // namespace

// A pose a body was told, waiting to be set with the others (see bodyTold).
struct ToldMove {
  b2Body* body;
  BodyPose pose;
};

struct PhysicsState {
  b2World world{kDefaultGravity};
  ContactRecorder contacts;
  std::vector<ContactPair> dispatching;  // the pairs being delivered, swapped with the recorder's
  // Work for the next step. A record that goes while queued leaves a null behind.
  std::vector<Collider::Impl*> pendingColliders, collidersInHand;
  std::vector<BodyRecord*> pendingBodies, bodiesInHand;
  std::vector<BodyRecord*> movers;  // bodies a step can move: they write their pose back
  std::vector<ToldMove> toldMoves;  // set right after the move notices, before anything else
  double accumulator = 0;
  PhysicsState() { world.SetContactListener(&contacts); }
};

namespace {

// A queue of records for the next step, each at most once, by the record's slot member.
template <class R, size_t R::*Slot>
void enqueue(std::vector<R*>& list, R& rec) {
  if (rec.*Slot != kNotListed) return;
  rec.*Slot = list.size();
  list.push_back(&rec);
}

template <class R, size_t R::*Slot>
void dequeue(std::vector<R*>& list, R& rec) {
  const size_t slot = rec.*Slot;
  if (slot != kNotListed && slot < list.size() && list[slot] == &rec) list[slot] = nullptr;
  rec.*Slot = kNotListed;
}

// Takes the queue as it stands into `taken` (emptied first, its room reused): records queued
// while it is worked through wait for the next step.
template <class R, size_t R::*Slot>
std::vector<R*>& takeQueue(std::vector<R*>& list, std::vector<R*>& taken) {
  taken.clear();
  taken.swap(list);
  for (R* r : taken)
    if (r) r->*Slot = kNotListed;
  return taken;
}

void markMass(BodyRecord& r) {
  r.massDirty = true;
  queueBody(r);
}

b2BodyType toBox2D(BodyType t) {
  switch (t) {
    case BodyType::Dynamic: return b2_dynamicBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
  }
  return b2_staticBody;
}

bool sameVec(b2Vec2 a, b2Vec2 b) { return a.x == b.x && a.y == b.y; }

// ---- settings and mass ----

// Run-time changes of a Body's public settings reach the body before the next step.
void applySettings(BodyRecord& r) {
  const Body* rb = r.bodyComponent;
  if (!rb) return;
  b2Body* b = r.body;
  if (rb->bodyType() != r.type) {
    const bool wasStatic = r.type == BodyType::Static;
    r.type = rb->bodyType();
    b->SetType(toBox2D(r.type));
    b->SetSleepingAllowed(r.type != BodyType::Dynamic);
    // A static body has no velocity: one asked for before the change takes effect now.
    if (wasStatic && r.type != BodyType::Static) b->SetLinearVelocity(r.requestedVelocity);
    r.massDirty = true;
    updateMover(r);
  }
  if (rb->gravityScale() != r.gravityScale) b->SetGravityScale(r.gravityScale = rb->gravityScale());
  if (rb->linearDamping() != r.linearDamping) b->SetLinearDamping(r.linearDamping = rb->linearDamping());
  if (rb->fixedRotation() != r.fixedRotation) {
    b->SetFixedRotation(r.fixedRotation = rb->fixedRotation());
    r.massDirty = true;
  }
  if (rb->mass() != r.mass) {
    r.mass = rb->mass();
    r.massDirty = true;
  }
}

// Box2D's mass from the shapes (density 1), scaled so the body weighs Body::mass.
void applyMass(BodyRecord& r) {
  r.massDirty = false;
  if (!r.bodyComponent || r.type != BodyType::Dynamic) return;
  r.body->ResetMassData();
  if (!(r.mass > 0)) return;
  b2MassData md;
  r.body->GetMassData(&md);
  const float scale = md.mass > 0 ? r.mass / md.mass : 0;
  md.mass = r.mass;
  md.I *= scale;
  r.body->SetMassData(&md);
}

// ---- per-step sync ----

bool colliderMoved(Collider::Impl& c, uint64_t told) {
  SceneObject& own = *c.object;
  SceneObject& bodyObject = *c.body->object;
  if (&own == &bodyObject) {
    const SceneObject::WorldPose pose = c.told.current(own, told);
    if (pose.version == c.bakedVersion) return false;
    c.bakedVersion = pose.version;
    return pose.scale != c.bakedScale;
  }
  return own.transformStampBelow(&bodyObject) != c.bakedVersion;
}

BodyRecord* nearestBody(PhysicsState& s, Collider::Impl& c) {
  for (SceneObject* o = c.object; o; o = o->parent())
    if (auto* rb = o->find<Body>())
      if (rb->impl() && rb->impl()->live && rb->impl()->body) return rb->impl();
  if (!c.ownBody) {
    c.ownBody = std::make_unique<BodyRecord>();
    c.ownBody->object = c.object;
  }
  if (!c.ownBody->body) {
    c.ownBody->live = true;
    createBody(s, *c.ownBody, BodyType::Static, true);
  }
  return c.ownBody.get();
}

void bake(Collider::Impl& c, const BodyRecord& target) {
  SceneObject& own = *c.object;
  c.bakedScale = own.worldScale();
  c.bakedVersion = &own == target.object ? own.transformVersion() : own.transformStampBelow(target.object);
}

void buildCollider(PhysicsState& s, Collider::Impl& c) {
  BodyRecord* target = nearestBody(s, c);
  if (c.body != target) leaveBody(c);
  if (c.fixture) {
    c.body->body->DestroyFixture(c.fixture);
    c.fixture = nullptr;
  }
  if (!c.body) {
    c.body = target;
    target->colliders.push_back(&c);
  }
  // The implicit body is not needed once the collider rides on a Body.
  if (c.ownBody && c.ownBody.get() != target && c.ownBody->body) destroyBody(*c.ownBody);
  c.dirty = false;
  bake(c, *target);
  c.fixture = createFixture(*c.collider, *target);
  markMass(*target);
}

// A collider moved (or scaled) relative to its body: reshape its fixture where it can.
void followCollider(PhysicsState& s, Collider::Impl& c) {
  if (c.fixture && reshapeFixture(*c.collider, *c.body, *c.fixture)) {
    bake(c, *c.body);
    c.body->shapesMoved = true;
    markMass(*c.body);
    return;
  }
  buildCollider(s, c);
}

// `told`: this step's move notices (World::movesTold), whose poses still hold.
void prepareColliders(PhysicsState& s, uint64_t told) {
  // Building a collider may create an implicit body (queued for the bodies' pass), never a
  // collider.
  for (Collider::Impl* c : takeQueue<Collider::Impl, &Collider::Impl::pendingSlot>(s.pendingColliders, s.collidersInHand)) {
    if (!c || !c->wanted) continue;
    if (c->dirty || !c->body)
      buildCollider(s, *c);
    else if (colliderMoved(*c, told))
      followCollider(s, *c);
  }
}

void prepareBodies(PhysicsState& s, uint64_t told) {
  for (BodyRecord* r : takeQueue<BodyRecord, &BodyRecord::pendingSlot>(s.pendingBodies, s.bodiesInHand)) {
    // A disabled body keeps what is due; it is queued again when it is enabled.
    if (!r || !r->body || !r->body->IsEnabled()) continue;
    if (r->settingsDirty) {
      r->settingsDirty = false;
      applySettings(*r);
    }
    const SceneObject::WorldPose pose = r->told.current(*r->object, told);
    const bool placed = pose.version != r->syncedVersion && syncBodyPose(*r, pose);
    if (r->shapesMoved && !placed)
      r->body->SetTransform(r->body->GetPosition(), r->body->GetAngle());  // re-syncs proxies
    r->shapesMoved = false;
    if (r->massDirty) applyMass(*r);
  }
}

// Where the moving bodies stand before the step, to tell which ones it moved.
void notePosesBeforeStep(PhysicsState& s) {
  for (BodyRecord* r : s.movers)
    if (r->body) r->poseBeforeStep = r->body->GetTransform();
}

// Bodies the step moved write their pose back to their objects. One it left where it was is
// not written: that keeps a still body on a moving parent (the shield bubble on the character)
// at its place under the parent, instead of pulling it back to where the parent was.
void writeBack(PhysicsState& s) {
  for (BodyRecord* r : s.movers) {
    b2Body* b = r->body;
    if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    const b2Transform& now = b->GetTransform();
    if (sameVec(now.p, r->poseBeforeStep.p) && now.q.s == r->poseBeforeStep.q.s && now.q.c == r->poseBeforeStep.q.c)
      continue;
    SceneObject& o = *r->object;
    const b2Vec2 p = b->GetPosition();
    if (!sameVec(p, worldPosition(o))) o.setPosition(Vec3{p.x, p.y, o.position().z});
    if (!b->IsFixedRotation()) {
      const float degrees = b->GetAngle() * 180.0f / kPi;
      if (std::fabs(degrees - o.rotation()) > 1e-4f) o.setRotation(degrees);
    }
    r->syncedVersion = o.transformVersion();
  }
}

// ---- contact dispatch ----

bool usable(const Collider* c) { return c && c->isRunning(); }

template <class Call>
void notifyScripts(SceneObject& o, Call call) {
  // By index: a callback may add components (and so move the list).
  for (size_t i = 0; i < o.components().size(); ++i) {
    Script* b = o.components()[i].get();
    if (b->isRunning()) call(*b);
  }
}

// Tells one side of a pair: the collider's object, then the object carrying its body.
void deliver(const Ref<Collider>& self, const Ref<Collider>& other, bool trigger) {
  Collider* s = self.get();
  Collider* o = other.get();
  if (!usable(s) || !usable(o)) return;
  SceneObject* targets[2] = {&s->object(), nullptr};
  if (s->impl() && s->impl()->body && s->impl()->body->object != targets[0])
    targets[1] = s->impl()->body->object;
  for (SceneObject* t : targets) {
    // Re-read both sides: an earlier callback may have deactivated either.
    if (!t || !usable(self.get()) || !usable(other.get())) return;
    if (trigger) {
      notifyScripts(*t, [&](Script& b) {
        if (Collider* oc = other.get()) b.onTrigger(*oc);
      });
    } else {
      notifyScripts(*t, [&](Script& b) {
        Collider* oc = other.get();
        Collider* sc = self.get();
        if (oc && sc) b.onCollision(Contact{&oc->object(), oc, sc});
      });
    }
  }
}

void dispatchContacts(PhysicsState& s) {
  if (s.contacts.pairs.empty()) return;
  // Two lists that swap keep their room between steps: a step allocates nothing for contacts.
  std::vector<ContactPair>& batch = s.dispatching;
  batch.swap(s.contacts.pairs);
  for (const ContactPair& p : batch) {
    deliver(p.a, p.b, p.trigger);
    deliver(p.b, p.a, p.trigger);
  }
  batch.clear();
}

// The bodies told their moves take their poses, in one run over a compact list: Box2D's work
// for each (its fixtures' boxes, the broad-phase tree) then waits on memory far less than
// when done one at a time between the notices.
void setToldMoves(PhysicsState& s) {
  std::vector<ToldMove>& list = s.toldMoves;
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i + kAhead < list.size()) prefetchBytes(list[i + kAhead].body, sizeof(b2Body));
    if (i + kAhead / 2 < list.size()) prefetchBytes(list[i + kAhead / 2].body->GetFixtureList(), sizeof(b2Fixture));
    placeBody(*list[i].body, list[i].pose);
  }
  list.clear();
}

// The bodies and colliders of what moved since the last step, and of everything below it
// (children move with their parents), queue themselves to be looked at (onMoved), and are
// brought up to date. Nothing between the notices and the step moves an object: the poses
// worked out as they were told are the ones the bodies take.
void prepareStep(PhysicsState& s, World& world) {
  world.tellMoves();
  setToldMoves(s);
  prepareColliders(s, world.movesTold());
  prepareBodies(s, world.movesTold());
}

void runOneStep(PhysicsState& s, World& world) {
  prepareStep(s, world);
  notePosesBeforeStep(s);
  s.world.Step(PhysicsWorld::kFixedStep, kVelocityIterations, kPositionIterations);
  writeBack(s);
  dispatchContacts(s);
}

}  // namespace

b2World& box2dWorld(PhysicsState& state) { return state.world; }

void buildPending(PhysicsState& state, World& world) { prepareStep(state, world); }

void queueCollider(Collider::Impl& rec) {
  if (rec.physics) enqueue<Collider::Impl, &Collider::Impl::pendingSlot>(rec.physics->pendingColliders, rec);
}
void unqueueCollider(Collider::Impl& rec) {
  if (rec.physics) dequeue<Collider::Impl, &Collider::Impl::pendingSlot>(rec.physics->pendingColliders, rec);
}
void queueBody(BodyRecord& rec) {
  if (rec.physics) enqueue<BodyRecord, &BodyRecord::pendingSlot>(rec.physics->pendingBodies, rec);
}

void bodyTold(BodyRecord& rec) {
  // Taken while the record is at hand, rather than in a second walk over every moved body,
  // and set right after the notices (setToldMoves). A queued body (settings, mass or shapes
  // due) waits for the sync, which takes them in the order it always has. One out of the
  // simulation has no place in the broad phase to update, and takes its pose again when it
  // comes back.
  if (rec.pendingSlot == kNotListed && rec.body) {
    if (rec.told.pose.version != rec.syncedVersion) {
      rec.physics->toldMoves.push_back({rec.body, BodyPose::of(rec.told.pose)});
      rec.syncedVersion = rec.told.pose.version;
    }
    return;
  }
  queueBody(rec);
}

void updateMover(BodyRecord& rec) {
  if (!rec.physics) return;
  auto& list = rec.physics->movers;
  bool moves = false;
  if (rec.body && rec.type != BodyType::Static) {
    const b2Vec2 v = rec.body->GetLinearVelocity();
    moves = rec.type == BodyType::Dynamic || v.x != 0 || v.y != 0 || rec.body->GetAngularVelocity() != 0;
  }
  const bool listed = rec.moverSlot != kNotListed;
  if (moves && !listed) {
    rec.moverSlot = list.size();
    list.push_back(&rec);
  } else if (!moves && listed) {
    list[rec.moverSlot] = list.back();
    list[rec.moverSlot]->moverSlot = rec.moverSlot;
    list.pop_back();
    rec.moverSlot = kNotListed;
  }
}

void createBody(PhysicsState& state, BodyRecord& rec, BodyType type, bool enabled) {
  b2BodyDef def;
  def.type = toBox2D(type);
  def.position = worldPosition(*rec.object);
  def.angle = worldAngle(*rec.object);
  def.enabled = enabled;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rec);
  rec.type = type;
  if (const Body* rb = rec.bodyComponent) {
    rec.gravityScale = rb->gravityScale();
    rec.linearDamping = rb->linearDamping();
    rec.fixedRotation = rb->fixedRotation();
    rec.mass = rb->mass();
    def.gravityScale = rec.gravityScale;
    def.linearDamping = rec.linearDamping;
    def.fixedRotation = rec.fixedRotation;
  }
  // A sleeping body misses new sensor contacts, and the character is told its velocity anyway.
  def.allowSleep = type != BodyType::Dynamic;
  def.bullet = false;
  rec.physics = &state;
  rec.body = state.world.CreateBody(&def);
  rec.syncedVersion = rec.object->transformVersion();
  markMass(rec);
  updateMover(rec);
}

void destroyBody(BodyRecord& rec) {
  // Only between a telling and its setting (a world's notices told outside a step).
  if (rec.physics && !rec.physics->toldMoves.empty()) setToldMoves(*rec.physics);
  for (Collider::Impl* c : rec.colliders) {
    c->fixture = nullptr;  // freed with the body
    c->body = nullptr;
    c->dirty = true;
    if (c->wanted) queueCollider(*c);  // it joins another body, or gets one of its own
  }
  rec.colliders.clear();
  if (rec.body) {
    rec.body->GetWorld()->DestroyBody(rec.body);
    rec.body = nullptr;
  }
  if (rec.physics) {
    dequeue<BodyRecord, &BodyRecord::pendingSlot>(rec.physics->pendingBodies, rec);
    updateMover(rec);  // no body: out of the movers
  }
}

void syncBodyPose(BodyRecord& rec) {
  if (rec.body) syncBodyPose(rec, rec.object->worldPose());
}

bool placeBody(b2Body& body, BodyPose pose) {
  if (sameVec(body.GetPosition(), pose.position) && body.GetAngle() == pose.angle) return false;
  body.SetTransform(pose.position, pose.angle);
  return true;
}

bool syncBodyPose(BodyRecord& rec, const SceneObject::WorldPose& pose) {
  rec.syncedVersion = pose.version;
  return placeBody(*rec.body, BodyPose::of(pose));
}

void detachCollider(Collider::Impl& rec) {
  leaveBody(rec);
  if (rec.ownBody && rec.ownBody->body) destroyBody(*rec.ownBody);
}

namespace {
void leaveBody(Collider::Impl& rec) {
  if (BodyRecord* b = rec.body) {
    if (rec.fixture) b->body->DestroyFixture(rec.fixture);
    auto& list = b->colliders;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == &rec) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    markMass(*b);
  }
  rec.fixture = nullptr;
  rec.body = nullptr;
  rec.dirty = true;
}
}  // namespace

void markCollidersBelowDirty(SceneObject& root) {
  for (Collider* c : root.allBelow<Collider>(true))
    if (c->impl()) {
      c->impl()->dirty = true;
      queueCollider(*c->impl());
    }
}

void stepWorld(PhysicsState& s, float scaledDt, World& world) {
  if (!(scaledDt > 0)) return;
  s.accumulator += scaledDt;
  // A frame of 1/30 s is two steps exactly, despite float rounding.
  constexpr double kTolerance = 1e-6;
  int steps = 0;
  while (s.accumulator + kTolerance >= PhysicsWorld::kFixedStep) {
    if (steps == kMaxStepsPerFrame) {
      s.accumulator = 0;  // a long hitch slows the game rather than piling up steps
      break;
    }
    s.accumulator -= PhysicsWorld::kFixedStep;
    ++steps;
    runOneStep(s, world);
  }
  if (s.accumulator < 0) s.accumulator = 0;
}

}  // namespace engine::physics_detail

namespace engine {
// Here, where the state is a complete type.
PhysicsWorld::PhysicsWorld() : state_(std::make_unique<physics_detail::PhysicsState>()) {}
PhysicsWorld::~PhysicsWorld() = default;
}  // namespace engine
