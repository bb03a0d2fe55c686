// The saved keys are the file format of a player's progress: a key text that changes (even a
// "fixed" spelling) silently loses that value from every existing save.
#include <gtest/gtest.h>

#include "game/core/VariableNames.h"

namespace {

using game::VariableNames;

// Guards the stored text of the save keys, row by row. The text can't be derived from the member
// name: m_coinmagnetpowerupstatus is stored as "m_coinmagnetstatus", m_sidespeed as "upspeed", and
// three keys carry an "updraft_" prefix. A mismatch here means the key has to go back to its old
// text, not that the row should be updated. A key without a row is not checked, so add one along
// with each new key.
TEST(VariableNamesTest, EveryKeyKeepsItsStoredText) {
  const struct {
    const std::string& member;
    const char* stored;
  } keys[] = {
      {VariableNames::m_higestcoins, "m_higestcoins"},
      {VariableNames::m_distancetraveled, "m_distancetraveled"},
      {VariableNames::m_levelnumber, "m_levelnumber"},
      {VariableNames::m_volumekey, "m_volumekey"},
      {VariableNames::m_instructiondone, "m_instructiondone"},
      {VariableNames::m_gamemode, "m_gamemode"},
      {VariableNames::m_selectedskin, "m_selectedskin"},
      {VariableNames::m_mainmenustatus, "m_mainmenustatus"},
      {VariableNames::m_coinmagnetpowerupstatus, "m_coinmagnetstatus"},
      {VariableNames::m_shieldpowerupstatus, "m_shieldpowerupstatus"},
      {VariableNames::m_boostpowerupstatus, "m_boostpowerupstatus"},
      {VariableNames::m_boostpowerupunlockpoints, "m_boostpowerupunlockpoints"},
      {VariableNames::m_coinspowerupunlockpoints, "m_coinspowerupunlockpoints"},
      {VariableNames::m_shieldpowerupunlockpoints, "m_shieldpowerupunlockpoints"},
      {VariableNames::m_boostpoweruptime, "m_boostpoweruptime"},
      {VariableNames::m_shieldpoweruptime, "m_shieldpoweruptime"},
      {VariableNames::m_coinpoweruptime, "m_coinpoweruptime"},
      {VariableNames::m_rateuspopupcount, "m_rateuspopupcount"},
      {VariableNames::m_bestrundistance, "updraft_bestrundistance"},
      {VariableNames::m_reducedmotion, "updraft_reducedmotion"},
      {VariableNames::m_interstitialbreaks, "updraft_interstitialbreaks"},
      {VariableNames::m_upspeed, "m_upspeed"},
      {VariableNames::m_downspeed, "m_downspeed"},
      {VariableNames::m_sidespeed, "upspeed"},
      {VariableNames::m_smoothspeed, "m_smoothspeed"},
      {VariableNames::m_pergamecoins, "m_pergamecoins"},
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every
  // changed key. The comparison is by content, std::string against C string.
  for (const auto& k : keys) EXPECT_EQ(k.member, k.stored);
}

}  // namespace
