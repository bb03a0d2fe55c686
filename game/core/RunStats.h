#pragma once
// Counters of this process's play, printed by `updraft --stats` for soak runs and checks.
// Not saved anywhere: saved progress lives in the preference store only.

namespace game {

struct RunStats {
  static inline int runs = 0;             // runs started (a character spawned for a run)
  static inline int distanceBest = 0;     // best run distance this process
  static inline int coinsTaken = 0;       // coins collected
  static inline int obstaclesPlaced = 0;  // obstacles placed by the course builders
  static void reset() { runs = distanceBest = coinsTaken = obstaclesPlaced = 0; }
};

}  // namespace game
