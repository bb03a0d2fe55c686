#pragma once
// The --autoplay bot for the character: whenever a character with input enabled exists, it
// taps for the player. At a decision it plans: it tries short sequences of moves (wait, tap
// left, tap right, kSegmentFrames frames apart) against the character's own movement
// (PlayerController::stepMotion), level by level, keeping the kBeam best paths of each level
// for the next, and plays the first move of the sequence that keeps the most room from "enemy"
// parts and the bottom of the view, with a pull towards coins, power-ups and height. Between
// decisions it waits. Taps are injected as a player's would be, on the lower half of the left
// or right side of the screen. What it looks at is found in cells around the character, so a
// point of a path meets only the few things near it; the whole bot is about a tenth of a
// headless frame (bench/bot_bench.cpp).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/object.h"
#include "game/core/PlayerController.h"

namespace engine {
class Engine;
}  // namespace engine

namespace game {
class Instaruction;
}  // namespace game

namespace app {

using game::PlayerController;

// The seconds of the steady clock the bot has spent in this process (its play and its presses
// on the screens): the benchmark weighs them against the frames.
double botSeconds();
// Adds the time from its making to its end to botSeconds().
class BotTimer {
 public:
  BotTimer() : start_(std::chrono::steady_clock::now()) {}
  ~BotTimer();
  BotTimer(const BotTimer&) = delete;
  BotTimer& operator=(const BotTimer&) = delete;

 private:
  std::chrono::steady_clock::time_point start_;
};

class AutoPlayer : public engine::Script {
 public:
  // Adds a persistent "AutoPlayer" object (it survives scene loads) to the engine's world.
  // Its taps go through the engine's input filters, as a finger's would.
  static void install(engine::Engine& engine);

  void onFrame() override;

  // A plan is kDecisions moves kSegmentFrames frames apart, then kTailFrames frames more: 1.2 s
  // of look-ahead at 30 frames per second; kBeam paths are kept from one level to the next. Near a danger (the best plan's path passes closer
  // than the room that is as good as any) a new plan is made every kDecisionFrames frames,
  // so a tap can follow the last one sooner than the plan assumed; in the open, a plan stands
  // for its first move, kSegmentFrames frames, which keeps the bot a small part of a frame.
  static constexpr int kDecisions = 3;
  static constexpr int kSegmentFrames = 6;
  static constexpr int kTailFrames = 18;
  static constexpr int kDecisionFrames = 3;
  static constexpr size_t kBeam = 3;
  // Frames of hovering (the start, or after the tutorial) before the bot taps whatever the
  // plan says: waiting in a hover is safe for ever, so the search alone might never leave it.
  static constexpr int kHoverPatienceFrames = 30;
  // A plan values height by kHeightWeight a unit; once the character has not risen for
  // kClimbPatience seconds, by kImpatience more for every second after. Room below a part
  // it will not risk is safe for ever, and a player would not bob there for ever either: in
  // time the bot takes the gap, or dies trying, and the run goes on or ends.
  static constexpr float kHeightWeight = 0.15f;
  static constexpr float kClimbPatience = 3;
  static constexpr float kImpatience = 0.3f;

 private:
  using Tap = PlayerController::Tap;
  using Motion = PlayerController::Motion;

  // An obstacle part's solid shape as it stands now, in world units: a circle, or a box by its
  // centre, unit axes and half sizes (a polygon is taken as its bounding circle). `lo`/`hi`
  // bound the room within which it can matter to a plan.
  struct Danger {
    bool box = false;
    engine::Vec2 centre, axisX{1, 0}, axisY{0, 1}, half;
    float radius = 0;
    engine::Vec2 lo, hi;
  };
  // A path's running totals while the search steps down the tree.
  struct Path {
    Motion motion;
    float clearance = 1e9f;  // least room to any danger along the path (later frames count less)
    float reward = 0;        // coins and power-ups passed near
    int taps = 0;
    uint64_t taken = 0;      // goodies already counted (the first 64)
    int frame = 0;           // frames stepped since the decision
  };

