/*
 * Builds small worlds around one obstacle template and measures whether, and how easily, a
 * character can climb past it. Most of the work runs on a Recording: record steps a CheckWorld
 * with an untouched character and keeps the hazard outlines per frame, which Model then plays the
 * character against without the engine. prove and slowdown feed the recording to the beam search,
 * openness drives Model along fixed tap patterns, and measure only reads the outlines. Frame
 * numbers tie these together: index f of a recording is the state after f frames, and a tap listed
 * at frame f is injected just before step f.
 */
#include "course_check.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_loader.h"
#include "game/core/CameraController.h"
#include "game/core/GameManager.h"
#include "game/core/Obstacle.h"
#include "game/core/PlayerController.h"
#include "tests/support/test_world.h"

namespace course_check {

using engine::Vec2;
using engine::Vec3;
using nlohmann::json;

namespace {

constexpr float kHalfWidth = 3;      // the fitted view's half-width (camera size 3)
constexpr float kRadius = 0.3f;      // the character's collider
constexpr float kFrame = 1.0f / 30;  // the character runs the game at 30 frames per second
constexpr float kStep = 1.0f / 60;   // physics step
constexpr int kDecisionFrames = 3;   // a tap or a wait every 0.1 s
// At 30 frames per second this is 270 frames, or 90 decision windows. slowdown also uses it as the
// time charged for an arrival with no path.
constexpr float kHorizon = 9;        // seconds after the first tap
constexpr float kAboveTop = 1.5f;    // how far above the obstacle's top counts as through
// States kept after each decision window. Each can branch three ways, so a window simulates at
// most 2100 children; raising this finds harder paths but costs time in proportion.
constexpr int kBeam = 700;

// The play field of scenes "Main" and "Levels", as in the play scene: camera, walls, bottom.
json playField() {
  // The GameManager object is needed because CheckWorld creates the character through
  // GameManager::Instance. Model::frame repeats the camera's smoothing of 6 and its upward offset
  // of 1 as plain numbers, so a change to either here must be made there too.
  return json::parse(R"([
    {"name": "Camera", "position": [0, 0, -10],
     "components": [
       {"type": "Camera", "orthographicSize": 3, "primary": true},
       {"type": "CameraController", "smoothing": 6, "m_offset": [0, 1, 0], "m_yoffset": 1},
       {"type": "Borderdetecor", "m_leftcolider": "Camera/LeftEdge", "m_rightcolider": "Camera/RightEdge",
        "m_bottomcolider": "Camera/BottomEdge"}],
     "children": [{"template": "left_edge", "name": "LeftEdge"}, {"template": "right_edge", "name": "RightEdge"},
                  {"template": "bottom_edge", "name": "BottomEdge"}]},
    {"name": "GameManager", "components": [{"type": "GameManager", "m_players": ["player_0"]}]}
  ])");
}

// An outline in world coordinates: a circle, or a convex polygon (boxes too).
struct Outline {
  bool circle = false;
  Vec2 centre;
  float radius = 0;
  std::vector<Vec2> points;
};

// Projects p on the line through a and b and clamps to the ends. For a (0,0), b (2,0) and p (3,1),
// t is 1.5, clamped to 1, so the nearest point is b and the result is about 1.41. A zero-length
// segment gives t = 0, which measures to a and avoids dividing by zero.
float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const Vec2 q{a.x + ab.x * t - p.x, a.y + ab.y * t - p.y};
  return std::sqrt(q.x * q.x + q.y * q.y);
}

// Signed distance from a point to an outline (negative inside).
float distanceTo(const Outline& o, Vec2 p) {
  if (o.circle) return engine::distance(p, o.centre) - o.radius;
  const size_t n = o.points.size();
  float best = 1e9f;
  int sign = 0;
  // Fewer than three points enclose nothing, so such an outline is never "inside". With no points
  // at all the loop is skipped and the distance stays 1e9, too far to matter.
  bool inside = n >= 3;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = o.points[i], b = o.points[(i + 1) % n];
    best = std::min(best, distanceToSegment(p, a, b));
    // The cross product's sign tells which side of the edge p lies on. p is inside when the sides
    // agree for every edge, so either winding order works, but only for convex shapes. A zero,
    // with p on the edge's line, casts no vote. The centre of a 1 by 1 square agrees on all four
    // edges and gives -0.5.
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    if (s != 0) {
      if (sign == 0) sign = s;
      else if (s != sign) inside = false;
    }
  }
  return inside ? -best : best;
}

