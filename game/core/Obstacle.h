#pragma once
// Placement data of an obstacle template, read by the course builders after spawning it.

#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class Obstacle : public engine::Script {
 public:
  // 0 free (x drawn from [m_minvaluex, m_maxvaluex)), 1 and 2 anchored to one side each;
  // other values stay where the template was spawned.
  int m_obstacleid = 0;
  float m_mysafedistance = 6;  // vertical gap a builder adds before this obstacle
  int m_minvaluex = -1;        // included
  int m_maxvaluex = 1;         // excluded: with the defaults x is -1 or 0

  template <class F>
  void fields(F& f) {
    f("m_obstacleid", m_obstacleid);
    f("m_mysafedistance", m_mysafedistance);
    f("m_minvaluex", m_minvaluex);
    f("m_maxvaluex", m_maxvaluex);
  }
};

}  // namespace game
