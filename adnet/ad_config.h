#pragma once
// The advertising account and the simulated network's settings, read from assets/ads.json:
// application id, ad-unit ids, fill rate, the interstitials' pacing, load latency, the rewarded
// countdown, the adapters that initialisation reports, and the house adverts' texts and colours.

#include <cstdint>
#include <string>
#include <vector>

#include "adnet/ad_pacing.h"
#include "adnet/ad_types.h"
#include "engine/core/math.h"

namespace adnet {

// One full-screen house advert (interstitial or rewarded).
struct HouseAdCard {
  std::string title;   // big, bold
  std::string body;    // one line (wrapped if long)
  std::string button;  // call-to-action label
  std::string icon;    // a glyph drawn large in the emblem, e.g. "★"
  engine::Color background{0.95f, 0.35f, 0.25f, 1};
  engine::Color accent{1, 0.85f, 0.2f, 1};
  engine::Color textColor{1, 1, 1, 1};
};

// One banner strip.
struct HouseBanner {
  std::string text;
  std::string button;
  engine::Color background{0.12f, 0.14f, 0.22f, 1};
  engine::Color accent{1, 0.85f, 0.2f, 1};
  engine::Color textColor{1, 1, 1, 1};
};

struct AdUnitIds {
  std::string banner;
  std::string interstitial;
  std::string rewarded;
};

struct AdConfig {
  std::string applicationId;
  AdUnitIds adUnits;
  double fillRate = 1;          // chance that a load succeeds, 0..1, for every kind of advert
  AdPacing pacing;              // of interstitials (ad_pacing.h); optional in the file
  double loadLatencyMin = 0.5;  // seconds of real time
  double loadLatencyMax = 1.5;
  double rewardedCountdown = 5;  // seconds of real time before the reward is earned
  Reward reward{"coins", 1};
  std::uint32_t seed = 1;  // of the network's fill-rate and latency draws, until the game's seed
  std::vector<AdapterStatus> adapters;
  std::vector<HouseAdCard> interstitialCards;
  std::vector<HouseAdCard> rewardedCards;
  std::vector<HouseBanner> banners;
};

// The outcome of reading a configuration: `error` is empty on success; otherwise it names the
// file and the field ("assets/ads.json: field `fillRate`: expected ...") and `config` holds
// the defaults above.
struct AdConfigResult {
  AdConfig config;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Reads a configuration file; `fileName` defaults to engine::assets::path("ads.json").
AdConfigResult loadAdConfig(const std::string& fileName);
AdConfigResult loadAdConfig();
// Parses JSON text; `fileName` is only used in error messages.
AdConfigResult parseAdConfig(const std::string& jsonText, const std::string& fileName);

}  // namespace adnet