// Walks the tree depth first and appends to `out`. An inactive object ends its whole branch, while
// an active one without the "enemy" tag is only skipped itself: its children are still visited,
// and each needs the tag in its own right.
void collectHazards(engine::SceneObject& o, std::vector<Outline>& out) {
  if (!o.isActiveInTree()) return;
  if (o.hasTag("enemy")) {
    for (auto& c : o.components()) {
      auto* col = dynamic_cast<engine::Collider*>(c.get());
      if (!col || !col->isRunning() || col->isTrigger()) continue;
      Outline s;
      const auto world = [&](Vec2 local) {
        // The offset is added in local space, before the transform, so it turns and scales with
        // the object just as the shape's own points do.
        const Vec3 w = o.localToWorld({local.x + col->offset.x, local.y + col->offset.y, 0});
        return Vec2{w.x, w.y};
      };
      switch (col->shape()) {
        case engine::ColliderShape::Circle: {
          const Vec2 sc = o.worldScale();
          s.circle = true;
          s.centre = world({0, 0});
          // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at
          // scale (2, -3) becomes 1.5. The absolute values keep a mirrored object from giving a
          // negative radius.
          s.radius = static_cast<engine::CircleCollider*>(col)->radius * std::max(std::fabs(sc.x), std::fabs(sc.y));
          break;
        }
        case engine::ColliderShape::Box: {
          const Vec2 h = static_cast<engine::BoxCollider*>(col)->size * 0.5f;
          // The corners must go round the box in order, since distanceTo joins consecutive points
          // into edges.
          s.points = {world({-h.x, -h.y}), world({h.x, -h.y}), world({h.x, h.y}), world({-h.x, h.y})};
          break;
        }
        case engine::ColliderShape::Polygon:
          for (Vec2 q : static_cast<engine::PolygonCollider*>(col)->points) s.points.push_back(world(q));
          break;
      }
      out.push_back(std::move(s));
    }
  }
  for (auto* ch : o.children()) collectHazards(*ch, out);
}

// One check world: play field, obstacle placed as a builder places it, character hovering.
class CheckWorld {
 public:
  // Leaves `error` set and returns early on failure, with `player`, and perhaps `obstacle`, still
  // null; callers must test `error` before using either. On success exactly one frame has been
  // stepped, which is why the loops in record and prove start at frame 2.
  CheckWorld(const std::string& templateName, Placement placement) {
    engine::SceneLoader loader(tw.world());
    auto staged = loader.loadSceneJson(json{{"objects", playField()}}, "check scene");
    if (!staged) {
      error = loader.error();
      return;
    }
    tw.world().adopt(std::move(*staged));
    tw.step();  // the camera fits the view and the walls take their places
    std::string err;
    auto t = tw.world().templates().load(templateName, &err);
    if (!t) {
      error = err;
      return;
    }
    game::Obstacle defaults;
    if (placement.order == Builder::Level) {
      // The two branches differ in whether the obstacle is already active when it is moved to its
      // final place. A Level obstacle is spawned far away and switched off, so the activation
      // below happens at the final position; an Endless one is live from the spawn on.
      obstacle = tw.world().spawn(*t, {0, 1500, 0}, 0);
      obstacle->setActive(false);
    } else {
      obstacle = tw.world().spawn(*t, {0, -100, 0}, 0);
    }
    const game::Obstacle* data = obstacle->find<game::Obstacle>();
    // A template without an Obstacle component falls back to that component's default distance.
    // With a distance of 6 the root ends up at y = 7 above the character at the origin.
    room = (data ? *data : defaults).m_mysafedistance;
    rootY = room + 1;  // about as far above the character as a course puts it
    obstacle->setPosition({placement.x, rootY, 0});
    obstacle->setRotation(0);
    obstacle->setActive(true);
    game::GameManager::Instance->_GenratePlayer({0, 0, 0});
    player = game::PlayerController::Instance.get();
    if (!player) {
      error = "no character";
      return;
    }
    player->m_inputenable = true;
  }
  testing_support::TestWorld tw;
  // Both pointers are borrowed from the world inside `tw` and must not be used after this
  // CheckWorld is gone.
  engine::SceneObject* obstacle = nullptr;
  game::PlayerController* player = nullptr;
  float rootY = 0, room = 0;
  std::string error;
};

