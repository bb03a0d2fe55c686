#pragma once
// The level-mode course builder, reduced to its start-up for now: at creation it saves level 1
// when no level is saved yet, reads the level number and has the screen manager show the level
// intro (_SetLevel); at its first frame it places the finish line at a fixed height, so a level
// can be played to its end. The course itself (obstacles, power-ups) is not laid out yet.

#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class UiManager;

class Levelmanager : public engine::Script {
 public:
  static engine::Ref<Levelmanager> Instance;

  engine::Ref<UiManager> m_ui;       // the scene's screen manager
  engine::TemplateRef m_finishline;  // the finish line (a WinLine) placed at m_finishheight
  float m_finishheight = 30;         // world units above the spawn point
  int m_levelnumber = 0;             // the level being played, read at creation

  void onCreate() override;
  void onStart() override;

  template <class F>
  void fields(F& f) {
    f("m_ui", m_ui);
    f("m_finishline", m_finishline);
    f("m_finishheight", m_finishheight);
  }
};

}  // namespace game
