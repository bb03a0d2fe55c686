#include "engine/scene/world.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/prefetch.h"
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
  UPDRAFT_ASSERT(!parent || &parent->world() == this, "new objects' parent must be of this world");
  const std::vector<SceneObject*>& newRoots = staged.roots;
  for (auto& up : staged.objects) {
    SceneObject* o = up.get();
    o->registered_ = true;
    o->slot_ = objects_.size();
    objects_.push_back(std::move(up));
    for (auto& c : o->components_) listScript(c.get());
  }
  if (parent && parent->asleep_) wakeTreeOf(parent);  // nothing new joins a sleeping tree
  for (SceneObject* r : newRoots) {
    r->parent_ = parent;
    if (parent)
      parent->children_.push_back(r);
    else
      addRoot(r);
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
  const bool wasRoot = obj->rootOrder_ != 0;
  if (parent && wasRoot) removeRoot(obj);
  if (!parent && !wasRoot) addRoot(obj);
}

void World::addRoot(SceneObject* obj) {
  obj->rootOrder_ = ++lastRootOrder_;
  roots_.push_back(obj);
}

void World::removeRoot(SceneObject* obj) {
  std::vector<SceneObject*>& list = obj->asleep_ ? sleepingRoots_ : roots_;
  list.erase(std::remove(list.begin(), list.end(), obj), list.end());  // the order stays
  obj->rootOrder_ = 0;
}

uint64_t World::rootsAfter(uint64_t mark, std::vector<SceneObject*>& out) const {
  out.clear();
  auto first = std::upper_bound(roots_.begin(), roots_.end(), mark,
                                [](uint64_t m, const SceneObject* r) { return m < r->rootOrder_; });
  out.assign(first, roots_.end());
  return std::max(mark, lastRootOrder_);
}

// ---- sleep ----

void World::setAsleep(SceneObject& root, bool asleep) {
  if (root.parent_ || !root.registered_ || root.destroyRequested_ || root.asleep_ == asleep) return;
  std::vector<SceneObject*> order;
  collect(&root, order);
  if (asleep) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &root), roots_.end());
    sleepingRoots_.push_back(&root);
    std::vector<std::weak_ptr<const void>> lifetimes;
    for (SceneObject* o : order) {
      o->asleep_ = true;
      parkScripts(*o);
      // Only tokens already made: what was never handed out, nothing can be watching.
      if (auto t = o->life_.tokenIfMade(); !t.expired()) lifetimes.push_back(std::move(t));
      for (auto& c : o->components_)
        if (auto t = c->life_.tokenIfMade(); !t.expired()) lifetimes.push_back(std::move(t));
    }
    // Children before parents, later components before earlier ones: a collider lets go of
    // its fixture before the body it rides on goes.
    for (auto o = order.rbegin(); o != order.rend(); ++o)
      for (size_t i = (*o)->components_.size(); i-- > 0;)
        if (Script& c = *(*o)->components_[i]; c.enableNotified_) c.onSleep();
    for (SleepHearer* h : sleepHearers_) h->onSubtreeAsleep(root.rootOrder_, lifetimes);
    return;
  }
  sleepingRoots_.erase(std::remove(sleepingRoots_.begin(), sleepingRoots_.end(), &root), sleepingRoots_.end());
  auto at = std::lower_bound(roots_.begin(), roots_.end(), root.rootOrder_,
                             [](const SceneObject* r, uint64_t order) { return r->rootOrder_ < order; });
  roots_.insert(at, &root);
  for (SceneObject* o : order) {
    o->asleep_ = false;
    unparkScripts(*o);
  }
  for (SceneObject* o : order)
    for (size_t i = 0; i < o->components_.size(); ++i)
      if (Script& c = *o->components_[i]; c.enableNotified_) c.onWake();
  for (SleepHearer* h : sleepHearers_) h->onSubtreeAwake(root.rootOrder_);
}

void World::wakeTreeOf(SceneObject* obj) {
  if (obj && obj->asleep_) setAsleep(*obj->root(), false);
}

void World::parkScripts(SceneObject& o) {
  for (auto& c : o.components_) {
    Script* s = c.get();
    if (s->frameSlot_ != Script::kNoSlot && s->frameSlot_ < frameScripts_.size() &&
        frameScripts_[s->frameSlot_].script == s) {
      frameScripts_[s->frameSlot_].script = nullptr;
      s->frameSlot_ = Script::kNoSlot;
      ++deadInLoops_;
    }
    if (s->lateSlot_ != Script::kNoSlot && s->lateSlot_ < lateScripts_.size() && lateScripts_[s->lateSlot_] == s) {
      lateScripts_[s->lateSlot_] = nullptr;
      s->lateSlot_ = Script::kNoSlot;
      ++deadInLoops_;
    }
  }
}