// What the search knows of the world, frame by frame (index: frames completed).
struct Recording {
  std::vector<std::vector<Outline>> hazards;
  std::vector<float> cameraY;
  std::vector<float> smoothed;
  // Stays at -1e9 when no solid hazard is ever recorded; a goal height derived from it is then met
  // at once.
  float top = -1e9f;  // the highest point any hazard reaches
  game::PlayerController::MotionSettings player;  // the player template's speeds
  float bottomBelowCamera = 0;  // the bottom edge's distance below the camera's y
};

// Returns an empty Recording when the world cannot be built, and leaves `rootY` and `room`
// untouched; callers detect this by the size of `hazards`. Otherwise the three per-frame lists
// each hold frames + 1 entries, for at least one frame.
Recording record(const std::string& templateName, Placement placement, int frames, float* rootY = nullptr,
                 float* room = nullptr) {
  CheckWorld w(templateName, placement);
  Recording r;
  if (!w.error.empty()) return r;
  if (rootY) *rootY = w.rootY;
  if (room) *room = w.room;
  const auto& p = *w.player;
  r.player = p.motionSettings();
  engine::SceneObject* cam = game::CameraController::Instance ? &game::CameraController::Instance->object() : nullptr;
  engine::SceneObject* bottom = w.tw.world().findObject("Camera/BottomEdge");
  const auto keep = [&] {
    std::vector<Outline> now;
    collectHazards(*w.obstacle, now);
    for (const Outline& o : now) {
      if (o.circle) r.top = std::max(r.top, o.centre.y + o.radius);
      for (Vec2 q : o.points) r.top = std::max(r.top, q.y);
    }
    // The outlines are moved away here, so the highest point has to be taken from `now` first.
    r.hazards.push_back(std::move(now));
    r.cameraY.push_back(cam ? cam->position().y : 0);
    r.smoothed.push_back(w.tw.clock().smoothedFrameTime());
  };
  // A placeholder that keeps the index equal to the number of frames completed. Without it, each
  // lookup at f - 1 in Model::frame would read one frame too late.
  r.hazards.emplace_back();  // frame 0: before the world ran
  r.cameraY.push_back(0);
  r.smoothed.push_back(0);
  keep();  // frame 1 completed: the obstacle as placed
  for (int f = 2; f <= frames; ++f) {
    w.tw.step();
    keep();
  }
  if (cam && bottom) r.bottomBelowCamera = cam->position().y - bottom->position().y;
  return r;
}

// ---- the character's movement rules, as the search plays them ----

// The character's own motion (as PlayerController steps it), and what the search adds: the
// camera's follow and the least room to a hazard so far.
struct State {
  game::PlayerController::Motion motion;
  float camY = 0, smoothed = 0;
  float clearance = 1e9f;
  float x() const { return motion.position.x; }
  float y() const { return motion.position.y; }
};

// One decision window in the search tree. Parents are indices rather than pointers because `nodes`
// grows during the search and may move its elements; -1 marks a first tap.
struct Node {
  State s;
  int parent = -1;
  int action = 0;  // 0 wait, 1 left, 2 right: at the first frame of the node's window
  int frame = 0;   // frames completed at the end of the node's window
};

