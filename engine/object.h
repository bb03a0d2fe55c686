#pragma once
// Objects and their components.
//
// A GameObject has a name, a tag, an active flag, a transform (local position, z rotation in
// degrees counter-clockwise, 2D scale), a parent and children, and components. Every component
// with code derives from Behaviour and receives the lifecycle calls below. Objects are owned by
// the World; code holds raw pointers only for the duration of a call and Ref<T> otherwise.
//
// Lifecycle (see World for the frame order):
// - awake and onEnable run inside instantiate (or when an inactive object is first activated);
// - start runs before the behaviour's first update; an object destroyed before that (say, in
//   its own awake) never starts and never updates;
// - onDisable runs when the behaviour is disabled or its object leaves the active hierarchy;
//   leaving the active hierarchy also ends every timed sequence the object owns (disabling a
//   single component does not);
// - destroy is deferred to the end of the frame; onDestroy runs then.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/sequence.h"

namespace engine {

class World;
class Behaviour;
class Collider2D;

// What a collision-begin reports to a behaviour: the other side of the contact.
struct Collision2D {
  GameObject* gameObject = nullptr;  // the object of the other collider
  Collider2D* collider = nullptr;    // the other collider
  Collider2D* otherCollider = nullptr;  // this side's collider
};

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return world_; }
  std::weak_ptr<const void> lifetime() const { return life_.token(); }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }

  // Active flags. activeInHierarchy: this object and all its parents are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  bool isDestroyed() const { return destroyRequested_; }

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
  Vec2 lossyScale() const;
  // World point of a point given in this object's local space, and back.
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  // Bumped whenever this object's (or a parent's) transform is set: physics and renderers use it.
  uint64_t transformVersion() const;

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  // Reparents; `keepWorld` keeps the world position/rotation/scale. nullptr makes it a root.
  void setParent(GameObject* parent, bool keepWorld = true);
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* root();
  // Child by name path relative to this object ("Panel/Button"); nullptr when absent.
  GameObject* find(std::string_view path) const;
  // Slash-separated path from the root, for messages.
  std::string path() const;

  // Components.
  template <class T, class... A>
  T* addComponent(A&&... args);
  Behaviour* addComponent(std::unique_ptr<Behaviour> b);
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;
  const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }

 private:
  friend class World;
  void markMoved();
  void refreshActive(bool parentActive);  // recomputes activeInHierarchy down the tree
  void removeChild(GameObject* c);

  World& world_;
  Lifetime life_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // false until the World activates the object
  bool destroyRequested_ = false;
  bool persistent_ = false;  // survives scene loads
  bool registered_ = false;  // known to the World (staged objects are not)
  size_t slot_ = 0;          // index in the World's object list
  Vec3 localPosition_;
  float localRotation_ = 0;
  Vec2 localScale_{1, 1};
  uint64_t moveVersion_ = 1;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Behaviour>> components_;
};

class Behaviour {
 public:
  virtual ~Behaviour() = default;
  Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  GameObject& gameObject() const { return *gameObject_; }
  World& world() const { return gameObject_->world(); }
  std::weak_ptr<const void> lifetime() const { return life_.token(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

  // Starts a timed sequence owned by this behaviour's object (see engine/sequence.h).
  SequenceHandle startSequence(Sequence seq);
  // Starts a sequence owned by another object: it ends with that object's deactivation.
  static SequenceHandle startSequenceOn(GameObject& owner, Sequence seq);
  void stopAllSequences();

  template <class T>
  T* getComponent() const { return gameObject_->getComponent<T>(); }

  // Lifecycle hooks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onCollisionEnter2D(const Collision2D&) {}
  virtual void onTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void onApplicationQuit() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  Lifetime life_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // onEnable delivered and not yet matched by onDisable
  size_t slot_ = 0;              // index in the World's behaviour list
};

// The object at a path ("Canvas/Menu/Play") below one of `roots`, whose first part names the
// root; nullptr when absent. Roots of the same name are tried in order.
GameObject* findByPath(const std::vector<GameObject*>& roots, std::string_view path);

// ---- templates ----

template <class T, class... A>
T* GameObject::addComponent(A&&... args) {
  auto b = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = b.get();
  addComponent(std::unique_ptr<Behaviour>(std::move(b)));
  return raw;
}

template <class T>
T* GameObject::getComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && registered_) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (auto* c : children_)
    if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_ && registered_) return out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (auto* ch : children_) {
    auto sub = ch->getComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (auto* t = o->getComponent<T>()) return t;
  return nullptr;
}

}  // namespace engine
