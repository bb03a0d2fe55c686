#pragma once
// The endless course builder of scene "Main". Half a second (real time) after the scene
// starts it places four obstacles; then each "genrator" marker the character touches asks for
// one more obstacle, so the course stays four obstacles ahead. The template pool widens with the
// distance the character had climbed when it asked. When the character's power-up timer has
// raised m_poweruptime and some power-up has charges, a power-up comes with the next obstacle,
// 3 units above the item before it and below the obstacle (in its place, every power-up would
// cost the course one obstacle of look-ahead for good). The builder never removes what it
// placed. Ids 1 and 2 pin an obstacle to the left and the right view edge (the level builder
// maps them the other way round).
//
// A registered Instance is what tells an endless run from a level run; a later builder takes
// the place of an earlier one.

#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/sequence.h"
#include "game/core/Obstacle.h"

namespace game {

class EndlessManager : public engine::Script {
 public:
  // Obstacle templates, easiest first: the draw reaches later entries as the climb grows.
  std::vector<engine::TemplateRef> m_obstacleprefabs;
  std::vector<engine::TemplateRef> m_powerups;  // 0 boost, 1 coin magnet, 2 shield
  engine::TemplateRef m_testingprefab;          // every obstacle in testing mode
  float m_safedistance = 0;                     // running height of the course; starts as the scene sets it
  int m_obstacletester = 0;                     // set in the scene, read by nothing
  bool m_testingmode = false;
  // Raised by the character's power-up timer: place a power-up with the next obstacle.
  bool m_poweruptime = false;
  static engine::Ref<EndlessManager> Instance;
  engine::Ref<engine::SceneObject> m_tempgo;  // the item spawned last
  engine::Ref<Obstacle> m_obstacle;           // placement data of the obstacle spawned last
  int m_playerdistance = 0;    // the climbed distance of the last request, truncated
  float m_spacingoffset = 0;   // extra gap above every obstacle: 0 until the first draw, then 2
  float m_edgeposition = 0;    // the right view edge's x (the camera's half-width)
  int m_randomnumber = 0;      // the template index drawn last
  int m_sheldcount = 0, m_boostcount = 0, m_magnetcount = 0;  // cached power-up statuses

  // The largest fixed template pool (climbs of 81-90).
  static constexpr size_t kLargestPool = 30;

  void onCreate() override;
  void onStart() override;

  // Places the next course item; `m_distance` is the character's climbed distance.
  void _GenrateObstacle(float m_distance);
  // Reads the power-up statuses; true if some kind has charges (logs which way it went).
  bool _CheckIfPowerupAvailable();
  int _GetRandomObstacleNumber();

  // The template pool for a climbed distance, from the game's table.
  static int poolSizeFor(int distance, int templateCount);

  template <class F>
  void fields(F& f) {
    f("m_obstacleprefabs", m_obstacleprefabs);
    f("m_powerups", m_powerups);
    f("m_testingprefab", m_testingprefab);
    f("m_safedistance", m_safedistance);
    f("m_obstacletester", m_obstacletester);
    f("m_testingmode", m_testingmode);
  }

 private:
  engine::Sequence startUp();
  void placePowerup();
  void placeObstacle();
};

}  // namespace game
