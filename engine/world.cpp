#include "engine/world.h"

#include <algorithm>

#include "engine/assert.h"
#include "engine/log.h"
#include "engine/scene_loader.h"
#include "engine/time.h"

namespace engine {
namespace {
World* g_world = nullptr;

// Pre-order list of a subtree, taken before calls that may change the hierarchy.
void collect(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (auto* c : o->children()) collect(c, out);
}
}  // namespace

World& world() {
  UPDRAFT_ASSERT(g_world, "no World is set (the engine or a test fixture sets one)");
  return *g_world;
}
void setWorld(World* w) { g_world = w; }

World::World() = default;

World::~World() {
  clear();
  if (g_world == this) g_world = nullptr;
}

GameObject* World::createObject(std::string name, GameObject* parent) {
  std::vector<std::unique_ptr<GameObject>> staged;
  staged.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* obj = staged.back().get();
  adopt(std::move(staged), {obj}, parent);
  return obj;
}

void World::adopt(std::vector<std::unique_ptr<GameObject>> staged, const std::vector<GameObject*>& newRoots,
                  GameObject* parent) {
  for (auto& up : staged) {
    GameObject* o = up.get();
    o->registered_ = true;
    o->slot_ = objects_.size();
    objects_.push_back(std::move(up));
    for (auto& c : o->components_) {
      c->slot_ = behaviours_.size();
      behaviours_.push_back(c.get());
    }
  }
  for (GameObject* r : newRoots) {
    r->parent_ = parent;
    if (parent)
      parent->children_.push_back(r);
    else
      roots_.push_back(r);
  }
  for (GameObject* r : newRoots) {
    const bool parentActive = parent ? parent->activeInHierarchy_ : true;
    if (parentActive && r->activeSelf_)
      activateTree(r);
    else
      r->refreshActive(false);
  }
}

void World::attach(GameObject* obj, GameObject* parent) {
  auto it = std::find(roots_.begin(), roots_.end(), obj);
  if (parent && it != roots_.end()) roots_.erase(it);
  if (!parent && it == roots_.end()) roots_.push_back(obj);
}

void World::behaviourAdded(Behaviour* b) {
  b->slot_ = behaviours_.size();
  behaviours_.push_back(b);
  GameObject& o = b->gameObject();
  if (!o.activeInHierarchy_) return;
  b->awoken_ = true;
  b->awake();
  if (b->enabled_ && o.activeInHierarchy_ && !b->enableNotified_) {
    b->enableNotified_ = true;
    b->onEnable();
  }
}

void World::activateTree(GameObject* obj) {
  obj->refreshActive(obj->parent_ ? obj->parent_->activeInHierarchy_ : true);
  std::vector<GameObject*> order;
  collect(obj, order);
  // Awake and onEnable, behaviour by behaviour; any call may deactivate or destroy objects,
  // so each object's state is checked again before each call.
  for (GameObject* o : order) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Behaviour* b = o->components_[i].get();
      if (!o->activeInHierarchy_) break;
      if (!b->awoken_) {
        b->awoken_ = true;
        b->awake();
      }
      if (b->enabled_ && o->activeInHierarchy_ && !b->enableNotified_) {
        b->enableNotified_ = true;
        b->onEnable();
      }
    }
  }
}

void World::deactivateTree(GameObject* obj) {
  std::vector<GameObject*> order;
  collect(obj, order);
  std::vector<bool> wasActive;
  wasActive.reserve(order.size());
  for (GameObject* o : order) wasActive.push_back(o->activeInHierarchy_);
  obj->refreshActive(obj->parent_ ? obj->parent_->activeInHierarchy_ : true);
  for (size_t k = 0; k < order.size(); ++k) {
    GameObject* o = order[k];
    if (!wasActive[k] || o->activeInHierarchy_) continue;
    sequences_.stopOwnedBy(*o);
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Behaviour* b = o->components_[i].get();
      if (b->enableNotified_) {
        b->enableNotified_ = false;
        b->onDisable();
      }
    }
  }
}

void World::setBehaviourEnabled(Behaviour* b, bool enabled) {
  GameObject& o = b->gameObject();
  if (!o.registered_ || !o.activeInHierarchy_) return;
  if (enabled && !b->enableNotified_) {
    if (!b->awoken_) {
      b->awoken_ = true;
      b->awake();
    }
    b->enableNotified_ = true;
    b->onEnable();
  } else if (!enabled && b->enableNotified_) {
    b->enableNotified_ = false;
    b->onDisable();
  }
}

void World::destroy(GameObject* obj) {
  if (!obj || obj->destroyRequested_) return;
  std::vector<GameObject*> order;
  collect(obj, order);
  for (GameObject* o : order) o->destroyRequested_ = true;
  pendingDestroy_.push_back(Ref<GameObject>(obj));
}

void World::destroy(GameObject* obj, float seconds) {
  if (!obj) return;
  timedDestroy_.push_back({Ref<GameObject>(obj), Time::time() + seconds});
}

void World::dontDestroyOnLoad(GameObject* obj) {
  if (obj) obj->root()->persistent_ = true;
}

