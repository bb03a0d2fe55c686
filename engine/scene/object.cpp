/*
 * Keeps a tree of scene objects whose transforms are relative to their parents, and works out
 * world values on demand by walking parent_ towards the root, so no world transform is stored. The
 * transform setters end in markMoved, which takes a fresh stamp from the World, and the newest
 * stamp along the parents serves as the version of a pose. Changes of the active flag, the parent
 * or the script list reach the World only once registered_ is set. The Script methods at the end
 * pass requests on to the World through object_.
 */
#include "engine/scene/object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/scene/world.h"

namespace engine {
namespace {
Vec2 rotate(Vec2 v, float degrees) {
  const float r = degrees * kPi / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Vec2 SceneObject::rotateLocal(Vec2 v) const {
  // Most objects keep their angle from one frame to the next: the cosine and sine of the last
  // one are kept, by the angle's bits, so the result is the one rotate() gives. (memcpy, not
  // std::bit_cast: the browser build's standard library has no bit_cast.)
  uint32_t bits;
  static_assert(sizeof bits == sizeof localRotation_);
  std::memcpy(&bits, &localRotation_, sizeof bits);
  // trigBits_ starts at 0, the bits of 0.0f, with cosine 1 and sine 0, so an object that was never
  // rotated skips the trigonometry from its first call.
  if (bits != trigBits_) {
    const float r = localRotation_ * kPi / 180.0f;
    trigCos_ = std::cos(r);
    trigSin_ = std::sin(r);
    trigBits_ = bits;
  }
  return {v.x * trigCos_ - v.y * trigSin_, v.x * trigSin_ + v.y * trigCos_};
}

SceneObject::SceneObject(World& world, std::string name)
    : world_(world), moveStamp_(world.nextTransformStamp()), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Every lifetime is ended before the member destructors delete the first component, so no
  // script's destructor runs while a sibling's life_ is still to be ended.
  life_.end();
  for (auto& c : components_) c->life_.end();
}

void SceneObject::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  if (!registered_) return;
  // Under an inactive parent only the flag changes: nothing in this tree becomes active or
  // inactive, so the World has nothing to do.
  const bool parentActive = parent_ ? parent_->activeInTree_ : true;
  if (active && parentActive)
    world_.activateTree(this);
  else if (!active && parentActive)
    world_.deactivateTree(this);
}

void SceneObject::refreshActive(bool parentActive) {
  activeInTree_ = parentActive && active_;
  for (auto* c : children_) c->refreshActive(activeInTree_);
}

void SceneObject::markMoved() {
  moveStamp_ = world_.nextTransformStamp();
  // A slot other than kNotMoved means the object is already listed, so repeated moves list it
  // once, though each still takes a new stamp.
  if (registered_ && movedSlot_ == kNotMoved) world_.noteMoved(this);
}

// With stamps 5 here, 9 on the parent and 7 on the root, the result is 9 for nullptr and 5 when
// `ancestor` is the parent. It is 0 when `ancestor` is this object.
uint64_t SceneObject::transformStampBelow(const SceneObject* ancestor) const {
  uint64_t newest = 0;
  for (const SceneObject* o = this; o && o != ancestor; o = o->parent_) newest = std::max(newest, o->moveStamp_);
  return newest;
}

// With scale 2, rotation 90 and position (10, 0), the point (1, 0) becomes (2, 0), then (0, 2),
// then (10, 2). z is only offset, never scaled. worldToLocal undoes these steps in reverse, so the
// two must change together.
Vec3 SceneObject::toParent(Vec3 p) const {
  const Vec2 xy = rotateLocal({p.x * localScale_.x, p.y * localScale_.y});
  return Vec3{xy.x + localPosition_.x, xy.y + localPosition_.y, p.z + localPosition_.z};
}

Vec3 SceneObject::localToWorld(Vec3 local) const {
  Vec3 p = local;
  for (const SceneObject* o = this; o; o = o->parent_) p = o->toParent(p);
  return p;
}

SceneObject::WorldPose SceneObject::worldPose() const {
  WorldPose w;
  w.position = localPosition_;
  // Adding 0 turns a rotation of -0.0 into +0.0, as the sum in rotation() does, so both give the
  // same bits.
  w.rotation = 0 + localRotation_;  // as rotation() and worldScale() do, from 0 and 1
  w.scale = {w.scale.x * localScale_.x, w.scale.y * localScale_.y};
  w.version = moveStamp_;
  for (const SceneObject* o = parent_; o; o = o->parent_) {
    w.position = o->toParent(w.position);
    w.rotation += o->localRotation_;
    w.scale = {w.scale.x * o->localScale_.x, w.scale.y * o->localScale_.y};
    w.version = std::max(w.version, o->moveStamp_);
  }
  return w;
}

Vec3 SceneObject::worldToLocal(Vec3 world) const {
  // Undo the chain from the root down to this object.
  std::vector<const SceneObject*> chain;
  for (const SceneObject* o = this; o; o = o->parent_) chain.push_back(o);
  Vec3 p = world;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const SceneObject* o = *it;
    // Uses the free rotate() because the angle is negated: rotateLocal keeps the cosine and sine
    // of the angle as stored.
    Vec2 xy = rotate({p.x - o->localPosition_.x, p.y - o->localPosition_.y}, -o->localRotation_);
    // A zero scale has no inverse, so that axis gives 0 instead of an infinity or NaN that would
    // spread down the rest of the chain.
    const float sx = o->localScale_.x == 0 ? 0 : xy.x / o->localScale_.x;
    const float sy = o->localScale_.y == 0 ? 0 : xy.y / o->localScale_.y;
    p = Vec3{sx, sy, p.z - o->localPosition_.z};
  }
  return p;
}

