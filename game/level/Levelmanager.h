#pragma once
// The level-mode course builder of scene "Levels". At its creation it reads the level to play
// (saving level 1 on a first visit), has the screen manager show the level intro, and lays the
// whole course out bottom-up, one item per frame at the end of each frame: a number of
// obstacles drawn from the first templates of m_Obstacles (count and pool grow with the level),
// one of which may become a power-up in courses of more than 10 items, and the finish line 4
// units above the last item. While the first-run tutorial is still to come (its key is absent:
// a new player's first game), the course starts m_tutorialroom higher, so the tutorial's four
// guided jumps stay below it. Obstacles are placed before they are activated, so their motion
// starts from the final position. Ids 1 and 2 pin an obstacle to the right and the left view
// edge (the endless builder maps them the other way round).
//
// Developer key (only with --dev-keys): L saves the current level number.

#include <vector>

#include "engine/core/ref.h"
#include "engine/save/prefs.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/sequence.h"
#include "game/core/Obstacle.h"
#include "game/ui/UiManager.h"

namespace game {

class Levelmanager : public engine::Script {
 public:
  // The scene's level builder: the first live one stays registered.
  static engine::Ref<Levelmanager> Instance;

  // Obstacle templates, easiest first: a level draws only from the first N (N grows with the level).
  std::vector<engine::TemplateRef> m_Obstacles;
  std::vector<engine::TemplateRef> m_powerups;  // 0 boost, 1 coin magnet, 2 shield
  engine::Ref<engine::SceneObject> m_winline;   // the finish line, already in the scene
  int m_levelnumber = 0;                        // overwritten at creation from the saved key
  engine::Ref<UiManager> m_ui;
  int m_numberofobstacle = 0;  // items in this level (the power-up included)
  int m_difficultylevel = 0;   // the template index drawn last (a record)
  engine::Ref<engine::SceneObject> m_tempobj;  // the item spawned last
  engine::Ref<Obstacle> m_obstacle;            // placement data of the obstacle spawned last
  float m_safedistance = 0;  // running height of the course, world units
  float m_tutorialroom = 0;  // extra room below the course while the tutorial is still to come
  float m_edgeposition = 0;  // the right view edge's x (the camera's half-width)
  int m_powerupnumber = 0;   // position, from 0, of the item that becomes a power-up
  int m_sheldcount = 0, m_boostcount = 0, m_magnetcount = 0;  // cached power-up statuses

  // The largest fixed template pool a level draws from (levels 61-70).
  static constexpr size_t kLargestPool = 34;
  // The level a first game plays, saved by the builder the first time "Levels" opens.
  static constexpr int kFirstLevel = 1;
  // The level the next visit to "Levels" plays: the saved one, or the first while none is saved.
  static int levelToPlay(const engine::Prefs& prefs);

  void onCreate() override;
  void onFrame() override;

  bool _CheckIfPowerupAvailable();
  engine::Sequence _GenrateLevel();
  void _PowerUpSetup();
  int _GetRandomNumber();
  int _GetNumberOfObstacleInLevel();

  // The item count range [from, to) and the template pool of a level, from the game's tables.
  struct CountRange {
    int from, to;
  };
  static CountRange countRangeFor(int level);
  static int poolSizeFor(int level, int templateCount);

  template <class F>
  void fields(F& f) {
    f("m_Obstacles", m_Obstacles);
    f("m_powerups", m_powerups);
    f("m_winline", m_winline);
    f("m_levelnumber", m_levelnumber);
    f("m_ui", m_ui);
    f("m_tutorialroom", m_tutorialroom);
  }

 private:
  void placePowerup();
  void placeObstacle();
};

}  // namespace game
