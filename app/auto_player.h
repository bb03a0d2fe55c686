#pragma once
// The --autoplay bot for the character: whenever a character with input enabled exists, it
// taps for the player. At each decision (every kDecisionFrames frames) it plans: it tries every
// short sequence of moves (wait, tap left, tap right, kSegmentFrames frames apart) against the
// character's own movement (PlayerController::stepMotion), as a tree whose shared beginnings
// are stepped once, and plays the first move of the sequence that keeps the most room from
// "enemy" parts and the bottom of the view, with a pull towards coins, power-ups and height.
// Between decisions it waits. Taps are injected as a player's would be, on the lower half of
// the left or right side of the screen.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/object.h"
#include "game/core/PlayerController.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

using game::PlayerController;

class AutoPlayer : public engine::Script {
 public:
  // Adds a persistent "AutoPlayer" object (it survives scene loads) to the engine's world.
  // Its taps go through the engine's input filters, as a finger's would.
  static void install(engine::Engine& engine);

  void onFrame() override;

  // A plan is kDecisions moves kSegmentFrames frames apart, then kTailFrames frames more: 1.2 s
  // of look-ahead at 30 frames per second. A new plan is made every kDecisionFrames frames,
  // so a tap can follow the last one sooner than the plan assumed.
  static constexpr int kDecisions = 4;
  static constexpr int kSegmentFrames = 6;
  static constexpr int kTailFrames = 12;
  static constexpr int kDecisionFrames = 2;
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
  // Best score reachable from `path` with decisions left from `depth` on.
  float search(const Path& path, int depth) const;
  void advance(Path& path, Tap tap) const;  // one frame of the character, walls and scoring
  float clearanceAt(engine::Vec2 point) const;
  float score(const Path& path) const;
  void gatherNearby(const PlayerController& p);
  void tap(Tap t);
  // Says once, with the character's state, when a run has been playable for kStuckSeconds of
  // real time without its distance (the score) changing: a soak would otherwise spend its hours
  // on a run that cannot end.
  void watchForStuckRun(const PlayerController* p);
  static constexpr double kStuckSeconds = 60;

  std::vector<Danger> dangers_;
  std::vector<engine::Vec2> goodies_;
  PlayerController::MotionSettings settings_;
  float frameTime_ = 1.0f / 30;
  float radius_ = 0.3f;
  float halfwidth_ = 3;
  float bottom_ = -1e9f;
  int framesToDecision_ = 0;
  int hoverDecisions_ = 0;  // decisions in a row the character was hovering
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
};

}  // namespace app