Vec3 SceneObject::position() const { return parent_ ? parent_->localToWorld(localPosition_) : localPosition_; }

void SceneObject::setPosition(Vec3 world) {
  setLocalPosition(parent_ ? parent_->worldToLocal(world) : world);
}

float SceneObject::rotation() const {
  float r = 0;
  // The sum is not wrapped: 350 under a parent at 20 gives 370.
  for (const SceneObject* o = this; o; o = o->parent_) r += o->localRotation_;
  return r;
}

void SceneObject::setRotation(float worldDegrees) {
  setLocalRotation(worldDegrees - (parent_ ? parent_->rotation() : 0.0f));
}

Vec2 SceneObject::worldScale() const {
  Vec2 s{1, 1};
  for (const SceneObject* o = this; o; o = o->parent_) s = {s.x * o->localScale_.x, s.y * o->localScale_.y};
  return s;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
  UPDRAFT_ASSERT(!parent || &parent->world_ == &world_, "an object's parent must be of its own world");
  bool loops = false;  // the new parent is this object or one below it
  // The walk starts at the new parent itself, so passing this object as its own parent is caught
  // too.
  for (const SceneObject* o = parent; o && !loops; o = o->parent_) loops = o == this;
  UPDRAFT_ASSERT(!loops, "an object made a child of itself or of one below it: its tree would be a loop");
  if (parent == parent_ || loops) return;
  if (registered_) {  // a sleep ends where the tree it is in changes
    // Both calls come before parent_ changes, while the two trees still have their old shape.
    world_.wakeTreeOf(this);
    world_.wakeTreeOf(parent);
  }
  // The world pose has to be read before the unlinking below, since these calls walk the old
  // parents.
  const Vec3 wp = position();
  const float wr = rotation();
  const Vec2 ws = worldScale();
  const bool wasActive = activeInTree_;
  if (parent_) parent_->removeChild(this);
  parent_ = parent;
  if (parent)
    parent->children_.push_back(this);
  if (registered_) world_.attach(this, parent);
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    const Vec2 ps = parent ? parent->worldScale() : Vec2{1, 1};
    // Divides out the new parent's scale: a world scale of 6 under a parent of scale 2 becomes a
    // local 3. A parent scale of 0 gives 0.
    localScale_ = {ps.x == 0 ? 0 : ws.x / ps.x, ps.y == 0 ? 0 : ws.y / ps.y};
  }
  // localScale_ was written without its setter, and without keepWorld nothing has been stamped
  // yet, although the world pose may differ under the new parent.
  markMoved();
  if (!registered_) return;
  // Compared with the state saved before the move, so going from one active parent to another
  // neither activates nor deactivates the tree.
  const bool nowActive = (parent ? parent->activeInTree_ : true) && active_;
  if (nowActive && !wasActive) world_.activateTree(this);
  if (!nowActive && wasActive) world_.deactivateTree(this);
}

