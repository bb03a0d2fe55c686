#pragma once
// Counters the game keeps in whole numbers (the level reached, the coin bank, the distance
// total, the game-over count, power-up charges) stop at the ends of the int range instead of
// wrapping round: a saved value edited to the largest int, or a bank that has grown for years,
// never turns into a negative number (nor into undefined behaviour). Every increment of such
// a counter goes through here.

#include <string>

namespace engine {
class Prefs;
}

namespace game {

struct Counters {
  // value + amount, held at the largest or smallest int.
  static int add(int value, long long amount);
  // Adds `amount` to the saved counter under `key` (absent reads 0), held at the ends of the
  // int range, and writes it back; returns the value written. Saving is the caller's step.
  static int addSaved(engine::Prefs& prefs, const std::string& key, long long amount);
};

}  // namespace game