void World::destroyNow(GameObject* obj) {
  std::vector<GameObject*> order;
  collect(obj, order);
  // Marked first, as destroy() does: a scene change or clear() comes here directly, and a
  // sequence started from onDisable or onDestroy on a dying object would outlive it.
  for (GameObject* o : order) o->destroyRequested_ = true;
  // Disable first (as if deactivated), then onDestroy, then free bottom-up. By index: a
  // callback may add a component to a dying object, which moves the list.
  for (GameObject* o : order) {
    sequences_.stopOwnedBy(*o);
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Behaviour* c = o->components_[i].get();
      if (c->enableNotified_) {
        c->enableNotified_ = false;
        c->onDisable();
      }
    }
  }
  for (GameObject* o : order)
    for (size_t i = 0; i < o->components_.size(); ++i)
      if (Behaviour* c = o->components_[i].get(); c->awoken_) c->onDestroy();
  destroyChildrenAddedSince(order);
  if (obj->parent_)
    obj->parent_->removeChild(obj);
  else
    roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end());
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* o = *it;
    for (auto& c : o->components_) behaviours_[c->slot_] = nullptr;
    const size_t slot = o->slot_;
    // Swap-remove keeps destruction O(1) per object; the list's order carries no meaning.
    if (slot != objects_.size() - 1) {
      std::swap(objects_[slot], objects_.back());
      objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
  }
}

void World::destroyChildrenAddedSince(const std::vector<GameObject*>& order) {
  // A callback put an object under the dying tree (an effect spawned as a child): it goes
  // too, told like the rest, instead of staying behind with a freed parent.
  size_t children = 0;
  for (GameObject* o : order) children += o->children_.size();
  if (children + 1 == order.size()) return;  // the usual case: nothing was added
  for (GameObject* o : order)
    for (size_t i = 0; i < o->children_.size();) {
      GameObject* c = o->children_[i];
      if (std::find(order.begin(), order.end(), c) != order.end())
        ++i;
      else
        destroyNow(c);  // takes it out of o's children
    }
}

void World::destroyPending() {
  // Destruction may request more destruction (onDestroy of a behaviour): loop until quiet.
  while (!pendingDestroy_.empty()) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& ref : batch)
      if (GameObject* o = ref.get()) destroyNow(o);  // empty when freed with its parent
  }
  compactBehaviours();
}

void World::compactBehaviours() {
  behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
  for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = i;
}

void World::beginFrame() { inFrame_ = true; }

void World::startAndUpdate() {
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // An object destroyed before its first update (a duplicate that removes itself in awake)
    // never starts, and so never updates.
    if (b && !b->started_ && b->isActiveAndEnabled() && !b->gameObject_->destroyRequested_) {
      b->started_ = true;
      b->start();
    }
  }
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled()) b->update();
  }
}

void World::lateUpdate() {
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled()) b->lateUpdate();
  }
}

void World::endOfFrame() {
  sequences_.resumeEndOfFrame();
  const double now = Time::time();
  std::erase_if(timedDestroy_, [&](const TimedDestroy& t) {
    if (t.obj && t.at <= now) destroy(t.obj.get());  // only marks: the list is not touched
    return !t.obj || t.at <= now;
  });
  destroyPending();
  if (!pendingScene_.empty()) {
    const std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    replaceScene(name);
  }
  inFrame_ = false;
}

void World::loadScene(const std::string& name) { pendingScene_ = name; }

bool World::loadSceneNow(const std::string& name) {
  if (inFrame_ || loadingScene_) {
    loadScene(name);
    return true;
  }
  pendingScene_.clear();
  return replaceScene(name);
}

bool World::replaceScene(const std::string& name) {
  SceneLoader loader(*this);
  auto staged = loader.loadScene(name);
  if (!staged) {
    log::info(loader.error());
    return false;
  }
  loadingScene_ = true;
  // The old scene goes first: its behaviours see onDisable/onDestroy, its sequences end.
  std::vector<GameObject*> old;
  for (GameObject* r : roots_)
    if (!r->persistent_) old.push_back(r);
  for (GameObject* r : old) destroyNow(r);
  compactBehaviours();
  sceneName_ = name;
  adopt(std::move(staged->objects), staged->roots, nullptr);
  if (onSceneLoaded) onSceneLoaded(name);
  loadingScene_ = false;
  return true;
}

GameObject* World::findObject(std::string_view path) const { return findByPath(roots_, path); }

GameObject* World::findWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroyRequested_ && o->tag_ == tag) return o.get();
  return nullptr;
}

void World::applicationQuit() {
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = behaviours_[i]) b->onApplicationQuit();
}

void World::clear() {
  // Until none is left: an onDisable or onDestroy may still create objects, and those must
  // be told and freed like the rest (their sequences with them).
  while (!roots_.empty()) {
    const std::vector<GameObject*> all = roots_;
    for (GameObject* r : all) destroyNow(r);
  }
  sequences_.stopAll();
  pendingDestroy_.clear();
  timedDestroy_.clear();
  behaviours_.clear();
  objects_.clear();
  roots_.clear();
}

}  // namespace engine
