#include "engine/scene/world.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/clock.h"

namespace engine {
namespace {

// Pre-order list of a subtree, taken before calls that may change the hierarchy.
void collect(SceneObject* o, std::vector<SceneObject*>& out) {
  out.push_back(o);
  for (auto* c : o->children()) collect(c, out);
}
}  // namespace

World::World(const WorldServices& services) : services_(services) {}

World::~World() { clear(); }

SceneObject* World::createObject(std::string name, SceneObject* parent) {
  StagedObjects staged;
  staged.objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject* obj = staged.objects.back().get();
  staged.roots.push_back(obj);
  adopt(std::move(staged), parent);
  return obj;
}

void World::adopt(StagedObjects staged, SceneObject* parent) {
  const std::vector<SceneObject*>& newRoots = staged.roots;
  for (auto& up : staged.objects) {
    SceneObject* o = up.get();
    o->registered_ = true;
    o->slot_ = objects_.size();
    objects_.push_back(std::move(up));
    for (auto& c : o->components_) {
      c->slot_ = scripts_.size();
      scripts_.push_back(c.get());
    }
  }
  for (SceneObject* r : newRoots) {
    r->parent_ = parent;
    if (parent)
      parent->children_.push_back(r);
    else
      roots_.push_back(r);
  }
  for (SceneObject* r : newRoots) {
    const bool parentActive = parent ? parent->activeInTree_ : true;
    if (parentActive && r->active_)
      activateTree(r);
    else
      r->refreshActive(false);
  }
}

void World::attach(SceneObject* obj, SceneObject* parent) {
  auto it = std::find(roots_.begin(), roots_.end(), obj);
  if (parent && it != roots_.end()) roots_.erase(it);
  if (!parent && it == roots_.end()) roots_.push_back(obj);
}

// ---- lifecycle calls ----

void World::create(Script& s) {
  if (s.created_) return;
  s.created_ = true;
  s.onCreate();
}

void World::enable(Script& s) {
  create(s);
  if (s.enableNotified_) return;
  s.enableNotified_ = true;
  s.onEnable();
}

void World::disable(Script& s) {
  if (!s.enableNotified_) return;
  s.enableNotified_ = false;
  s.onDisable();
}

void World::bringToLife(Script& s) {
  // Each call may deactivate or destroy objects: the object's state is read again before each.
  if (!s.object_->activeInTree_) return;
  create(s);
  if (s.enabled_ && s.object_->activeInTree_) enable(s);
}

void World::scriptAdded(Script* s) {
  s->slot_ = scripts_.size();
  scripts_.push_back(s);
  bringToLife(*s);
}

void World::activateTree(SceneObject* obj) {
  obj->refreshActive(obj->parent_ ? obj->parent_->activeInTree_ : true);
  std::vector<SceneObject*> order;
  collect(obj, order);
  // By index: a callback may add a component to an object, which moves its list.
  for (SceneObject* o : order)
    for (size_t i = 0; i < o->components_.size() && o->activeInTree_; ++i) bringToLife(*o->components_[i]);
}

void World::deactivateTree(SceneObject* obj) {
  std::vector<SceneObject*> order;
  collect(obj, order);
  std::vector<bool> wasActive;
  wasActive.reserve(order.size());
  for (SceneObject* o : order) wasActive.push_back(o->activeInTree_);
  obj->refreshActive(obj->parent_ ? obj->parent_->activeInTree_ : true);
  for (size_t k = 0; k < order.size(); ++k) {
    SceneObject* o = order[k];
    if (!wasActive[k] || o->activeInTree_) continue;
    sequences_.stopOwnedBy(*o);
    for (size_t i = 0; i < o->components_.size(); ++i) disable(*o->components_[i]);
  }
}

void World::setScriptEnabled(Script* s, bool enabled) {
  const SceneObject& o = s->object();
  if (!o.registered_ || !o.activeInTree_) return;
  if (enabled)
    enable(*s);
  else
    disable(*s);
}

void World::destroy(SceneObject* obj) {
  if (!obj || obj->destroyRequested_) return;
  std::vector<SceneObject*> order;
  collect(obj, order);
  for (SceneObject* o : order) o->destroyRequested_ = true;
  pendingDestroy_.push_back(Ref<SceneObject>(obj));
}

void World::destroy(SceneObject* obj, float seconds) {
  if (!obj) return;
  timedDestroy_.push_back({Ref<SceneObject>(obj), clock().gameTime() + seconds});
}

void World::keepAcrossSceneLoads(SceneObject* obj) {
  if (obj) obj->root()->persistent_ = true;
}

void World::destroyNow(SceneObject* obj) {
  std::vector<SceneObject*> order;
  collect(obj, order);
  // Marked first, as destroy() does: a scene change or clear() comes here directly, and a
  // sequence started from onDisable or onDestroy on a dying object would outlive it.
  for (SceneObject* o : order) o->destroyRequested_ = true;
  // Disable first (as if deactivated), then onDestroy, then free bottom-up. By index: a
  // callback may add a component to a dying object, which moves the list.
  for (SceneObject* o : order) {
    sequences_.stopOwnedBy(*o);
    for (size_t i = 0; i < o->components_.size(); ++i) disable(*o->components_[i]);
  }
  for (SceneObject* o : order)
    for (size_t i = 0; i < o->components_.size(); ++i)
      if (Script* c = o->components_[i].get(); c->created_) c->onDestroy();
  destroyChildrenAddedSince(order);
  if (obj->parent_)
    obj->parent_->removeChild(obj);
  else
    roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end());
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    SceneObject* o = *it;
    for (auto& c : o->components_) scripts_[c->slot_] = nullptr;
    const size_t slot = o->slot_;
    // Swap-remove keeps destruction O(1) per object; the list's order carries no meaning.
    if (slot != objects_.size() - 1) {
      std::swap(objects_[slot], objects_.back());
      objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
  }
}

