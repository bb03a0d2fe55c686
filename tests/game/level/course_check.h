#pragma once
// Proof that an obstacle template can be passed, for the obstacle set's checks.
//
// A check world is the play field of the game's scenes (the fitted camera with its side walls
// and bottom edge, the game hub, the player template "player_0") with one obstacle placed above
// the hovering character, the way one of the two course builders places it. The proof:
//   1. record the obstacle's hazards: a world where the character only hovers is stepped for
//      the whole horizon, keeping every solid "enemy" collider's outline each frame (the
//      obstacle's motion does not depend on the character);
//   2. search: a beam search over tap sequences (wait, tap left, tap right, every 0.1 s) with the
//      character's own movement steps (PlayerController::moveFrame), the side walls, the
//      camera's follow and the bottom edge, against the recorded hazards with a safety margin;
//   3. replay the path found in a fresh check world, with real taps and the real physics: only
//      a replay that climbs clear above the obstacle with the character alive counts.
// The character's first tap is forced at a chosen start time, so each start time is a
// different arrival in the obstacle's cycle.

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace course_check {

enum class Builder { Level, Endless };

struct Placement {
  float x = 0;  // the obstacle root's x
  Builder order = Builder::Level;  // level: placed inactive, then activated; endless: placed active
};

// The placements the two builders can give a template: each whole x of a free obstacle's range
// under both builders, and both view edges for an edge-pinned one (the builders map ids 1 and 2
// to opposite sides).
std::vector<Placement> placementsOf(const std::string& templateName);

struct Attempt {
  bool passed = false;
  float startTime = 0;     // seconds of play before the first tap
  float seconds = 0;       // from the first tap until clear above the obstacle
  int taps = 0;
  float clearance = 0;     // least room to a hazard along the replayed path (world units)
  float margin = 0;        // the widest safety margin (of 0.6, 0.5, 0.4, 0.32, 0.25, 0.18, 0.12, 0.06) with a path through
  std::string why;         // when it failed: what went wrong
};

// Searches and replays one placement and start time.
Attempt prove(const std::string& templateName, Placement placement, float startTime);

// How long the obstacle holds a character up: over `samples` arrival times spread over `spread`
// seconds, the mean time of the quickest way through the search finds (margin 0.12), divided by
// the time the same climb takes with no obstacle. 1 for an obstacle one can fly straight
// through; more for one that makes the character wait for a gap or weave round.
float slowdown(const std::string& templateName, Placement placement, int samples, float spread);

// How open the obstacle is to a climber who picks a lane and does not steer: of straight climbs
// (taps every 0.2 s, left and right by turns) from twelve arrival times over 3.6 s, the share
// that get through untouched in the best of nine lanes across the course. 1 when some lane is
// always clear; less when every lane is shut part of the time; 0 when none goes straight through.
float openness(const std::string& templateName, Placement placement);

// How far the obstacle's hazards reach over `seconds` of play, relative to its root's height.
struct Extent {
  float top = -1e9f, bottom = 1e9f, left = 1e9f, right = -1e9f;
  float room = 0;  // the template's m_mysafedistance
};
Extent measure(const std::string& templateName, Placement placement, float seconds);

}  // namespace course_check
