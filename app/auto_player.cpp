#include "app/auto_player.h"

#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"
#include "engine/core/clock.h"
#include "engine/scene/world.h"
#include "game/core/CameraController.h"
#include "game/core/PlayerController.h"

namespace app {

using game::CameraController;

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kSafeRoom = 0.6f;       // room beyond which more room does not matter
constexpr float kThrowSeconds = 0.1f;   // the character's untouched throw, as it plays

void collect(engine::SceneObject& o, Vec2 around, std::vector<engine::Collider*>& dangers,
             std::vector<Vec2>& goodies) {
  if (!o.isActiveInTree()) return;
  const Vec3 p = o.position();
  const bool near = std::fabs(p.y - around.y) < 8;
  if (near && o.hasTag("enemy"))
    for (auto& b : o.components())
      if (auto* c = dynamic_cast<engine::Collider*>(b.get()); c && c->isRunning() && !c->isTrigger())
        dangers.push_back(c);
  if (near && (o.hasTag("coin") || o.hasTag("boost") || o.hasTag("magnet") || o.hasTag("shield")))
    goodies.push_back(p.xy());
  for (auto* ch : o.children()) collect(*ch, around, dangers, goodies);
}

// Distance from a world point to a collider's outline (negative inside).
float distanceTo(const engine::Collider& c, Vec2 point) {
  const engine::SceneObject& o = c.object();
  const Vec2 scale = o.worldScale();
  const float s = std::max(std::fabs(scale.x), std::fabs(scale.y));
  const Vec3 local3 = o.worldToLocal({point.x, point.y, o.position().z});
  const Vec2 local = Vec2{local3.x, local3.y} - c.offset;
  switch (c.shape()) {
    case engine::ColliderShape::Circle:
      return (local.length() - static_cast<const engine::CircleCollider&>(c).radius) * s;
    case engine::ColliderShape::Box: {
      const Vec2 half = static_cast<const engine::BoxCollider&>(c).size * 0.5f;
      const float dx = std::fabs(local.x) - half.x, dy = std::fabs(local.y) - half.y;
      const float outside = Vec2{std::max(dx, 0.0f), std::max(dy, 0.0f)}.length();
      return (outside + std::min(std::max(dx, dy), 0.0f)) * s;
    }
    case engine::ColliderShape::Polygon: {
      float r = 0;  // a bounding circle is close enough for steering
      for (Vec2 q : static_cast<const engine::PolygonCollider&>(c).points) r = std::max(r, q.length());
      return (local.length() - r) * s;
    }
  }
  return 1e9f;
}
}  // namespace

void AutoPlayer::install(engine::Engine& engine) {
  engine::World& world = engine.world();
  engine::SceneObject* o = world.createObject("AutoPlayer");
  o->add<AutoPlayer>()->engine_ = &engine;
  world.keepAcrossSceneLoads(o);
}

void AutoPlayer::onFrame() {
  ++framesSinceTap_;
  PlayerController* p = PlayerController::Instance.get();
  if (!p || !p->m_inputenable || !p->object().isActiveInTree() || p->m_boostpowerup) return;
  // An injected tap reaches the character a frame later: never tap twice in a row.
  if (framesSinceTap_ < 2) return;
  gatherNearby(p->object().position().xy());
  const Choice best = bestFirstMove(*p);
  if (best != Choice::Wait) tap(best);
}

AutoPlayer::Choice AutoPlayer::bestFirstMove(const PlayerController& p) const {
  // Every sequence of moves (wait, left, right) taken every kDecisionFrames frames, scored over
  // the look-ahead; the best sequence's first move is played now and the search runs again
  // next frame.
  const Choice choices[] = {Choice::Wait, Choice::Left, Choice::Right};
  float bestScore = -1e9f;
  Choice best = Choice::Wait;
  Choice plan[kDecisions];
  for (int code = 0; code < kPlans; ++code) {
    int c = code;
    for (int d = 0; d < kDecisions; ++d, c /= 3) plan[d] = choices[c % 3];
    const float sc = score(simulate(p, plan));
    if (sc > bestScore) {
      bestScore = sc;
      best = plan[0];
    }
  }
  return best;
}

