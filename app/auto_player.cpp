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
#include "engine/ui/canvas.h"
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
constexpr float kItemReach = 12;    // no part of a course item lies further than this from its root

Vec2 rotate(Vec2 v, float degrees) {
  const float r = degrees * engine::kPi / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

double g_botSeconds = 0;

}  // namespace

double botSeconds() { return g_botSeconds; }

BotTimer::~BotTimer() {
  g_botSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// Its buttons are pressed by the bot's menu presses, one at a time as a player would, and a
// tap of the bot's own would only fight its frozen jumps.
bool AutoPlayer::tutorialRunning() {
  if (world().sceneLoads() != tutorialScene_) {
    tutorialScene_ = world().sceneLoads();
    tutorials_.clear();
    for (engine::SceneObject* root : world().roots())
      for (game::Instaruction* t : root->allBelow<game::Instaruction>(/*includeInactive=*/true)) tutorials_.push_back(t);
  }
  for (const auto& t : tutorials_)
    if (t && t->object().isActiveInTree()) return true;
  return false;
}

void AutoPlayer::install(engine::Engine& engine) {
  engine::World& world = engine.world();
  engine::SceneObject* o = world.createObject("AutoPlayer");
  o->add<AutoPlayer>()->engine_ = &engine;
  world.keepAcrossSceneLoads(o);
}

void AutoPlayer::onFrame() {
  const BotTimer timing;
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
  ++framesSincePlan_;
  if (framesToDecision_-- > 0) return;  // the chosen plan waits until its next decision
  framesToDecision_ = kDecisionFrames - 1;
  if (tutorialRunning()) return;
  const float stalled = static_cast<float>(framesSinceRise_) * world().clock().frameTime() - kClimbPatience;
  heightWeight_ = kHeightWeight + kImpatience * std::max(stalled, 0.0f);  // read by score() alone
  // A character that has not fallen since its start hovers for as long as nobody taps, so
  // waiting always looks safe; a player would not wait for ever.
  const bool hovering = !p->motion().startfaling && p->motion().velocity.length() < 1e-3f;
  hoverDecisions_ = hovering ? hoverDecisions_ + 1 : 0;
  const bool mustTap = hoverDecisions_ * kDecisionFrames >= kHoverPatienceFrames;
  // In the open, the last plan still stands until its first move is over; near a danger the
  // bot thinks again at every decision.
  if (!mustTap && framesSincePlan_ < kSegmentFrames && planClearance_ >= kSafeRoom) return;
  const Tap best = plan(*p, mustTap);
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
  std::vector<engine::SceneObject*>& stack = walk_;
  stack.clear();
  // A screen holds neither parts nor pickups; an item of the course keeps its parts within
  // kItemReach of its root, so one whose root is far above or below holds none near.
  for (engine::SceneObject* r : world().roots())
    if (std::fabs(r->localPosition().y - around.y) < kLookAhead + kItemReach && !r->find<engine::ui::Canvas>())
      stack.push_back(r);
  while (!stack.empty()) {
    engine::SceneObject& o = *stack.back();
    stack.pop_back();
    if (!o.isActiveInTree()) continue;
    for (auto* ch : o.children()) stack.push_back(ch);
    const std::string& tag = o.tag();
    if (tag.empty()) continue;
    const bool goodie = tag == "coin" || tag == "boost" || tag == "magnet" || tag == "shield";
    if (!goodie && tag != "enemy") continue;
    const Vec3 at = o.position();
    if (std::fabs(at.y - around.y) >= kLookAhead) continue;
    if (goodie) {
      goodies_.push_back(at.xy());
      continue;
    }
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
  indexCells(around.y);
}

// Cells over the look-ahead, each listing the dangers whose bounds reach into it and the
// goodies a character in it could take: a point of a path looks at its cell's few, not at all
// of them, and finds what all of them would give.
void AutoPlayer::indexCells(float aroundY) {
  // Over where the plans' paths go: a point beyond takes the nearest cell, and everything whose
  // bounds hold it reaches into that cell too, so the cells cover the paths, not the dangers.
  const Vec2 from{-halfwidth_, aroundY - kPathsBelow};
  const Vec2 to{halfwidth_, aroundY + kPathsAbove};
  dangerCells_.build(from, to, dangers_.size(), [&](size_t i) { return std::pair{dangers_[i].lo, dangers_[i].hi}; });
  const float reach = radius_ + kGoodieReach;
  goodieCells_.build(from, to, std::min<size_t>(goodies_.size(), 64), [&](size_t i) {
    return std::pair{goodies_[i] - Vec2{reach, reach}, goodies_[i] + Vec2{reach, reach}};
  });
}

template <class BoundsOf>
void AutoPlayer::CellIndex::build(Vec2 from, Vec2 to, size_t count, BoundsOf boundsOf) {
  origin = from;
  cols = static_cast<int>(std::ceil((to.x - from.x) / kCell)) + 1;
  rows = static_cast<int>(std::ceil((to.y - from.y) / kCell)) + 1;
  start.assign(static_cast<size_t>(cols * rows) + 1, 0);
  // Counted, then filled: one flat list, each cell a stretch of it.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
      items.resize(start.back());
      fill.assign(start.begin(), start.end() - 1);
    }
    for (size_t i = 0; i < count; ++i) {
      const auto [lo, hi] = boundsOf(i);
      const int c0 = column(lo.x), c1 = column(hi.x);
      for (int r = row(lo.y); r <= row(hi.y); ++r)
        for (int c = c0; c <= c1; ++c) {
          const size_t cell = static_cast<size_t>(r * cols + c);
          if (pass == 0) ++start[cell + 1];
          else items[fill[cell]++] = static_cast<uint16_t>(i);
        }
    }
  }
}

