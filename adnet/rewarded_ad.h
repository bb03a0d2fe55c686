#pragma once
// A full-screen advert that pays a reward when watched to the end. Events: loaded, failed to
// load (Advert), opening, failed to show, user earned reward, closed. A rewarded advert
// closed before its reward reports opening and closed only. See advert.h for threads and
// lifetime.

#include "adnet/advert.h"

namespace adnet {

class RewardedAd final : public Advert {
 public:
  void setOnOpening(std::function<void()> handler);
  void setOnFailedToShow(std::function<void(const AdError&)> handler);
  void setOnUserEarnedReward(std::function<void(const Reward&)> handler);
  void setOnClosed(std::function<void()> handler);

  // Shows the loaded advert. Not loaded, or another advert on screen: failed to show.
  void show() { requestShow(); }

 private:
  friend class AdNetwork;
  using Advert::Advert;
};

}  // namespace adnet