struct Model {
  const Recording& rec;
  float margin;
  float goalY;
  // Runs frame `f` (1-based: the frame after `f - 1` completed); false if the character dies.
  bool frame(State& s, int f, int tap) const {
    // Both physics steps of frame f meet the outlines left by frame f - 1. The velocity changes
    // only at the end of the frame, so a tap at frame f first moves the character in frame f + 1.
    const std::vector<Outline>& hazards = rec.hazards[static_cast<size_t>(f - 1)];
    const float bottom = rec.cameraY[static_cast<size_t>(f - 1)] - rec.bottomBelowCamera;
    Vec2& p = s.motion.position;
    Vec2& v = s.motion.velocity;
    for (int sub = 0; sub < 2; ++sub) {  // physics: two steps of 1/60 s, each one checked
      p = p + v * kStep;
      // The centre stops one radius short of the view's edge, at x = 2.7 or -2.7.
      const float wall = kHalfWidth - kRadius;
      if (p.x > wall || p.x < -wall) {
        p.x = std::clamp(p.x, -wall, wall);
        v.x = 0;  // the wall takes the sideways speed
      }
      if (p.y - kRadius < bottom + margin) return false;
      for (const Outline& o : hazards) {
        const float room = distanceTo(o, p) - kRadius;
        // Recorded before the margin test, so for a surviving state this is the least room along
        // its whole path, which search uses for ranking.
        s.clearance = std::min(s.clearance, room);
        if (room < margin) return false;
      }
    }
    // The camera's follow (its script runs before the character's).
    s.smoothed = s.smoothed + (kFrame - s.smoothed) * 0.2f;
    if (p.y > s.camY - 1) s.camY += (p.y + 1 - s.camY) * std::clamp(s.smoothed * 6, 0.0f, 1.0f);
    // The character's own frame: a tap throws; otherwise it falls and slows sideways.
    using Tap = game::PlayerController::Tap;
    s.motion = game::PlayerController::moveFrame(s.motion, tap == 1 ? Tap::Left : tap == 2 ? Tap::Right : Tap::None,
                                                 rec.player, kFrame);
    return true;
  }
};

struct Key {
  int64_t v;
  bool operator==(const Key& o) const { return v == o.v; }
};
struct KeyHash {
  size_t operator()(const Key& k) const { return std::hash<int64_t>()(k.v); }
};
// Packs a rounded state into 42 bits so that near-identical states count as one. The mask wraps
// negatives: x = -0.06 rounds to -1 and is stored as 255. Each field must be wide enough not to
// wrap within its real range; y repeats only after 4096 cells, about 245 units. A field added here
// needs its own shift.
Key keyOf(const State& s) {
  const auto q = [](float v, float step, int bits) {
    const int64_t n = static_cast<int64_t>(std::lround(v / step)) & ((int64_t{1} << bits) - 1);
    return n;
  };
  const auto& m = s.motion;
  int64_t k = q(m.position.x, 0.06f, 8);
  k = (k << 12) | q(m.position.y, 0.06f, 12);
  k = (k << 8) | q(m.velocity.x, 0.25f, 8);
  k = (k << 9) | q(m.velocity.y, 0.3f, 9);
  k = (k << 2) | (m.decrese ? 1 : 0) << 1 | (m.startfaling ? 1 : 0);
  // Timers of 0.2 and above are treated alike. The cap also keeps the value in its three bits,
  // since 0.2 / 0.034 rounds to 6.
  k = (k << 3) | q(std::min(m.timer, 0.2f), 0.034f, 3);
  return {k};
}

