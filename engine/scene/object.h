#pragma once
// Objects and their components.
//
// A SceneObject has a name, a tag, an active flag, a transform (local position, z rotation in
// degrees counter-clockwise, 2D scale), a parent and children, and components. Every component
// with code derives from Script and receives the lifecycle calls below. Objects are owned by
// the World; code holds raw pointers only for the duration of a call and Ref<T> otherwise.
//
// Lifecycle (see World for the frame order):
// - onCreate and onEnable run inside spawn (or when an inactive object is first activated);
// - onStart runs before the script's first onFrame; an object destroyed before that (say, in
//   its own onCreate) never starts and never has a frame;
// - onDisable runs when the script is disabled or its object leaves the active hierarchy;
//   leaving the active hierarchy also ends every timed sequence the object owns (disabling a
//   single component does not);
// - destroy is deferred to the end of the frame; onDestroy runs then.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/sequence.h"

namespace engine {

class World;
class Script;
class Collider;

// Hears that its object, or one above it, was moved (or reparented) since the last time the
// world told its moves (World::tellMoves, before each physics step), once per telling however
// many of the objects above moved. The physics' body and collider records hear this way, so a
// move notice reaches the record it changes without a detour through its component; scripts
// hear through Script::hearMoves.
class MoveHearer {
 public:
  virtual void onMoved() = 0;

 protected:
  ~MoveHearer() = default;
};

// What a collision-begin reports to a script: the other side of the contact.
struct Contact {
  SceneObject* object = nullptr;  // the object of the other collider
  Collider* collider = nullptr;    // the other collider
  Collider* ownCollider = nullptr;  // this side's collider
};

class alignas(64) SceneObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& world() const { return world_; }
  std::weak_ptr<const void> lifetime() const { return life_.token(); }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool hasTag(std::string_view t) const { return tag_ == t; }

  // Active flags. isActiveInTree: this object and all its parents are active.
  bool isActive() const { return active_; }
  bool isActiveInTree() const { return activeInTree_; }
  void setActive(bool active);
  bool isDestroyed() const { return destroyRequested_; }
  // Asleep with its root (World::setAsleep): out of the frame, still in the scene.
  bool isAsleep() const { return asleep_; }

  // Transform. Local values are relative to the parent; world values account for the chain of
  // parents (position, rotation and scale).
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; markMoved(); }
  float localRotation() const { return localRotation_; }
  void setLocalRotation(float degrees) { localRotation_ = degrees; markMoved(); }
  Vec2 localScale() const { return localScale_; }
  void setLocalScale(Vec2 s) { localScale_ = s; markMoved(); }
  void setLocalScale(float s) { setLocalScale(Vec2{s, s}); }
  Vec3 position() const;
  void setPosition(Vec3 world);
  float rotation() const;
  void setRotation(float worldDegrees);
  Vec2 worldScale() const;
  // World point of a point given in this object's local space, and back.
  Vec3 localToWorld(Vec3 local) const;
  Vec3 worldToLocal(Vec3 world) const;
  // position(), rotation(), worldScale() and transformVersion() together, from one walk up the parents
  // (the same values, computed the same way).
  struct WorldPose {
    Vec3 position;
    float rotation = 0;
    Vec2 scale{1, 1};  // worldScale()
    uint64_t version = 0;
  };
  WorldPose worldPose() const;
  // The world's transform stamp of the newest change to this object's transform or a parent's
  // (see World::nextTransformStamp): it grows whenever the world pose may have changed, and
  // never repeats an earlier value. Physics and renderers compare it with what they last saw.
  uint64_t transformVersion() const { return transformStampBelow(nullptr); }
  // The same, counting only this object and its parents below `ancestor` (not `ancestor`
  // itself): it changes exactly when the transform between the two does.
  uint64_t transformStampBelow(const SceneObject* ancestor) const;

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  // Reparents; `keepWorld` keeps the world position/rotation/scale. nullptr makes it a root.
  // The parent must be of the same world, and neither this object nor one below it (the
  // tree would become a loop): a mistake, stopped in debug builds, left undone in others.
  void setParent(SceneObject* parent, bool keepWorld = true);
  const std::vector<SceneObject*>& children() const { return children_; }
  SceneObject* root();
  // Child by name path relative to this object ("Panel/Button"); nullptr when absent.
  SceneObject* findChild(std::string_view path) const;
  // Slash-separated path from the root, for messages.
  std::string path() const;

  // Components. A script joins one object, once.
  template <class T, class... A>
  T* add(A&&... args);
  Script* add(std::unique_ptr<Script> b);
  template <class T>
  T* find() const;
  template <class T>
  T* findBelow(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> allBelow(bool includeInactive = false) const;
  template <class T>
  T* findAbove() const;
  const std::vector<std::unique_ptr<Script>>& components() const { return components_; }

  // Hearers of this object's moves (see MoveHearer), told in the order they were added. One
  // that goes before its object must leave.
  void addMoveHearer(MoveHearer* h);
  void removeMoveHearer(MoveHearer* h);

 private:
  friend class World;
  friend class Prototype;  // a copy's lists are made the size they will be
  void markMoved();
  void refreshActive(bool parentActive);  // recomputes isActiveInTree down the tree
  void removeChild(SceneObject* c);
  // Rotates by this object's local rotation; the cosine and sine are kept for the last angle.
  Vec2 rotateLocal(Vec2 v) const;
  // A point in this object's space, in its parent's: scaled, rotated, then moved.
  Vec3 toParent(Vec3 p) const;

  World& world_;
  // What the walks up the parents (world poses, transform stamps) read, in one cache line,
  // then what a move notice's walk down the children reads, in the next.
  SceneObject* parent_ = nullptr;
  Vec3 localPosition_;
  float localRotation_ = 0;
  Vec2 localScale_{1, 1};
  mutable uint32_t trigBits_ = 0;  // bits of the local rotation that trigCos_/trigSin_ are of
  mutable float trigCos_ = 1, trigSin_ = 0;
  uint64_t moveStamp_ = 0;
  uint64_t toldWalk_ = 0;  // the World::tellMoves walk that last reached this object
  bool active_ = true;
  bool activeInTree_ = false;  // false until the World activates the object
  bool destroyRequested_ = false;
  bool registered_ = false;  // known to the World (staged objects are not)
  // Index in the World's list of moved objects, if listed: beside what markMoved and the
  // notices' walk read anyway.
  uint32_t movedSlot_ = kNotMoved;
  static constexpr uint32_t kNotMoved = UINT32_MAX;
  std::vector<SceneObject*> children_;
  // Hearers of moves, in the order they were added: the first two here (a body and its
  // collider take no other memory, nor a miss of their own), any more in moreHearers_.
  MoveHearer* hearers_[2] = {nullptr, nullptr};
  std::unique_ptr<std::vector<MoveHearer*>> moreHearers_;
  size_t slot_ = 0;          // index in the World's object list
  bool persistent_ = false;  // survives scene loads
  bool asleep_ = false;      // with its root (World::setAsleep)
  // As a root: when it became one (the World's roots keep this order); 0 for a child. It also
  // names a sleeping root's sleep to the sleep hearers.
  uint64_t rootOrder_ = 0;
  Lifetime life_;
  std::string name_;
  std::string tag_;  // empty: no tag
  std::vector<std::unique_ptr<Script>> components_;
};

