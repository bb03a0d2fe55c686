#pragma once
// In an endless run, a line across the sky at the height of the best single run, labelled
// BEST, for the player to climb past. Its object is shown once a run with a best to beat is
// under way, placed the best's distance above the character's start (a climb past it beats
// the best, since the score is the straight distance from the start); hidden otherwise, and in
// level runs.

#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "game/core/PlayerController.h"

namespace game {


class BestLine : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> m_line;  // the drawing; shown and placed by this script

  template <class F>
  void fields(F& f) {
    f("m_line", m_line);
  }

  void onFrame() override;

 private:
  engine::Ref<PlayerController> m_runplayer;  // the character of the run the line is for
  int m_bestatstart = 0;                      // the best when that run began
};

}  // namespace game
