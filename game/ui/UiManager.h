#pragma once
// The screen manager of a play scene. Only what other classes call is declared here so far;
// the screens, the run flow and the labels are not built yet.

#include <vector>

#include "engine/scene/object.h"
#include "engine/core/ref.h"
#include "engine/ui/label.h"

namespace game {

class UiManager : public engine::Script {
 public:
  static engine::Ref<UiManager> Instance;

  // Run distance labels; the first is the live distance of the in-play overlay, which the
  // character rewrites whenever its distance grows.
  std::vector<engine::Ref<engine::ui::Label>> m_distancetext;

  void _OnPlayerDied();  // a fatal contact of the character
  void _AddScore();      // one coin touched
  void _LevelWon();      // the finish line was crossed
  void _SetLevel();      // the level builder read the level number: level labels and intro
};

}  // namespace game
