#pragma once
// The keys of everything the game remembers between launches. Each value is a signed 32-bit
// integer in the preference store (engine::prefs()); an absent key reads as 0. Every reader
// and writer names a key through these members, never through its own copy of the text.
// The member name and the stored text are the same except for `m_coinmagnetpowerupstatus`
// ("m_coinmagnetstatus"), `m_sidespeed` ("upspeed") and the keys of this build below.

#include <string>

namespace game {

class VariableNames {
 public:
  static const std::string m_higestcoins;         // banked coins
  static const std::string m_distancetraveled;    // total of endless run distances
  static const std::string m_levelnumber;         // the level to play next, from 1
  static const std::string m_volumekey;           // 1 sound on, 0 off
  static const std::string m_instructiondone;     // first-run tutorial finished (presence)
  static const std::string m_gamemode;            // 0 level mode, otherwise endless
  static const std::string m_selectedskin;        // index of the chosen skin, from 0
  static const std::string m_mainmenustatus;      // 1: the next load starts an endless run
  static const std::string m_coinmagnetpowerupstatus;  // magnet charges held minus one
  static const std::string m_shieldpowerupstatus;      // shield charges held minus one
  static const std::string m_boostpowerupstatus;       // boost charges held minus one
  static const std::string m_boostpowerupunlockpoints;  // coin cost of the next upgrade
  static const std::string m_coinspowerupunlockpoints;
  static const std::string m_shieldpowerupunlockpoints;
  static const std::string m_boostpoweruptime;   // seconds of real time a power-up lasts
  static const std::string m_shieldpoweruptime;
  static const std::string m_coinpoweruptime;
  static const std::string m_rateuspopupcount;  // endless game overs, wraps at 5

  // Keys of this build, beside the ones above (their texts start "updraft_", so they never
  // meet a key of the original save format).
  static const std::string m_bestrundistance;  // the longest single endless run, whole units
  static const std::string m_reducedmotion;    // 1: the player turned motion down (no shake)
  static const std::string m_interstitialbreaks;  // breaks the advert pacing has counted (ad_pacing.h)

  // Declared keys that nothing reads or writes: the character's speeds come from its template.
  static const std::string m_upspeed;
  static const std::string m_downspeed;
  static const std::string m_sidespeed;
  static const std::string m_smoothspeed;
  static const std::string m_pergamecoins;
};

}  // namespace game
