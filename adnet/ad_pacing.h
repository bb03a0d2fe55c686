#pragma once
// How the house network paces interstitials, as a real network paces them (assets/ads.json,
// "pacing"): at most one interstitial shown per `interstitialSecondsApart` seconds on the
// network's clock, and none at the first `interstitialFreeBreaks` breaks after a fresh install.
// The game's own rule stays "show one when one is ready": the pacing answers through the
// advert's readiness, so a paced interstitial simply is not ready.
//
// A break is a moment the game asks whether an interstitial is ready: the game asks at each
// way out of a finished run (a replay, home, the next level, a retry), once per advert object
// however often it asks about that one (asking again before showing it is the same break). The
// count of breaks is kept through PacingMemory, so it survives a restart of the game and
// starts again only with a fresh install (or progress wiped).

#include <functional>

#include "adnet/ad_types.h"

namespace adnet {

struct AdPacing {
  double interstitialSecondsApart = 0;  // 0: no gap between interstitials
  int interstitialFreeBreaks = 0;       // breaks after a fresh install that show none
};

// Where the count of breaks lives between launches (the game's saved progress, say). Empty
// functions: a count that starts at 0 with every network.
struct PacingMemory {
  std::function<int()> read;
  std::function<void(int)> write;
};

// The pacing's state. Main thread only (as every call on a network).
class InterstitialPacer {
 public:
  explicit InterstitialPacer(AdPacing rules = {}, PacingMemory memory = {});

  // The readiness query of interstitial `ad` at `now` (seconds on the network's clock): a new
  // advert asked about is a new break, counted. True when the pacing lets one show now.
  bool allows(AdId ad, double now);
  // An interstitial went on screen at `now`.
  void shown(double now);

  int breaksSeen() const { return breaks_; }
  const AdPacing& rules() const { return rules_; }

 private:
  AdPacing rules_;
  PacingMemory memory_;
  int breaks_ = 0;
  AdId lastAsked_ = 0;
  bool freeBreak_ = false;  // the break of lastAsked_ is one of the free ones
  double lastShown_ = 0;
  bool anyShown_ = false;
};

}  // namespace adnet
