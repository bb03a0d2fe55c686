/*
 * Keeps the longest single-run distance in the saved preferences and shows it on the panel.
 * UiManager::_OnPlayerDied passes an endless run's distance to _RecordRun and keeps a true result
 * in m_beatbest, which onEnable reads later to decide whether to celebrate. onCreate has to record
 * the sparkles' places before the first celebration, because celebrate moves them.
 */
#include "game/ui/BestScore.h"

#include <cstdio>

#include "engine/motion/tween_targets.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/VariableNames.h"
#include "game/feedback/SoundManager.h"
#include "game/ui/UiManager.h"

namespace game {

int BestScore::_Best(const engine::Prefs& prefs) { return prefs.read(VariableNames::m_bestrundistance); }

bool BestScore::_RecordRun(engine::Prefs& prefs, int distance) {
  // Equalling the best is no record: with 42 saved, 42 returns false and 43 is stored.
  if (distance <= _Best(prefs)) return false;
  prefs.write(VariableNames::m_bestrundistance, distance);
  prefs.save();
  return true;
}

std::string BestScore::_ThreeDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", value);
  return text;
}

void BestScore::onCreate() {
  if (!m_newbest) return;
  for (engine::SceneObject* sparkle : m_newbest->children())
    if (auto* rect = sparkle->find<engine::ui::UiRect>()) m_sparkleplaces.push_back(rect->position);
}

void BestScore::onEnable() {
  if (m_besttext) m_besttext->setText("BEST " + _ThreeDigits(_Best(world().prefs())));
  const UiManager* ui = UiManager::Instance.get();
  const bool beaten = ui && ui->m_beatbest;
  if (m_newbest) m_newbest->setActive(beaten);
  if (beaten) celebrate();
}

// Scaled time, as every fade of the screens: the time scale is 1 at a game over.
void BestScore::celebrate() {
  if (SoundManager::Instance && m_newbestclip) SoundManager::Instance->_PlayAccent(m_newbestclip);
  engine::SceneObject& badge = *m_newbest;
  badge.setLocalScale(0.2f);
  engine::tween::play(badge, engine::tween::scale(badge, 1, 0.45f).ease(engine::Ease::OutBack));
  size_t i = 0;
  for (engine::SceneObject* sparkle : badge.children()) {
    auto* rect = sparkle->find<engine::ui::UiRect>();
    // A child without a UiRect is skipped without advancing i, just as onCreate stored nothing for
    // it, so places and sparkles stay paired.
    if (!rect || i >= m_sparkleplaces.size()) continue;
    const engine::Vec2 place = m_sparkleplaces[i++];
    rect->position = {0, 0};  // out from the badge's middle to where the scene puts it
    engine::tween::play(*rect, engine::tween::moveRectX(*rect, place.x, 0.6f).ease(engine::Ease::OutCubic));
    engine::tween::play(*rect, engine::tween::moveRectY(*rect, place.y, 0.6f).ease(engine::Ease::OutCubic));
    if (auto* image = sparkle->find<engine::ui::Image>()) {
      // An earlier celebration fades this to 0. The new fade runs from 0.5 s to 1 s, starting just
      // before the 0.6 s flight ends.
      image->color.a = 1;
      engine::tween::play(*image, engine::tween::fade(*image, 0, 0.5f)).delay(0.5f);
    }
  }
}

}  // namespace game