void World::unparkScripts(SceneObject& o) {
  for (auto& c : o.components_) relistInOrder(c.get());
}

void World::relistInOrder(Script* s) {
  // In creation order (the scripts' slot_ order), after the last one created before it: a
  // woken tree is rare, and its scripts are old, so the walk from the back is short enough.
  auto place = [&](auto& list, uint32_t Script::*slot, auto entry) {
    size_t at = list.size();
    for (size_t i = list.size(); i-- > 0;) {
      const Script* other = scriptIn(list[i]);
      if (!other) continue;
      if (other->slot_ < s->slot_) break;
      at = i;
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), entry);
    for (size_t i = at; i < list.size(); ++i)
      if (Script* moved = scriptIn(list[i])) moved->*slot = static_cast<uint32_t>(i);
  };
  // A script leaves a loop for good only once it has shown it has nothing to do there (or
  // when it goes): one out of it, with something to do, was taken out for the sleep.
  if (s->frameSlot_ == Script::kNoSlot && !s->noFrame_) place(frameScripts_, &Script::frameSlot_, FrameEntry{s, s->asleep_});
  if (s->lateSlot_ == Script::kNoSlot && !s->noLateFrame_) place(lateScripts_, &Script::lateSlot_, s);
}

void World::noteMoved(SceneObject* obj) {
  obj->movedSlot_ = static_cast<uint32_t>(moved_.size());
  moved_.push_back(obj);
}

namespace {
// What a move notice's walk reads of an object: the transform the hearers' poses are worked
// out from, then its children and hearers (the object's first two cache lines).
void prefetchWalked(const SceneObject* o) { prefetchBytes(o, 128); }
}  // namespace

void World::tellMoves() {
  movedInHand_.clear();
  movedInHand_.swap(moved_);  // both lists keep their room
  // The objects to tell are those at or below the moved ones as the telling begins, each
  // reached once: one that an earlier moved object's walk reached (a child moved along with
  // its parent) was found then, with everything below it. The work waits on memory, not on
  // instructions, so the walk comes first and fetches ahead (the next moved objects, an
  // object's children), then the telling fetches each object's hearers a few objects ahead.
  const uint64_t walk = ++moveWalk_;
  std::vector<SceneObject*>& stack = movedWalk_;
  std::vector<SceneObject*>& toTell = toTell_;
  toTell.clear();
  constexpr size_t kAhead = 4;
  for (size_t i = 0; i < movedInHand_.size(); ++i) {
    if (i + kAhead < movedInHand_.size()) prefetchWalked(movedInHand_[i + kAhead]);
    if (i + kAhead / 2 < movedInHand_.size())
      if (const auto& below = movedInHand_[i + kAhead / 2]->children_; !below.empty()) prefetchBytes(below.data());
    movedInHand_[i]->movedSlot_ = SceneObject::kNotMoved;  // it may be moved again from here on
    stack.push_back(movedInHand_[i]);
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (o->toldWalk_ == walk) continue;
      o->toldWalk_ = walk;
      for (SceneObject* child : o->children_) {
        prefetchWalked(child);
        stack.push_back(child);
      }
      if (o->hearers_[0]) toTell.push_back(o);
    }
  }
  for (size_t i = 0; i < toTell.size(); ++i) {
    if (i + 2 * kAhead < toTell.size()) prefetchWalked(toTell[i + 2 * kAhead]);
    if (i + kAhead < toTell.size())
      for (MoveHearer* h : toTell[i + kAhead]->hearers_)
        if (h) prefetchBytes(h, 100);  // what a record's notice reads comes first in it
    SceneObject* o = toTell[i];
    for (MoveHearer* h : o->hearers_) {
      if (!h) break;
      h->onMoved();
    }
    if (o->moreHearers_)
      for (MoveHearer* h : *o->moreHearers_) h->onMoved();
  }
}

void World::forgetMoved(SceneObject* obj) {
  const uint32_t slot = obj->movedSlot_;
  if (slot == SceneObject::kNotMoved || slot >= moved_.size() || moved_[slot] != obj) return;
  moved_[slot] = moved_.back();
  moved_[slot]->movedSlot_ = slot;
  moved_.pop_back();
  obj->movedSlot_ = SceneObject::kNotMoved;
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
  s.object_->world_.queueStart(s);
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
  listScript(s);
  bringToLife(*s);
}

