/*
 * Stores the interstitial's own two handlers in its slot; setting one again replaces the earlier
 * one.
 */
#include "adnet/interstitial_ad.h"

#include "adnet/ad_slot.h"

namespace adnet {

void InterstitialAd::setOnOpening(std::function<void()> handler) {
  slot().attach(&detail::AdCallbacks::opening, std::move(handler));
}

void InterstitialAd::setOnClosed(std::function<void()> handler) {
  slot().attach(&detail::AdCallbacks::closed, std::move(handler));
}

}  // namespace adnet