class Script : public MoveHearer {
 public:
  virtual ~Script() = default;
  Script() = default;
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  // Only once the script is on an object (from onCreate on), never in its constructor.
  SceneObject& object() const {
    UPDRAFT_ASSERT(object_, "a script reached its object before it was added to one");
    return *object_;
  }
  World& world() const { return object().world(); }
  std::weak_ptr<const void> lifetime() const { return life_.token(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isRunning() const { return enabled_ && object_->isActiveInTree(); }

  // Starts a timed sequence owned by this script's object (see engine/scene/sequence.h).
  SequenceHandle startSequence(Sequence seq);
  // Starts a sequence owned by another object: it ends with that object's deactivation.
  static SequenceHandle startSequenceOn(SceneObject& owner, Sequence seq);
  void stopAllSequences();

  template <class T>
  T* find() const { return object_->find<T>(); }

  // Lifecycle hooks. A script that keeps the empty onFrame or onLateFrame of this base class
  // is left out of that loop from the first call on: the frame's cost follows the scripts that
  // have something to do each frame, not every component.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onFrame() { noFrame_ = true; }
  virtual void onLateFrame() { noLateFrame_ = true; }
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onCollision(const Contact&) {}
  virtual void onTrigger(Collider& /*other*/) {}
  virtual void onQuit() {}
  // The game lost the player's attention (focused false: the window lost focus or was
  // minimised, the page was hidden) or has it back. Saved progress is written right after a loss.
  virtual void onFocus(bool /*focused*/) {}
  // This script's object, or one above it, was moved (see MoveHearer). Only for scripts that
  // asked with hearMoves().
  void onMoved() override {}
  // The object falls asleep with its root (World::setAsleep), or wakes. A component that holds
  // something outside its object lets go of it and takes it again (a body leaves the
  // simulation and comes back where its object is). Only running components hear these; a
  // game script needs neither, since a sleeping object's onFrame and onLateFrame do not run.
  virtual void onSleep() {}
  virtual void onWake() {}

  // A script with nothing to do each frame until something happens (an event it listens to)
  // can sleep: the frame loop passes over it without reading it, so a world of many waiting
  // scripts costs the frame little. Only onFrame sleeps; it keeps its place in the order.
  void setAwake(bool awake);
  bool isAwake() const { return !asleep_; }

 protected:
  void hearMoves();

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object_ = nullptr;
  Lifetime life_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // onEnable delivered and not yet matched by onDisable
  bool noFrame_ = false, noLateFrame_ = false;  // the base's empty onFrame / onLateFrame ran
  bool hearsMoves_ = false;
  bool asleep_ = false;
  // Indexes in the World's lists, 32 bits: a large course holds tens of thousands of scripts.
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  uint32_t slot_ = 0;  // index in the World's script list (creation order)
  uint32_t frameSlot_ = kNoSlot, lateSlot_ = kNoSlot, startSlot_ = kNoSlot;  // in the World's lists
};

// The object at a path ("Canvas/Menu/Play") below one of `roots`, whose first part names the
// root; nullptr when absent. Roots of the same name are tried in order.
SceneObject* findByPath(const std::vector<SceneObject*>& roots, std::string_view path);

// ---- templates ----

template <class T, class... A>
T* SceneObject::add(A&&... args) {
  auto b = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = b.get();
  add(std::unique_ptr<Script>(std::move(b)));
  return raw;
}

template <class T>
T* SceneObject::find() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
T* SceneObject::findBelow(bool includeInactive) const {
  if (!includeInactive && !activeInTree_ && registered_) return nullptr;
  if (auto* t = find<T>()) return t;
  for (auto* c : children_)
    if (auto* t = c->findBelow<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::allBelow(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInTree_ && registered_) return out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (auto* ch : children_) {
    auto sub = ch->allBelow<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <class T>
T* SceneObject::findAbove() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (auto* t = o->find<T>()) return t;
  return nullptr;
}

}  // namespace engine
