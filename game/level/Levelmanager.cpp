#include "game/level/Levelmanager.h"

#include "engine/core/log.h"
#include "engine/save/prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "game/core/VariableNames.h"
#include "game/ui/UiManager.h"

namespace game {

engine::Ref<Levelmanager> Levelmanager::Instance;

void Levelmanager::onCreate() {
  if (!Instance) Instance = this;
  if (!world().prefs().has(VariableNames::m_levelnumber)) world().prefs().write(VariableNames::m_levelnumber, 1);
  m_levelnumber = world().prefs().read(VariableNames::m_levelnumber);
  if (m_ui) m_ui->_SetLevel();
  else engine::log::info("Levelmanager `" + object().path() + "`: field `m_ui` is not set: no level intro");
}

void Levelmanager::onStart() {
  if (!m_finishline) {
    engine::log::info("Levelmanager `" + object().path() + "`: field `m_finishline` is not set: no finish line");
    return;
  }
  world().spawn(*m_finishline, {0, m_finishheight, 0}, 0);
}

}  // namespace game
