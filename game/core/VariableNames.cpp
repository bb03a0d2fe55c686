/*
 * Defines each preference key's text in one place, so readers and writers share a single spelling.
 * The texts are part of the save format: changing one leaves the old value stranded under the old
 * key and the new key reads 0, whereas renaming a member leaves saves intact. The strings are
 * built during static initialisation, so static initialisers in other source files must not depend
 * on them.
 */
#include "game/core/VariableNames.h"

namespace game {

const std::string VariableNames::m_higestcoins = "m_higestcoins";
const std::string VariableNames::m_distancetraveled = "m_distancetraveled";
const std::string VariableNames::m_levelnumber = "m_levelnumber";
const std::string VariableNames::m_volumekey = "m_volumekey";
const std::string VariableNames::m_instructiondone = "m_instructiondone";
const std::string VariableNames::m_gamemode = "m_gamemode";
const std::string VariableNames::m_selectedskin = "m_selectedskin";
const std::string VariableNames::m_mainmenustatus = "m_mainmenustatus";
// Aligning this text with the member name would lose stored charges: the absent key reads 0, which
// means one charge held.
const std::string VariableNames::m_coinmagnetpowerupstatus = "m_coinmagnetstatus";
const std::string VariableNames::m_shieldpowerupstatus = "m_shieldpowerupstatus";
const std::string VariableNames::m_boostpowerupstatus = "m_boostpowerupstatus";
const std::string VariableNames::m_boostpowerupunlockpoints = "m_boostpowerupunlockpoints";
const std::string VariableNames::m_coinspowerupunlockpoints = "m_coinspowerupunlockpoints";
const std::string VariableNames::m_shieldpowerupunlockpoints = "m_shieldpowerupunlockpoints";
const std::string VariableNames::m_boostpoweruptime = "m_boostpoweruptime";
const std::string VariableNames::m_shieldpoweruptime = "m_shieldpoweruptime";
const std::string VariableNames::m_coinpoweruptime = "m_coinpoweruptime";
const std::string VariableNames::m_rateuspopupcount = "m_rateuspopupcount";
const std::string VariableNames::m_bestrundistance = "updraft_bestrundistance";
const std::string VariableNames::m_reducedmotion = "updraft_reducedmotion";
const std::string VariableNames::m_interstitialbreaks = "updraft_interstitialbreaks";
const std::string VariableNames::m_upspeed = "m_upspeed";
const std::string VariableNames::m_downspeed = "m_downspeed";
// Distinct from the "m_upspeed" text above, so the two keys do not collide.
const std::string VariableNames::m_sidespeed = "upspeed";
const std::string VariableNames::m_smoothspeed = "m_smoothspeed";
const std::string VariableNames::m_pergamecoins = "m_pergamecoins";

}  // namespace game