// The taps of a path through, each at the frame it is read; empty when none was found.
std::vector<std::pair<int, int>> search(const Recording& rec, int firstFrame, float margin, float goalY,
                                        float horizon = kHorizon) {
  Model m{rec, margin, goalY};
  std::vector<Node> nodes;
  State start;
  // The search begins with the camera and smoothed time the recording had when the first tap's
  // frame starts, so `firstFrame` must be at least 1 and lie within the recording.
  start.camY = rec.cameraY[static_cast<size_t>(firstFrame - 1)];
  start.smoothed = rec.smoothed[static_cast<size_t>(firstFrame - 1)];
  std::vector<int> beam;
  const int lastFrame = std::min(static_cast<int>(rec.hazards.size()) - 1,
                                 firstFrame + static_cast<int>(horizon / kFrame));
  // The first tap is forced at the start time.
  for (int first : {1, 2}) {
    Node n{start, -1, first, firstFrame - 1};
    int f = n.frame;
    bool alive = true;
    for (int k = 0; k < kDecisionFrames && alive; ++k) alive = m.frame(n.s, ++f, k == 0 ? first : 0);
    n.frame = f;
    if (alive) {
      nodes.push_back(n);
      beam.push_back(static_cast<int>(nodes.size()) - 1);
    }
  }
  int found = -1;
  while (!beam.empty() && found < 0) {
    std::vector<int> next;
    // Made afresh for each window, because duplicates only matter between states at the same
    // frame: the same position at another time faces different hazards.
    std::unordered_set<Key, KeyHash> seen;
    for (int parent : beam) {
      for (int action = 0; action < 3 && found < 0; ++action) {
        Node n{nodes[static_cast<size_t>(parent)].s, parent, action, nodes[static_cast<size_t>(parent)].frame};
        if (n.frame + kDecisionFrames > lastFrame) continue;
        int f = n.frame;
        bool alive = true;
        for (int k = 0; k < kDecisionFrames && alive; ++k) alive = m.frame(n.s, ++f, k == 0 ? action : 0);
        n.frame = f;
        // The test for life comes first, so a dead state never claims a cell. The first survivor
        // in a cell wins, and as the beam is sorted best first, that tends to be the child of the
        // better-ranked parent.
        if (!alive || !seen.insert(keyOf(n.s)).second) continue;
        nodes.push_back(n);
        const int id = static_cast<int>(nodes.size()) - 1;
        // The height is tested only at the end of a window. All beams advance together, so the
        // first hit uses the fewest windows among the states kept.
        if (n.s.y() > goalY) found = id;
        next.push_back(id);
      }
    }
    // Highest first; a little credit for room keeps paths that wait for a gap.
    std::sort(next.begin(), next.end(), [&](int a, int b) {
      const State& sa = nodes[static_cast<size_t>(a)].s;
      const State& sb = nodes[static_cast<size_t>(b)].s;
      // The credit is capped at 0.3 units of height, so a roomy path can outrank one slightly
      // higher but not one far above it.
      return sa.y() + 0.5f * std::min(sa.clearance, 0.6f) > sb.y() + 0.5f * std::min(sb.clearance, 0.6f);
    });
    if (next.size() > static_cast<size_t>(kBeam)) next.resize(kBeam);
    beam = std::move(next);
  }
  std::vector<std::pair<int, int>> taps;
  if (found < 0) return taps;
  for (int id = found; id >= 0; id = nodes[static_cast<size_t>(id)].parent) {
    const Node& n = nodes[static_cast<size_t>(id)];
    // Steps back from the window's last frame to its first, where the tap was played: a window
    // ending at frame 36 tapped at 34. The forced first tap means a found path is never empty, so
    // an empty result can only mean failure.
    if (n.action != 0) taps.push_back({n.frame - kDecisionFrames + 1, n.action});
  }
  std::reverse(taps.begin(), taps.end());
  return taps;
}

}  // namespace

// Gives an empty list when the template does not load or its id is not 0, 1 or 2. The upper bound
// of a free range is excluded: -1 to 1 gives x = -1 and 0 under each builder, four placements in
// all. A range with no width gives its lower bound alone.
std::vector<Placement> placementsOf(const std::string& templateName) {
  testing_support::TestWorld tw;
  std::string err;
  auto t = tw.world().templates().load(templateName, &err);
  std::vector<Placement> out;
  if (!t) return out;
  engine::SceneObject* o = tw.world().spawn(*t, {0, -100, 0}, 0);
  game::Obstacle defaults;
  const game::Obstacle* d = o->find<game::Obstacle>();
  const game::Obstacle& data = d ? *d : defaults;
  for (Builder b : {Builder::Level, Builder::Endless}) {
    if (data.m_obstacleid == 1 || data.m_obstacleid == 2) {
      out.push_back({kHalfWidth, b});
      out.push_back({-kHalfWidth, b});
    } else if (data.m_obstacleid == 0) {
      if (data.m_maxvaluex <= data.m_minvaluex) out.push_back({static_cast<float>(data.m_minvaluex), b});
      for (int x = data.m_minvaluex; x < data.m_maxvaluex; ++x) out.push_back({static_cast<float>(x), b});
    }
  }
  return out;
}