void World::listScript(Script* s) {
  s->slot_ = static_cast<uint32_t>(scripts_.size());
  scripts_.push_back(s);
  if (s->object_->asleep_) return;  // added to a sleeping object: it joins the loops when it wakes
  s->frameSlot_ = static_cast<uint32_t>(frameScripts_.size());
  frameScripts_.push_back({s, s->asleep_});
  s->lateSlot_ = static_cast<uint32_t>(lateScripts_.size());
  lateScripts_.push_back(s);
}

void World::unlistScript(Script* s) {
  auto drop = [&](auto& list, uint32_t& slot) {
    if (slot != Script::kNoSlot && slot < list.size() && scriptIn(list[slot]) == s) {
      scriptIn(list[slot]) = nullptr;
      ++deadInLoops_;
    }
    slot = Script::kNoSlot;
  };
  if (s->slot_ < scripts_.size() && scripts_[s->slot_] == s) {
    scripts_[s->slot_] = nullptr;
    ++deadScripts_;
  }
  drop(frameScripts_, s->frameSlot_);
  drop(lateScripts_, s->lateSlot_);
  if (s->startSlot_ != Script::kNoSlot && s->startSlot_ < toStart_.size() && toStart_[s->startSlot_] == s)
    toStart_[s->startSlot_] = nullptr;
  s->startSlot_ = Script::kNoSlot;
}

