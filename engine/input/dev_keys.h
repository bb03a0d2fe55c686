#pragma once
// Developer keys (wipe progress, add coins, toggle power-ups...) answer only when the game was
// started with --dev-keys: in a shipped game an accidental Delete must never wipe progress.

#include <string>

#include "engine/input/input.h"

namespace engine {

struct DevKeys {
  static bool enabled();
  static void setEnabled(bool on);
  // Pressed this frame, and developer keys are on.
  static bool pressed(const std::string& key) { return enabled() && input().keyPressed(key); }
};

}  // namespace engine
