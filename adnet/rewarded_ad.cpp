/*
 * Stores the rewarded advert's show-time handlers in its slot, one per event, so setting one again
 * replaces it. An empty function clears a handler: delivery then still changes the state but calls
 * nothing.
 */
#include "adnet/rewarded_ad.h"

#include "adnet/ad_slot.h"

namespace adnet {

void RewardedAd::setOnOpening(std::function<void()> handler) {
  slot().attach(&detail::AdCallbacks::opening, std::move(handler));
}

void RewardedAd::setOnFailedToShow(std::function<void(const AdError&)> handler) {
  slot().attach(&detail::AdCallbacks::failedToShow, std::move(handler));
}

void RewardedAd::setOnUserEarnedReward(std::function<void(const Reward&)> handler) {
  slot().attach(&detail::AdCallbacks::earnedReward, std::move(handler));
}

void RewardedAd::setOnClosed(std::function<void()> handler) {
  slot().attach(&detail::AdCallbacks::closed, std::move(handler));
}

}  // namespace adnet