void AutoPlayer::gatherNearby(Vec2 around) {
  dangers_.clear();
  goodies_.clear();
  for (engine::SceneObject* r : world().roots()) collect(*r, around, dangers_, goodies_);
  halfwidth_ = CameraController::Instance && CameraController::Instance->m_screenEdgePoint > 0
                    ? CameraController::Instance->m_screenEdgePoint
                    : 3;
  if (engine::Camera* cam = engine::Camera::findPrimary(world()))
    bottom_ = cam->object().position().y - cam->orthographicSize;
  if (PlayerController* p = PlayerController::Instance.get())
    if (auto* c = p->find<engine::CircleCollider>())
      radius_ = c->radius * std::fabs(p->object().worldScale().x);
}

float AutoPlayer::clearanceAt(Vec2 point) const {
  float room = std::min({point.x + halfwidth_, halfwidth_ - point.x, point.y - bottom_}) - radius_;
  // The side edges are walls, not dangers: they only count lightly. The bottom kills.
  room = std::min(std::max(room, -1.0f) + 0.3f, point.y - bottom_ - radius_ - 0.3f);
  for (auto* c : dangers_) room = std::min(room, distanceTo(*c, point) - radius_);
  return room;
}

AutoPlayer::Plan AutoPlayer::simulate(const PlayerController& p, const Choice* plan) const {
  const float dt = std::max(world().clock().frameTime(), 1.0f / 120);
  Vec2 pos = p.object().position().xy();
  const auto* body = p.find<engine::Body>();
  Vec2 v = body ? body->velocity() : Vec2{};
  float sinceTap = p.m_timer;
  bool falling = p.m_decrese && p.m_startfaling;
  bool started = p.m_startfaling;
  Plan out;
  std::vector<bool> taken(goodies_.size(), false);
  const int frames = kDecisions * kDecisionFrames + kTailFrames;
  for (int f = 0; f < frames; ++f) {
    const Choice c = f % kDecisionFrames == 0 && f / kDecisionFrames < kDecisions ? plan[f / kDecisionFrames] : Choice::Wait;
    if (c != Choice::Wait) {  // as the character's tap: the throw is set, then left alone 0.1 s
      v = {(c == Choice::Left ? -1.0f : 1.0f) * p.m_sidespeed * dt, p.m_upwardspeed * dt};
      sinceTap = 0;
      falling = false;
      started = true;
      ++out.taps;
    }
    if (falling) {
      if (v.x != 0) v.x += v.x > 0 ? -p.m_smootherspeed * dt : p.m_smootherspeed * dt;
      v.y -= p.m_downwardspeed * dt;
    }
    pos = pos + v * dt;
    pos.x = std::clamp(pos.x, -halfwidth_ + radius_, halfwidth_ - radius_);  // the side walls
    sinceTap += dt;
    if (started && sinceTap > kThrowSeconds) falling = true;
    // Later dangers count less: the next searches can still steer round them.
    const float t = static_cast<float>(f) * dt;
    out.clearance = std::min(out.clearance, clearanceAt(pos) + 0.4f * t);
    for (size_t i = 0; i < goodies_.size(); ++i)
      if (!taken[i] && engine::distance(pos, goodies_[i]) < radius_ + 0.35f) {
        taken[i] = true;
        out.reward += 1;
      }
  }
  out.end = pos;
  return out;
}

float AutoPlayer::score(const Plan& plan) const {
  return std::min(plan.clearance, kSafeRoom) * 10 + plan.reward * 0.8f + plan.end.y * 0.15f -
         std::fabs(plan.end.x) * 0.2f - static_cast<float>(plan.taps) * 0.15f;
}

void AutoPlayer::tap(Choice c) {
  const Vec2 screen = world().screenSize();
  const float x = c == Choice::Left ? screen.x * 0.25f : screen.x * 0.75f;
  engine_->injectTap({x, screen.y * 0.7f});
  framesSinceTap_ = 0;
}

}  // namespace app