Attempt prove(const std::string& templateName, Placement placement, float startTime) {
  Attempt a;
  a.startTime = startTime;
  // The start time is rounded to the nearest frame: 0.5 s is 15 frames, so the first tap falls on
  // frame 19.
  const int firstFrame = 4 + static_cast<int>(std::lround(startTime / kFrame));
  const int frames = firstFrame + static_cast<int>(kHorizon / kFrame) + 2;
  const Recording rec = record(templateName, placement, frames);
  if (rec.hazards.size() < 3) {
    a.why = "the check world could not be built";
    return a;
  }
  const float goalY = rec.top + kAboveTop;
  // The widest margin first: the path replayed is then the most forgiving one the search finds,
  // and that margin says how forgiving the obstacle is.
  for (float margin : {0.6f, 0.5f, 0.4f, 0.32f, 0.25f, 0.18f, 0.12f, 0.06f}) {
    // A path that fails its replay is not the end; the next, narrower margin is tried. `why` keeps
    // only the last failure.
    const auto taps = search(rec, firstFrame, margin, goalY);
    if (taps.empty()) {
      a.why = "no way through found with a margin of " + std::to_string(margin);
      continue;
    }
    // Replay with real taps and the real physics.
    CheckWorld w(templateName, placement);
    if (!w.error.empty()) {
      a.why = w.error;
      return a;
    }
    const engine::Vec2 screen = w.tw.world().screenSize();
    size_t next = 0;
    float clearance = 1e9f;
    bool through = false;
    for (int f = 2; f <= frames && !through; ++f) {
      if (next < taps.size() && taps[next].first == f) {
        // Only the side of the screen matters for matching the search's actions: 1 taps a quarter
        // of the way across for left, 2 three quarters for right.
        const float x = taps[next].second == 1 ? screen.x * 0.25f : screen.x * 0.75f;
        w.tw.engine().injectTap({x, screen.y * 0.7f});
        ++next;
      }
      w.tw.step();
      // The character's object going inactive is how the replay recognises a death, which ends
      // this attempt without success.
      if (!w.player->object().isActiveInTree()) break;
      const Vec3 p = w.player->object().position();
      std::vector<Outline> hazards;
      collectHazards(*w.obstacle, hazards);
      for (const Outline& o : hazards) clearance = std::min(clearance, distanceTo(o, {p.x, p.y}) - kRadius);
      through = p.y > goalY;
    }
    if (through) {
      a.passed = true;
      a.seconds = static_cast<float>(taps.back().first - firstFrame) * kFrame;
      a.taps = static_cast<int>(taps.size());
      a.clearance = clearance;
      a.margin = margin;
      return a;
    }
    a.why = "the path found with a margin of " + std::to_string(margin) + " failed when replayed";
  }
  return a;
}

// Heights are taken relative to the root, but left and right remain world x, so they include the
// placement's own x. With no hazards, or a world that failed to build, the four limits keep their
// extreme starting values.
Extent measure(const std::string& templateName, Placement placement, float seconds) {
  float rootY = 0, room = 0;
  const Recording rec = record(templateName, placement, static_cast<int>(seconds / kFrame), &rootY, &room);
  Extent e;
  e.room = room;
  const auto take = [&](Vec2 p, float radius) {
    e.top = std::max(e.top, p.y + radius - rootY);
    e.bottom = std::min(e.bottom, p.y - radius - rootY);
    e.left = std::min(e.left, p.x - radius);
    e.right = std::max(e.right, p.x + radius);
  };
  for (const auto& frame : rec.hazards)
    for (const Outline& o : frame) {
      if (o.circle) take(o.centre, o.radius);
      for (Vec2 q : o.points) take(q, 0);
    }
  return e;
}

