#pragma once
// Pins an obstacle part to a side of the play field when it is enabled: a part on the right
// half (x > 0) goes `m_safedistance` inside the right edge, any other (x <= 0, so x = 0 too)
// inside the left edge. It reads GameManager.m_edgepoint, which is valid only after the
// camera's start: parts enabled earlier read 0.

#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class EdgeDetactor : public engine::Script {
 public:
  float m_safedistance = 0;  // how far inside the edge the part's centre sits

  void onEnable() override;

  template <class F>
  void fields(F& f) {
    f("m_safedistance", m_safedistance);
  }
};

}  // namespace game