void World::queueStart(Script& s) {
  if (s.started_ || s.startSlot_ != Script::kNoSlot) return;
  s.startSlot_ = static_cast<uint32_t>(toStart_.size());
  toStart_.push_back(&s);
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

void World::setScriptAwake(Script* s, bool awake) {
  if (s->frameSlot_ < frameScripts_.size() && frameScripts_[s->frameSlot_].script == s)
    frameScripts_[s->frameSlot_].asleep = !awake;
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
  UPDRAFT_ASSERT(!obj || &obj->world() == this, "an object destroyed by a world it is not in");
  if (!obj || obj->destroyRequested_) return;
  std::vector<SceneObject*> order;
  collect(obj, order);
  for (SceneObject* o : order) o->destroyRequested_ = true;
  pendingDestroy_.push_back(Ref<SceneObject>(obj));
}

void World::destroy(SceneObject* obj, float seconds) {
  UPDRAFT_ASSERT(!obj || &obj->world() == this, "an object destroyed by a world it is not in");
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
  if (obj->parent_) {
    obj->parent_->removeChild(obj);
  } else {
    if (obj->asleep_)  // what the hearers hold for its sleep goes with it
      for (SleepHearer* h : sleepHearers_) h->onSubtreeGone(obj->rootOrder_);
    removeRoot(obj);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    SceneObject* o = *it;
    forgetMoved(o);
    for (auto& c : o->components_) unlistScript(c.get());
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
  // Only once the gone outnumber the rest: compacting costs the length of the lists, so doing
  // it for every destroyed object would make a frame's cost grow with the world. The frame's
  // loops are counted apart from the list of all: a sleeping course leaves its scripts in the
  // one and takes them out of the others, and the loops must stay as short as what runs.
  auto compact = [](auto& list, uint32_t Script::*slot) {
    std::erase_if(list, [](auto& e) { return !scriptIn(e); });
    for (size_t i = 0; i < list.size(); ++i) scriptIn(list[i])->*slot = static_cast<uint32_t>(i);
  };
  const auto due = [](size_t dead, size_t length) { return dead != 0 && dead >= (length - dead) / 8 + 16; };
  if (due(deadScripts_, scripts_.size())) {
    compact(scripts_, &Script::slot_);
    deadScripts_ = 0;
  }
  if (due(deadInLoops_, frameScripts_.size() + lateScripts_.size())) {
    compact(frameScripts_, &Script::frameSlot_);
    compact(lateScripts_, &Script::lateSlot_);
    deadInLoops_ = 0;
  }
}

void World::beginFrame() { inFrame_ = true; }

void World::startAndRunFrame() {
  // Starts, in creation order, as one walk through every script would make them: a script
  // enabled by another's onStart starts in this frame if it comes later in that order, and in
  // the next if it comes earlier. Scripts created during this frame start in the next.
  const size_t created = scripts_.size();
  const size_t frameCount = frameScripts_.size();
  auto later = [](const Script* a, const Script* b) { return a->slot_ > b->slot_; };
  std::vector<Script*>& heap = startsInHand_;
  heap.clear();
  auto takeQueued = [&](size_t after) {
    // Moves queued scripts into the heap; those this walk has passed wait for the next frame.
    size_t kept = 0;
    for (Script* s : toStart_) {
      if (!s) continue;
      if (s->slot_ < created && (after == Script::kNoSlot || s->slot_ > after)) {
        s->startSlot_ = Script::kNoSlot;
        heap.push_back(s);
        std::push_heap(heap.begin(), heap.end(), later);
      } else {
        s->startSlot_ = static_cast<uint32_t>(kept);
        toStart_[kept++] = s;
      }
    }
    toStart_.resize(kept);
  };
  takeQueued(Script::kNoSlot);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    Script* b = heap.back();
    heap.pop_back();
    // An object destroyed before its first frame (a duplicate that removes itself in onCreate)
    // never starts, and so never has a frame. One that is not running waits for its next enable.
    if (b->started_ || !b->isRunning() || b->object_->destroyRequested_) continue;
    b->started_ = true;
    b->onStart();
    if (!toStart_.empty()) takeQueued(b->slot_);
  }
  // Fetched ahead (the script, then its object once the script is in): the loop waits on
  // memory far more than on the scripts' work.
  constexpr size_t kAhead = 4;
  for (size_t i = 0; i < frameCount; ++i) {
    if (i + 2 * kAhead < frameCount)
      if (const FrameEntry& ahead = frameScripts_[i + 2 * kAhead]; !ahead.asleep) prefetchBytes(ahead.script);
    if (i + kAhead < frameCount)
      if (const FrameEntry& ahead = frameScripts_[i + kAhead]; ahead.script && !ahead.asleep)
        prefetchBytes(ahead.script->object_);
    if (frameScripts_[i].asleep) continue;
    Script* b = frameScripts_[i].script;
    if (!b || !b->started_ || !b->isRunning()) continue;
    b->onFrame();
    if (b->noFrame_ && b->frameSlot_ == i) {  // nothing to do each frame: out of the loop
      frameScripts_[i].script = nullptr;
      b->frameSlot_ = Script::kNoSlot;
      ++deadInLoops_;
    }
  }
}

void World::runLateFrame() {
  const size_t n = lateScripts_.size();
  for (size_t i = 0; i < n; ++i) {
    Script* b = lateScripts_[i];
    if (!b || !b->started_ || !b->isRunning()) continue;
    b->onLateFrame();
    if (b->noLateFrame_ && b->lateSlot_ == i) {
      lateScripts_[i] = nullptr;
      b->lateSlot_ = Script::kNoSlot;
      ++deadInLoops_;
    }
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
  // Parsed and checked at the first load of this scene; a reload (a replay) only copies.
  std::string error;
  const Prototype* scene = scenes_.prototype(name, error);
  if (!scene) {
    log::error(error);
    return false;
  }
  StagedObjects staged = scene->copy(*this);
  loadingScene_ = true;
  // The old scene goes first: its scripts see onDisable/onDestroy, its sequences end.
  std::vector<SceneObject*> old;
  for (const auto* list : {&roots_, &sleepingRoots_})
    for (SceneObject* r : *list)
      if (!r->persistent_) old.push_back(r);
  for (SceneObject* r : old) destroyNow(r);
  compactScripts();
  sceneName_ = name;
  ++sceneLoads_;
  adopt(std::move(staged), nullptr);
  loadingScene_ = false;
  return true;
}

SceneObject* World::findObject(std::string_view path) const {
  SceneObject* found = findByPath(roots_, path);
  return found ? found : findByPath(sleepingRoots_, path);
}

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
  while (!roots_.empty() || !sleepingRoots_.empty()) {
    std::vector<SceneObject*> all = roots_;
    all.insert(all.end(), sleepingRoots_.begin(), sleepingRoots_.end());
    for (SceneObject* r : all) destroyNow(r);
  }
  sequences_.stopAll();
  moved_.clear();
  frameScripts_.clear();
  lateScripts_.clear();
  toStart_.clear();
  deadInLoops_ = deadScripts_ = 0;
  pendingDestroy_.clear();
  timedDestroy_.clear();
  scripts_.clear();
  objects_.clear();
  roots_.clear();
  sleepingRoots_.clear();
}

}  // namespace engine