// Returns 0 when the world cannot be built or `samples` is 0, so 0 means no measurement rather
// than a quick passage.
float slowdown(const std::string& templateName, Placement placement, int samples, float spread) {
  float rootY = 0, room = 0;
  const int frames = 4 + static_cast<int>((spread + kHorizon) / kFrame) + 2;
  const Recording rec = record(templateName, placement, frames, &rootY, &room);
  if (rec.hazards.size() < 3) return 0;
  const float goalY = rec.top + kAboveTop;
  Recording open = rec;
  // Only the outlines inside each frame are dropped. The frame count must stay, since search takes
  // its last frame from it, and the goal height stays the same so both climbs are equally long.
  for (auto& frame : open.hazards) frame.clear();
  const auto quickest = [&](const Recording& r, int firstFrame) {
    const auto taps = search(r, firstFrame, 0.12f, goalY);
    // Counts up to and including the frame of the last tap, so a single-tap path takes one frame,
    // not zero, and the divisor below stays positive.
    return taps.empty() ? kHorizon : static_cast<float>(taps.back().first - firstFrame + 1) * kFrame;
  };
  float sum = 0, free = 0;
  for (int k = 0; k < samples; ++k) {
    // Spreads arrivals evenly without reaching the end: 6 samples over 3 s start 0, 0.5, 1, 1.5, 2
    // and 2.5 s in.
    const int firstFrame = 4 + static_cast<int>(std::lround(spread * static_cast<float>(k) / samples / kFrame));
    sum += quickest(rec, firstFrame);
    free += quickest(open, firstFrame);
  }
  return free > 0 ? sum / free : 0;
}

float openness(const std::string& templateName, Placement placement) {
  constexpr int kLanes = 9, kTimes = 12;
  constexpr float kSpread = 3.6f;
  const int frames = 4 + static_cast<int>((kSpread + kHorizon) / kFrame) + 2;
  const Recording rec = record(templateName, placement, frames);
  if (rec.hazards.size() < 3) return 0;
  const float goalY = rec.top + kAboveTop;
  // A margin of 0 means only real contact with a hazard counts as a hit. The model holds a
  // reference, so `rec` must outlive it.
  const Model m{rec, 0, goalY};
  int best = 0;
  for (int lane = 0; lane < kLanes; ++lane) {
    int through = 0;
    for (int k = 0; k < kTimes; ++k) {
      const int firstFrame = 4 + static_cast<int>(std::lround(kSpread * k / kTimes / kFrame));
      State s;
      // Lanes run from x = -2.4 to 2.4 in steps of 0.6, all inside the walls' limit of 2.7.
      s.motion.position.x = -2.4f + 4.8f * static_cast<float>(lane) / (kLanes - 1);
      s.camY = rec.cameraY[static_cast<size_t>(firstFrame - 1)];
      s.smoothed = rec.smoothed[static_cast<size_t>(firstFrame - 1)];
      bool alive = true;
      int taps = 0;
      for (int f = firstFrame; alive && f < static_cast<int>(rec.hazards.size()) && s.y() <= goalY; ++f) {
        const int n = f - firstFrame;
        // Taps on every sixth frame, right first and then left, so the sideways throws alternate
        // about the lane.
        const int tap = n % 6 == 0 ? (taps++ % 2 == 0 ? 2 : 1) : 0;
        alive = m.frame(s, f, tap);
      }
      // Running out of recorded frames while still below the goal counts as not getting through,
      // even with the character alive.
      if (alive && s.y() > goalY) ++through;
    }
    best = std::max(best, through);
  }
  // Lanes are not averaged: if the best one lets 9 of the 12 arrivals through, the result is 0.75
  // however bad the others are.
  return static_cast<float>(best) / kTimes;
}

}  // namespace course_check