void World::destroyChildrenAddedSince(const std::vector<SceneObject*>& order) {
  // A callback put an object under the dying tree (an effect spawned as a child): it goes
  // too, told like the rest, instead of staying behind with a freed parent.
  size_t children = 0;
  for (SceneObject* o : order) children += o->children_.size();
  if (children + 1 == order.size()) return;  // the usual case: nothing was added
  for (SceneObject* o : order)
    for (size_t i = 0; i < o->children_.size();) {
      SceneObject* c = o->children_[i];
      if (std::find(order.begin(), order.end(), c) != order.end())
        ++i;
      else
        destroyNow(c);  // takes it out of o's children
    }
}

void World::destroyPending() {
  // Destruction may request more destruction (onDestroy of a script): loop until quiet.
  while (!pendingDestroy_.empty()) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& ref : batch)
      if (SceneObject* o = ref.get()) destroyNow(o);  // empty when freed with its parent
  }
  compactScripts();
}

void World::compactScripts() {
  scripts_.erase(std::remove(scripts_.begin(), scripts_.end(), nullptr), scripts_.end());
  for (size_t i = 0; i < scripts_.size(); ++i) scripts_[i]->slot_ = i;
}

void World::beginFrame() { inFrame_ = true; }

void World::startAndRunFrame() {
  const size_t n = scripts_.size();
  for (size_t i = 0; i < n; ++i) {
    Script* b = scripts_[i];
    // An object destroyed before its first update (a duplicate that removes itself in onCreate)
    // never starts, and so never updates.
    if (b && !b->started_ && b->isRunning() && !b->object_->destroyRequested_) {
      b->started_ = true;
      b->onStart();
    }
  }
  for (size_t i = 0; i < n; ++i) {
    Script* b = scripts_[i];
    if (b && b->started_ && b->isRunning()) b->onFrame();
  }
}

void World::runLateFrame() {
  const size_t n = scripts_.size();
  for (size_t i = 0; i < n; ++i) {
    Script* b = scripts_[i];
    if (b && b->started_ && b->isRunning()) b->onLateFrame();
  }
}

void World::endOfFrame() {
  sequences_.resumeEndOfFrame();
  const double now = clock().gameTime();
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
    log::error(loader.error());
    return false;
  }
  loadingScene_ = true;
  // The old scene goes first: its scripts see onDisable/onDestroy, its sequences end.
  std::vector<SceneObject*> old;
  for (SceneObject* r : roots_)
    if (!r->persistent_) old.push_back(r);
  for (SceneObject* r : old) destroyNow(r);
  compactScripts();
  sceneName_ = name;
  adopt(std::move(*staged), nullptr);
  loadingScene_ = false;
  return true;
}

SceneObject* World::findObject(std::string_view path) const { return findByPath(roots_, path); }

SceneObject* World::findByTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->activeInTree_ && !o->destroyRequested_ && o->tag_ == tag) return o.get();
  return nullptr;
}

void World::notifyFocus(bool focused) {
  const size_t n = scripts_.size();
  for (size_t i = 0; i < n; ++i)
    if (Script* s = scripts_[i]; s && s->isRunning()) s->onFocus(focused);
}

void World::notifyQuit() {
  const size_t n = scripts_.size();
  for (size_t i = 0; i < n; ++i)
    if (Script* b = scripts_[i]) b->onQuit();
}

void World::clear() {
  // Until none is left: an onDisable or onDestroy may still create objects, and those must
  // be told and freed like the rest (their sequences with them).
  while (!roots_.empty()) {
    const std::vector<SceneObject*> all = roots_;
    for (SceneObject* r : all) destroyNow(r);
  }
  sequences_.stopAll();
  pendingDestroy_.clear();
  timedDestroy_.clear();
  scripts_.clear();
  objects_.clear();
  roots_.clear();
}

}  // namespace engine
