#include "game/core/Counters.h"

#include <algorithm>
#include <climits>

#include "engine/save/prefs.h"

namespace game {

int Counters::add(int value, long long amount) {
  // Amounts beyond the int range are clamped first, so the sum cannot overflow a long long.
  const long long step = std::clamp<long long>(amount, -(1LL << 32), 1LL << 32);
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(value) + step, INT_MIN, INT_MAX));
}

int Counters::addSaved(engine::Prefs& prefs, const std::string& key, long long amount) {
  const int next = add(prefs.read(key), amount);
  prefs.write(key, next);
  return next;
}

}  // namespace game