  Tap plan(const PlayerController& p, bool mustTap);
  // The best plan's score, and the least room along its path.
  struct Outcome {
    float score = -1e9f;
    float clearance = 0;
  };
  // A path of the search and the first move it began with.
  struct Node {
    Path path;
    Tap first;
    float score;  // so far, when the level is cut to the best
  };
  std::vector<Node> level_, nextLevel_;
  void advance(Path& path, Tap tap) const;  // one frame of the character, walls and scoring
  // `cell`: the point's, in the cells of both kinds (they share their grid).
  float clearanceAt(engine::Vec2 point, size_t cell) const;
  void indexCells(float aroundY);
  float score(const Path& path) const;
  void gatherNearby(const PlayerController& p);
  // The first-run tutorial is on screen. Its objects are found once per scene.
  bool tutorialRunning();
  void tap(Tap t);
  // Says once, with the character's state, when a run has been playable for kStuckSeconds of
  // real time without its distance (the score) changing: a soak would otherwise spend its hours
  // on a run that cannot end.
  void watchForStuckRun(const PlayerController* p);
  static constexpr double kStuckSeconds = 60;

  std::vector<Danger> dangers_;
  std::vector<engine::Vec2> goodies_;
  // Items by the square cells of kCell their bounds reach into (see indexCells). A point beyond
  // the cells takes the nearest: what holds it there reaches into that one too.
  static constexpr float kCell = 1.0f;
  static constexpr float kPathsBelow = 4, kPathsAbove = 6;  // where a plan's paths mostly go
  struct CellIndex {
    engine::Vec2 origin;
    int cols = 1, rows = 1;
    std::vector<uint32_t> start{0, 0};  // cell c: items[start[c]] .. items[start[c + 1] - 1]
    std::vector<uint16_t> items;
    std::vector<uint32_t> fill;  // room for build()
    // Truncated, not floored: below the origin both give a cell under 0, which the clamp
    // makes the first, and truncation costs no call.
    int column(float x) const { return std::clamp(static_cast<int>((x - origin.x) * (1 / kCell)), 0, cols - 1); }
    int row(float y) const { return std::clamp(static_cast<int>((y - origin.y) * (1 / kCell)), 0, rows - 1); }
    size_t cellAt(engine::Vec2 p) const { return static_cast<size_t>(row(p.y) * cols + column(p.x)); }
    template <class BoundsOf>
    void build(engine::Vec2 from, engine::Vec2 to, size_t count, BoundsOf boundsOf);
  };
  CellIndex dangerCells_, goodieCells_;
  std::vector<engine::SceneObject*> walk_;
  PlayerController::MotionSettings settings_;
  float frameTime_ = 1.0f / 30;
  float radius_ = 0.3f;
  float halfwidth_ = 3;
  float bottom_ = -1e9f;
  int framesToDecision_ = 0;
  int hoverDecisions_ = 0;  // decisions in a row the character was hovering
  int framesSincePlan_ = 1 << 20;
  float planClearance_ = 0;  // the least room along the last plan's best path
  float bestHeight_ = -1e9f;  // the character's highest point since it last rose
  int framesSinceRise_ = 0;   // playable frames since it last rose half a unit
  float heightWeight_ = kHeightWeight;
  // Weak: a new character may be made where a gone one was, and must not pass for it.
  engine::Ref<const PlayerController> lastPlayer_;
  engine::Ref<const PlayerController> watched_;
  float watchedDistance_ = 0;
  double watchedSince_ = 0;  // real time of the last distance change
  bool stuckTold_ = false;
  engine::Engine* engine_ = nullptr;
  uint64_t tutorialScene_ = ~uint64_t{0};  // World::sceneLoads() when tutorials_ was found
  std::vector<engine::Ref<game::Instaruction>> tutorials_;
};

}  // namespace app
