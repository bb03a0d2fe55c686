#pragma once
// Moves the object it sits on in a looping tween recipe, built once at its first frame:
//   1  local x to m_endpoint and back to m_startpoint          (a slider)
//   2  local position to m_ep and back to m_sp                 (a diagonal or any straight run)
//   3  local y to m_endpoint and back to m_startpoint          (a lift)
//   4  grow to scale 1 in 0.4 s, slide local x to m_endpoint, vanish at once (a conveyor)
// any other id: no motion. A corner object is first pinned 0.5 inside the left or right view
// edge (the camera's half-width), and recipes 1 and 4 then start from there.
// Each repeat starts again from the values the object had when the recipe first started.
// Disabling the component (or its object) kills the motion; it does not come back when enabled
// again. Times are seconds of scaled game time; positions world units relative to the parent.

#include "engine/core/math.h"
#include "engine/motion/ease_field.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class MovingEffect : public engine::Script {
 public:
  int m_effectid = 0;
  float m_startpoint = 0;  // recipes 1 and 3: x or y to come back to
  float m_endpoint = 0;    // recipes 1, 3 and 4: x or y to go to
  engine::Vec2 m_sp;       // recipe 2: the start position
  engine::Vec2 m_ep;       // recipe 2: the end position
  float m_movetime = 1;    // seconds per move
  engine::Ease m_ease = engine::Ease::Linear;  // set on the sequence
  bool m_cornerobject = false;  // pinned next to a view edge at start
  bool m_left = false;          // with m_cornerobject: the left edge, else the right
  engine::TweenSequence m_mysequence;
  float m_edgeposition = 0;  // the left view edge's x (negative), taken at start by a corner object

  void onStart() override;
  void onDisable() override;

  template <class F>
  void fields(F& f) {
    f("m_effectid", m_effectid);
    f("m_startpoint", m_startpoint);
    f("m_endpoint", m_endpoint);
    f("m_sp", m_sp);
    f("m_ep", m_ep);
    f("m_movetime", m_movetime);
    f("m_ease", m_ease);
    f("m_cornerobject", m_cornerobject);
    f("m_left", m_left);
  }
};

}  // namespace game