void SceneObject::removeChild(SceneObject* c) {
  // Erasing this way keeps the order of the remaining siblings, which decides which of two
  // children with the same name findChild returns.
  children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// An empty path gives this object. Each step takes the first child of that name and does not go
// back: if two children are called "A" and only the second has a "B", "A/B" gives nullptr.
SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto* c : cur->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

SceneObject* findByPath(const std::vector<SceneObject*>& roots, std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (SceneObject* r : roots)
    if (r->name() == head) {
      if (slash == std::string_view::npos) return r;
      // A failed search moves on to the next root of the same name, unlike findChild, which
      // settles on the first match at each level.
      if (SceneObject* f = r->findChild(path.substr(slash + 1))) return f;
    }
  return nullptr;
}

std::string SceneObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

Script* SceneObject::add(std::unique_ptr<Script> b) {
  UPDRAFT_ASSERT(b, "added no script");
  Script* raw = b.get();
  UPDRAFT_ASSERT(!raw->object_, "a script added to a second object: it belongs to the first one");
  raw->object_ = this;
  components_.push_back(std::move(b));
  // A script that called hearMoves in its constructor had no object yet and could only set the
  // flag, so it is put on the hearers' list here.
  if (raw->hearsMoves_) addMoveHearer(raw);
  if (registered_) world_.scriptAdded(raw);
  return raw;
}

void SceneObject::addMoveHearer(MoveHearer* h) {
  UPDRAFT_ASSERT(h, "added no hearer of moves");
  for (MoveHearer*& slot : hearers_)
    if (!slot) {
      slot = h;
      return;
    }
  // Reached only when both inline slots are taken, so most small objects need no allocation for
  // their hearers.
  if (!moreHearers_) moreHearers_ = std::make_unique<std::vector<MoveHearer*>>();
  moreHearers_->push_back(h);
}

void SceneObject::removeMoveHearer(MoveHearer* h) {
  // The others move up, in place: the order stays the order they were added, and the slots
  // fill from the front (tellMoves stops at the first empty one).
  std::vector<MoveHearer*>* more = moreHearers_.get();
  // Makes the two inline slots and the vector one sequence: index 1 is hearers_[1], index 2 is
  // (*more)[0].
  auto at = [&](size_t i) -> MoveHearer*& { return i < 2 ? hearers_[i] : (*more)[i - 2]; };
  const size_t count = 2 + (more ? more->size() : 0);
  size_t kept = 0;
  // `kept` never passes `i`, so a write lands on an entry already read. Removing b from a, b, c, d
  // moves c into the second inline slot and d to the front of the vector, which then shrinks to
  // one.
  for (size_t i = 0; i < count; ++i)
    if (MoveHearer* x = at(i); x && x != h) at(kept++) = x;
  for (size_t i = kept; i < 2; ++i) hearers_[i] = nullptr;
  if (more) more->resize(kept > 2 ? kept - 2 : 0);
}

void Script::hearMoves() {
  if (hearsMoves_) return;
  hearsMoves_ = true;
  if (object_) object_->addMoveHearer(this);  // asked after it joined its object
}

void Script::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // The script must already be on an object when its flag changes, because the World is reached
  // through object_.
  object_->world().setScriptEnabled(this, e);
}

void Script::setAwake(bool awake) {
  asleep_ = !awake;
  // Unlike setEnabled, this tells the World even when the state stays the same.
  object_->world().setScriptAwake(this, awake);
}

SequenceHandle Script::startSequence(Sequence seq) { return startSequenceOn(*object_, std::move(seq)); }

SequenceHandle Script::startSequenceOn(SceneObject& owner, Sequence seq) {
  // An inactive object cannot run sequences: the call does nothing.
  if (!owner.isActiveInTree() || owner.isDestroyed()) return {};
  return owner.world().sequences().start(owner, std::move(seq));
}

// Sequences are stopped by owning object, so this also ends those that other scripts started on
// it, but not those this script started on another object.
void Script::stopAllSequences() { object_->world().sequences().stopOwnedBy(*object_); }

}  // namespace engine
