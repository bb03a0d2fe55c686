#include "app/auto_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/core/CameraController.h"
#include "game/level/Instaruction.h"

namespace app {

using game::CameraController;

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kSafeRoom = 0.6f;   // room beyond which more room does not matter
constexpr float kLaterRoom = 0.4f;  // room granted per second of look-ahead: later dangers count less
constexpr float kGoodieReach = 0.35f;
constexpr float kLookAhead = 8;     // parts further than this above or below are ignored

Vec2 rotate(Vec2 v, float degrees) {
  const float r = degrees * engine::kPi / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// The first-run tutorial is on screen: its buttons are pressed by the bot's menu presses, one
// at a time as a player would, and a tap of the bot's own would only fight its frozen jumps.
bool tutorialRunning(const engine::World& world) {
  for (engine::SceneObject* root : world.roots())
    if (auto* t = root->findBelow<game::Instaruction>(); t && t->object().isActiveInTree()) return true;
  return false;
}

}  // namespace

void AutoPlayer::install(engine::Engine& engine) {
  engine::World& world = engine.world();
  engine::SceneObject* o = world.createObject("AutoPlayer");
  o->add<AutoPlayer>()->engine_ = &engine;
  world.keepAcrossSceneLoads(o);
}

void AutoPlayer::onFrame() {
  PlayerController* p = PlayerController::Instance.get();
  watchForStuckRun(p);
  if (!p || !p->m_inputenable || !p->object().isActiveInTree() || p->m_boostpowerup) {
    framesToDecision_ = 0;  // decide at once when the character can be played again
    return;
  }
  if (!(lastPlayer_ == p)) {
    framesToDecision_ = 0;
    bestHeight_ = -1e9f;
  }
  lastPlayer_ = p;
  const float height = p->object().position().y;
  if (height > bestHeight_ + 0.5f) {
    bestHeight_ = height;
    framesSinceRise_ = 0;
  } else {
    ++framesSinceRise_;
  }
  if (framesToDecision_-- > 0) return;  // the chosen plan waits until its next decision
  framesToDecision_ = kDecisionFrames - 1;
  if (tutorialRunning(world())) return;
  const float stalled = static_cast<float>(framesSinceRise_) * world().clock().frameTime() - kClimbPatience;
  heightWeight_ = kHeightWeight + kImpatience * std::max(stalled, 0.0f);  // read by score() alone
  // A character that has not fallen since its start hovers for as long as nobody taps, so
  // waiting always looks safe; a player would not wait for ever.
  const bool hovering = !p->motion().startfaling && p->motion().velocity.length() < 1e-3f;
  hoverDecisions_ = hovering ? hoverDecisions_ + 1 : 0;
  const Tap best = plan(*p, hoverDecisions_ * kDecisionFrames >= kHoverPatienceFrames);
  if (best != Tap::None) tap(best);
}

void AutoPlayer::watchForStuckRun(const PlayerController* p) {
  const double now = world().clock().realTime();
  const float distance = p ? p->m_distance : 0;
  if (!p || !(watched_ == p) || distance != watchedDistance_ || !p->m_inputenable || !p->object().isActiveInTree()) {
    watched_ = p;
    watchedDistance_ = distance;
    watchedSince_ = now;
    stuckTold_ = false;
    return;
  }
  if (stuckTold_ || now - watchedSince_ < kStuckSeconds) return;
  stuckTold_ = true;
  const auto m = p->motion();
  const engine::Body* body = p->find<engine::Body>();
  const engine::Collider* collider = p->object().find<engine::Collider>();
  char line[512];
  std::snprintf(line, sizeof line,
                "autoplay: the run's distance has not changed for %.0f s: at (%.2f, %.2f), velocity (%.2f, %.2f), "
                "startfaling %d, decrese %d, taped %d, timer %.2f, boost %d, collider %s%s, body %s, "
                "time scale %.2f, distance %.0f",
                now - watchedSince_, m.position.x, m.position.y, m.velocity.x, m.velocity.y, m.startfaling,
                m.decrese, m.taped, m.timer, p->m_boostpowerup, collider ? "" : "none",
                collider ? (collider->isTrigger() ? "trigger" : "solid") : "",
                body ? (body->simulated() ? "simulated" : "not simulated") : "none", world().clock().timeScale(),
                p->m_distance);
  engine::log::warn(line);
}

// ---- what the bot looks at ----

void AutoPlayer::gatherNearby(const PlayerController& p) {
  dangers_.clear();
  goodies_.clear();
  const Vec2 around = p.object().position().xy();
  radius_ = 0.3f;
  if (auto* c = p.find<engine::CircleCollider>()) radius_ = c->radius * std::fabs(p.object().worldScale().x);
  const float margin = kSafeRoom + radius_;
  std::vector<engine::SceneObject*> stack(world().roots().begin(), world().roots().end());
  while (!stack.empty()) {
    engine::SceneObject& o = *stack.back();
    stack.pop_back();
    if (!o.isActiveInTree()) continue;
    for (auto* ch : o.children()) stack.push_back(ch);
    const Vec3 at = o.position();
    if (std::fabs(at.y - around.y) >= kLookAhead) continue;
    if (o.hasTag("coin") || o.hasTag("boost") || o.hasTag("magnet") || o.hasTag("shield")) {
      goodies_.push_back(at.xy());
      continue;
    }
    if (!o.hasTag("enemy")) continue;
    const Vec2 scale = o.worldScale();
    const float s = std::max(std::fabs(scale.x), std::fabs(scale.y));
    const float turn = o.rotation();
    for (auto& comp : o.components()) {
      auto* c = dynamic_cast<engine::Collider*>(comp.get());
      if (!c || !c->isRunning() || c->isTrigger()) continue;
      Danger d;
      d.centre = o.localToWorld(Vec3{c->offset.x, c->offset.y, 0}).xy();
      Vec2 reach;  // half extent of the shape's bounding box
      switch (c->shape()) {
        case engine::ColliderShape::Circle:
          d.radius = static_cast<const engine::CircleCollider*>(c)->radius * s;
          reach = {d.radius, d.radius};
          break;
        case engine::ColliderShape::Box: {
          d.box = true;
          const Vec2 size = static_cast<const engine::BoxCollider*>(c)->size;
          d.half = {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f};
          d.axisX = rotate({1, 0}, turn);
          d.axisY = rotate({0, 1}, turn);
          reach = {std::fabs(d.axisX.x) * d.half.x + std::fabs(d.axisY.x) * d.half.y,
                   std::fabs(d.axisX.y) * d.half.x + std::fabs(d.axisY.y) * d.half.y};
          break;
        }
        case engine::ColliderShape::Polygon: {
          float r = 0;  // a bounding circle is close enough for steering
          for (Vec2 q : static_cast<const engine::PolygonCollider*>(c)->points) r = std::max(r, q.length());
          d.radius = r * s;
          reach = {d.radius, d.radius};
          break;
        }
      }
      d.lo = d.centre - reach - Vec2{margin, margin};
      d.hi = d.centre + reach + Vec2{margin, margin};
      dangers_.push_back(d);
    }
  }
  halfwidth_ = CameraController::Instance && CameraController::Instance->m_screenEdgePoint > 0
                   ? CameraController::Instance->m_screenEdgePoint
                   : 3;
  if (engine::Camera* cam = engine::Camera::findPrimary(world()))
    bottom_ = cam->object().position().y - cam->orthographicSize;
}

float AutoPlayer::clearanceAt(Vec2 point) const {
  float room = std::min({point.x + halfwidth_, halfwidth_ - point.x, point.y - bottom_}) - radius_;
  // The side edges are walls, not dangers: they only count lightly. The bottom kills.
  room = std::min(std::max(room, -1.0f) + 0.3f, point.y - bottom_ - radius_ - 0.3f);
  for (const Danger& d : dangers_) {
    // Beyond its bounds a part leaves at least kSafeRoom, which is as good as any more.
    if (point.x < d.lo.x || point.x > d.hi.x || point.y < d.lo.y || point.y > d.hi.y) continue;
    const Vec2 rel = point - d.centre;
    float dist;
    if (d.box) {
      const float dx = std::fabs(dot(rel, d.axisX)) - d.half.x, dy = std::fabs(dot(rel, d.axisY)) - d.half.y;
      dist = Vec2{std::max(dx, 0.0f), std::max(dy, 0.0f)}.length() + std::min(std::max(dx, dy), 0.0f);
    } else {
      dist = rel.length() - d.radius;
    }
    room = std::min(room, dist - radius_);
  }
  return room;
}

// ---- the search ----

void AutoPlayer::advance(Path& path, Tap tap) const {
  Motion& m = path.motion;
  m = PlayerController::stepMotion(m, tap, settings_, frameTime_);
  const float wall = halfwidth_ - radius_;  // the side walls stop it sideways
  if (m.position.x < -wall || m.position.x > wall) {
    m.position.x = std::clamp(m.position.x, -wall, wall);
    m.velocity.x = 0;
  }
  if (tap != Tap::None) ++path.taps;
  ++path.frame;
  const float t = static_cast<float>(path.frame) * frameTime_;
  path.clearance = std::min(path.clearance, clearanceAt(m.position) + kLaterRoom * t);
  const float reach = radius_ + kGoodieReach;
  const size_t n = std::min<size_t>(goodies_.size(), 64);
  for (size_t i = 0; i < n; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    if (path.taken & bit) continue;
    const Vec2 d = m.position - goodies_[i];
    if (dot(d, d) < reach * reach) {
      path.taken |= bit;
      path.reward += 1;
    }
  }
}

float AutoPlayer::score(const Path& path) const {
  const Vec2 end = path.motion.position;
  return std::min(path.clearance, kSafeRoom) * 10 + path.reward * 0.8f + end.y * heightWeight_ - std::fabs(end.x) * 0.2f -
         static_cast<float>(path.taps) * 0.15f;
}

float AutoPlayer::search(const Path& path, int depth) const {
  if (depth == kDecisions) {
    Path tail = path;
    for (int f = 0; f < kTailFrames; ++f) advance(tail, Tap::None);
    return score(tail);
  }
  float best = -1e9f;
  for (Tap choice : {Tap::None, Tap::Left, Tap::Right}) {
    Path next = path;
    for (int f = 0; f < kSegmentFrames; ++f) advance(next, f == 0 ? choice : Tap::None);
    best = std::max(best, search(next, depth + 1));
  }
  return best;
}

AutoPlayer::Tap AutoPlayer::plan(const PlayerController& p, bool mustTap) {
  gatherNearby(p);
  settings_ = p.motionSettings();
  frameTime_ = std::max(world().clock().frameTime(), 1.0f / 120);
  // The physics has moved the character this frame and its own step comes after this one,
  // without the tap injected now: that reaches it next frame.
  Path start;
  start.motion = PlayerController::moveFrame(p.motion(), Tap::None, settings_, frameTime_);
  float bestScore = -1e9f;
  Tap best = Tap::None;
  for (Tap choice : {Tap::None, Tap::Left, Tap::Right}) {
    if (mustTap && choice == Tap::None) continue;
    Path first = start;
    for (int f = 0; f < kSegmentFrames; ++f) advance(first, f == 0 ? choice : Tap::None);
    const float sc = search(first, 1);
    if (sc > bestScore) {
      bestScore = sc;
      best = choice;
    }
  }
  return best;
}

void AutoPlayer::tap(Tap t) {
  const Vec2 screen = world().screenSize();
  const float x = t == Tap::Left ? screen.x * 0.25f : screen.x * 0.75f;
  engine_->injectTap({x, screen.y * 0.7f});
}

}  // namespace app