float AutoPlayer::clearanceAt(Vec2 point, size_t cell) const {
  float room = std::min({point.x + halfwidth_, halfwidth_ - point.x, point.y - bottom_}) - radius_;
  // The side edges are walls, not dangers: they only count lightly. The bottom kills.
  room = std::min(std::max(room, -1.0f) + 0.3f, point.y - bottom_ - radius_ - 0.3f);
  for (uint32_t k = dangerCells_.start[cell]; k < dangerCells_.start[cell + 1]; ++k) {
    const Danger& d = dangers_[dangerCells_.items[k]];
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
  const size_t cell = dangerCells_.cellAt(m.position);
  path.clearance = std::min(path.clearance, clearanceAt(m.position, cell) + kLaterRoom * t);
  const float reach = radius_ + kGoodieReach;
  for (uint32_t k = goodieCells_.start[cell]; k < goodieCells_.start[cell + 1]; ++k) {
    const size_t i = goodieCells_.items[k];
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

AutoPlayer::Tap AutoPlayer::plan(const PlayerController& p, bool mustTap) {
  gatherNearby(p);
  settings_ = p.motionSettings();
  frameTime_ = std::max(world().clock().frameTime(), 1.0f / 120);
  // The physics has moved the character this frame and its own step comes after this one,
  // without the tap injected now: that reaches it next frame.
  Path start;
  start.motion = PlayerController::moveFrame(p.motion(), Tap::None, settings_, frameTime_);
  // Level by level: every choice from each path kept, the best kBeam of them kept for the next
  // level (by what they score so far), each path of the last level then coasting its tail.
  std::vector<Node>& level = level_;
  std::vector<Node>& next = nextLevel_;
  level.clear();
  for (Tap choice : {Tap::None, Tap::Left, Tap::Right})
    if (!(mustTap && choice == Tap::None)) level.push_back({start, choice, 0});
  for (int depth = 0; depth < kDecisions; ++depth) {
    next.clear();
    for (const Node& node : level)
      for (Tap choice : {Tap::None, Tap::Left, Tap::Right}) {
        if (depth == 0 && choice != node.first) continue;  // the first move is the node's own
        Node child = node;
        for (int f = 0; f < kSegmentFrames; ++f) advance(child.path, f == 0 ? choice : Tap::None);
        next.push_back(child);
      }
    if (next.size() > kBeam) {
      for (Node& n : next) n.score = score(n.path);
      std::partial_sort(next.begin(), next.begin() + kBeam, next.end(),
                        [](const Node& a, const Node& b) { return a.score > b.score; });
      next.resize(kBeam);
    }
    level.swap(next);
  }
  Outcome bestOutcome;
  Tap best = Tap::None;
  for (Node& node : level) {
    for (int f = 0; f < kTailFrames; ++f) advance(node.path, Tap::None);
    const float sc = score(node.path);
    if (sc > bestOutcome.score) {
      bestOutcome = {sc, node.path.clearance};
      best = node.first;
    }
  }
  planClearance_ = bestOutcome.clearance;
  framesSincePlan_ = 0;
  return best;
}

void AutoPlayer::tap(Tap t) {
  const Vec2 screen = world().screenSize();
  const float x = t == Tap::Left ? screen.x * 0.25f : screen.x * 0.75f;
  engine_->injectTap({x, screen.y * 0.7f});
}

}  // namespace app
