#pragma once
// A full-screen advert shown at a natural break. Events: loaded, failed to load (Advert),
// opening (the card appeared) and closed (the player dismissed it). See advert.h for threads
// and lifetime.

#include "adnet/advert.h"

namespace adnet {

class InterstitialAd final : public Advert {
 public:
  void setOnOpening(std::function<void()> handler);
  void setOnClosed(std::function<void()> handler);

  // Shows the loaded advert. Not loaded, or another advert on screen: nothing is shown and
  // nothing is reported (an interstitial has no failed-to-show event).
  void show() { requestShow(); }

 private:
  friend class AdNetwork;
  using Advert::Advert;
};

}  // namespace adnet
